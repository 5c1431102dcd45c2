#pragma once
// The main window's own selection over the grid: nothing (the current cell alone), one block of
// cells, a set of whole rows or a set of whole columns; and the mouse gestures that make it (drag
// over cells, Shift from the current cell, the row-number column for rows, the headers for columns,
// Shift for a range and Ctrl to add). Free of widgets: the grid is reached through IGridSelectionHost,
// so tests drive the gestures with a plain object. Coordinates are pixels in the grid's own frame.
#include <cstdint>
#include <vector>

// Where the grid's cells lie on screen, as CoordsToCell needs it.
struct GridGeometry {
    int32_t firstRow = 0;   // first shown row (0: none)
    int32_t topY = 0;       // top edge of the first shown row
    int32_t rowHeight = 0;  // every row has this height
    int32_t leftCol = 0;    // leftmost shown column of the scrolling part
    int32_t leftX = 0;      // its left edge
    int32_t frozenCols = 0; // columns 0..frozenCols-1 stay in place at frozenX
    int32_t frozenX = 0;
    const std::vector<int32_t>* widths = nullptr;  // width of each grid column
};

class IGridSelectionHost {
public:
    // The part of the grid under a point.
    enum HitPart : int32_t { kHitNone = 0, kHitRowSelector = 4, kHitHeader = 6, kHitData = 9 };

    virtual ~IGridSelectionHost() = default;
    virtual int32_t RowsCount() const = 0;     // the document's rows, 0 without a document
    virtual int32_t CurrentRow() const = 0;    // 0: none
    virtual int32_t CurrentCol() const = 0;
    virtual void SetCurrentCell(int32_t aRow, int32_t aCol) = 0;
    virtual int32_t ColumnsCount() const = 0;  // the grid's columns (97)
    virtual bool EditorOpen() const = 0;
    virtual int32_t HitTest(int32_t x, int32_t y) const = 0;
    virtual bool CellTest(int32_t x, int32_t y) const = 0;
    virtual GridGeometry Geometry() const = 0;
    virtual bool LeftButtonDown() const = 0;
    // Redraw the shown rows without reading them again.
    virtual void RepaintTable() = 0;
    virtual void SelectionChanged() = 0;
    // The errors pane brings its errors page to the front.
    virtual void ShowErrorsPage() = 0;
    // The cell popup menu for the current cell.
    virtual void PopupOnCell() = 0;
};

class GridSelection {
public:
    enum Kind : int32_t { kNone = 0, kBlock = 1, kRows = 2, kColumns = 3 };
    enum Drag : int32_t { kDragNone = 0, kDragPressed = 1, kDragBlock = 2, kDragRows = 4, kDragColumns = 5 };
    enum Button : int32_t { kLeft = 1, kRight = 2 };
    enum ShiftKey : int32_t { kShift = 1, kCtrl = 2 };
    // The highest column a whole-column selection covers; the last column can be selected too.
    static constexpr int32_t kLastCol = 96;
    // A press turns into a block after the pointer moved more than this many pixels.
    static constexpr int32_t kDragThreshold = 10;

    explicit GridSelection(IGridSelectionHost& aHost);

    // Gestures.
    void MouseDown(int32_t aButton, int32_t aShift, int32_t x, int32_t y);
    void MouseMove(int32_t aButton, int32_t aShift, int32_t x, int32_t y);
    void MouseUp(int32_t aButton, int32_t aShift, int32_t x, int32_t y);
    // Every 500 ms while a gesture lasts: ends it when its button was released outside the grid.
    void WatchdogTick();
    // The last release over the grid was on a cell (a double click there edits the row).
    bool LastUpOnCell() const { return m_lastUpOnCell; }

    // The cell under a point: row (not limited to the rows; 0 none) and column (-1 none).
    bool CoordsToCell(int32_t x, int32_t y, int32_t& rRow, int32_t& rCol) const;
    static bool CoordsToCell(const GridGeometry& g, int32_t aRows, int32_t x, int32_t y, int32_t& rRow,
                             int32_t& rCol);

