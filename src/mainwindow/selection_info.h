#pragma once
// One grid selection as the clipboard and the row commands see it: its kind, the corners of a
// block, or the ranges of whole rows or whole columns. Made for one command and dropped after it.
#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>

// (first, last), both included; the document's DeleteRowRanges takes the same pairs.
using SelRange = QPair<int, int>;
using SelRanges = QList<SelRange>;

class TSelectionInfo {
public:
    // Selection kinds of the grid.
    static constexpr int32_t kNone = 0;     // the cell (Left, Top) stands for the selection
    static constexpr int32_t kBlock = 1;
    static constexpr int32_t kRows = 2;
    static constexpr int32_t kColumns = 3;
    static constexpr int32_t kTableColumns = 96;

    int32_t SelectionType = kNone;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t TotalRowsCount = 0;                // the row extent of a whole-columns selection
    int32_t TotalColsCount = kTableColumns;    // the column extent of a whole-rows selection

    // A block from (aTop, aLeft) to (aBottom, aRight), inclusive.
    static TSelectionInfo Block(int32_t aTop, int32_t aLeft, int32_t aBottom, int32_t aRight, int32_t aTotalRows = 0);

    // Rebuilds the ranges from the flags aFlags[1..aCount] (nonzero selects; element 0 is not read).
    void SetSelectedFlagsArray(const uint8_t* aFlags, int32_t aCount);
    void SetSelectedFlagsArray(const QByteArray& aFlags, int32_t aCount);

    int32_t RowRangesCount() const;
    int32_t ColRangesCount() const;
    int32_t GetSelRowsCount() const;
    int32_t GetSelColsCount() const;
    // The row and column ranges, ascending; false (both lists untouched) for an empty selection.
    bool GetRangesTo(SelRanges& rRows, SelRanges& rCols) const;
    int32_t LeftmostCell() const;
    int32_t TopmostCell() const;

private:
    bool IsValidBlock() const { return Right >= Left && Bottom >= Top; }
    // Whole rows or columns that cover something: at least one range and a nonzero extent.
    bool HasLines(int32_t aExtent) const { return !m_ranges.isEmpty() && aExtent > 0; }
    int32_t RangesLength() const;

    SelRanges m_ranges;  // rows (kind 2) or columns (kind 3)
};