    // Setters; -1 for an anchor value keeps the present anchor.
    void SetSelectedBlock(int32_t aAnchorRow, int32_t aAnchorCol, int32_t aEndRow, int32_t aEndCol);
    void ResetSelection(bool aRepaint);
    void SetRowSelectionRange(int32_t aFirst, int32_t aLast, bool aSelect);
    void SetColSelectionRange(int32_t aFirst, int32_t aLast, bool aSelect);
    void SetTempRowSelectionRange(int32_t a, int32_t b, bool aForce);
    void SetTempColSelectionRange(int32_t a, int32_t b, bool aForce);
    void NeedSelRowsCount(int32_t n);
    // The document now has aRows rows: rows past the end leave the selection (a replaced or rebound
    // document clears it through ResetSelection instead).
    void LimitToRows(int32_t aRows);

    // Tests.
    bool IsRowSelected(int32_t r) const;
    bool IsColSelected(int32_t c) const;
    static bool IsBetween(int32_t v, int32_t a, int32_t b);
    // The cell is shown selected (the block, the rows, the columns, or the range under a drag).
    bool IsCellSelected(int32_t r, int32_t c) const;

    // State as the commands and the selection descriptor read it.
    int32_t SelKind() const { return m_selKind; }
    int32_t DragKind() const { return m_dragKind; }
    int32_t BlockAnchorRow() const { return m_blockAnchorRow; }
    int32_t BlockAnchorCol() const { return m_blockAnchorCol; }
    int32_t BlockEndRow() const { return m_blockEndRow; }
    int32_t BlockEndCol() const { return m_blockEndCol; }
    int32_t BlockTop() const { return m_blockTop; }
    int32_t BlockBottom() const { return m_blockBottom; }
    int32_t BlockLeft() const { return m_blockLeft; }
    int32_t BlockRight() const { return m_blockRight; }
    // Element r (1-based; element 0 unused) is 1 where row r is selected; size() - 1 is the capacity.
    const std::vector<uint8_t>& RowFlags() const { return m_rowSelected; }
    int32_t RowSelUsed() const { return m_rowSelUsed; }
    int32_t RowSelCapacity() const { return m_rowSelCapacity; }
    int32_t SelRowsCount() const { return m_selRowsCount; }
    // Element c (0..96) is 1 where grid column c is selected.
    const std::vector<uint8_t>& ColFlags() const { return m_colSelected; }
    int32_t SelColsCount() const { return m_selColsCount; }
    int32_t TempRowAnchor() const { return m_tempRowAnchor; }
    int32_t TempRowEnd() const { return m_tempRowEnd; }
    int32_t TempColAnchor() const { return m_tempColAnchor; }
    int32_t TempColEnd() const { return m_tempColEnd; }

private:
    void LeftDown(int32_t aShift, int32_t x, int32_t y);
    void RowSelectorDown(int32_t aShift, int32_t x, int32_t y);
    void HeaderDown(int32_t aShift, int32_t x, int32_t y);
    void DataCellDown(int32_t aShift, int32_t aRow, int32_t aCol, int32_t x, int32_t y);
    void RightDown(int32_t x, int32_t y);
    void Changed(bool aRepaint);
    int32_t Rows() const { return m_host.RowsCount(); }

    IGridSelectionHost& m_host;
    int32_t m_selKind = kNone;
    int32_t m_blockAnchorRow = 0, m_blockAnchorCol = 0, m_blockEndRow = 0, m_blockEndCol = 0;
    int32_t m_blockTop = 0, m_blockBottom = 0, m_blockLeft = 0, m_blockRight = 0;
    std::vector<uint8_t> m_rowSelected;  // 1..capacity; empty until first needed
    int32_t m_rowSelUsed = 0;
    int32_t m_rowSelCapacity = 0;
    int32_t m_selRowsCount = 0;
    std::vector<uint8_t> m_colSelected;  // 0..96
    int32_t m_selColsCount = 0;
    int32_t m_dragKind = kDragNone;
    int32_t m_pressX = 0, m_pressY = 0;
    int32_t m_tempRowAnchor = 0, m_tempRowEnd = 0;
    int32_t m_tempColAnchor = 0, m_tempColEnd = 0;
    bool m_lastUpOnCell = false;
};
