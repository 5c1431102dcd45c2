/*
 * Turns the grid's mouse presses, drags and releases into one of four selection kinds, kept here
 * and read back through the getters. A press picks its handler by what HitTest reports and sets
 * m_dragKind; moves grow a block or a temporary row or column range; the left release commits that
 * temporary range through SetRowSelectionRange or SetColSelectionRange. Every setter that changes
 * the committed selection ends in Changed, so the host repaints and hears SelectionChanged, while
 * the temporary ranges only repaint. Row flags are 1-based and grow on demand; column flags have
 * 97 fixed entries, and column 0 never becomes selected.
 */
#include "mainwindow/grid/grid_selection.h"

#include "shared/common_calc.h"
#include "shared/program_error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using mZvCommonCalc::LimitToRange;

namespace {
// The module name every report macro below is given.
const char* const kGridSelectionModule = "TableEditorFrm";
}

// m_colSelected gets kLastCol + 1 entries so that index c is grid column c; m_rowSelected stays
// empty until NeedSelRowsCount.
GridSelection::GridSelection(IGridSelectionHost& aHost) : m_host(aHost), m_colSelected(size_t(kLastCol) + 1, 0) {}

// Gestures ---------------------------------------------------------------------------------------

void GridSelection::MouseDown(int32_t aButton, int32_t aShift, int32_t x, int32_t y) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Left is tested first, so a press reporting both buttons acts as a left press.
    if (aButton & kLeft)
        LeftDown(aShift, x, y);
    else if (aButton & kRight)
        RightDown(x, y);
    VM_PROC_REPORT(kGridSelectionModule, "theTable_MouseDown")
}

void GridSelection::LeftDown(int32_t aShift, int32_t x, int32_t y) {
    // No selection gesture starts while a cell editor is open.
    if (m_host.EditorOpen()) return;
    const int32_t part = m_host.HitTest(x, y);
    if (part == IGridSelectionHost::kHitData) {
        int32_t row = 0, col = -1;
        if (!CoordsToCell(x, y, row, col)) return;
        // A press on column 0 inside the data area counts as a press on the row selector.
        if (col == 0)
            RowSelectorDown(aShift, x, y);
        else
            DataCellDown(aShift, row, col, x, y);
    } else if (part == IGridSelectionHost::kHitRowSelector) {
        RowSelectorDown(aShift, x, y);
    } else if (part == IGridSelectionHost::kHitHeader) {
        HeaderDown(aShift, x, y);
    }
}

void GridSelection::RowSelectorDown(int32_t aShift, int32_t x, int32_t y) {
    int32_t row = 0, col = -1;
    // Row 0 means no cell under the point, so nothing happens.
    if (!CoordsToCell(x, y, row, col) || row == 0) return;
    // Shift extends only an existing row selection, from the anchor kept from the last row press;
    // an anchor outside 1..Rows() falls back to row 1. Ctrl starts a new temporary range at this
    // row, which MouseUp adds to the rows already flagged, since committing only sets flags.
    // Without a modifier, or when another kind is selected, the selection clears first.
    if ((aShift & kShift) && m_selKind == kRows) {
        if (m_tempRowAnchor < 1 || m_tempRowAnchor > Rows()) m_tempRowAnchor = 1;
        m_dragKind = kDragRows;
        SetTempRowSelectionRange(m_tempRowAnchor, row, true);
    } else if ((aShift & kCtrl) && m_selKind == kRows) {
        m_dragKind = kDragRows;
        SetTempRowSelectionRange(row, row, true);
    } else {
        ResetSelection(true);
        m_dragKind = kDragRows;
        SetTempRowSelectionRange(row, row, true);
    }
}

void GridSelection::HeaderDown(int32_t aShift, int32_t x, int32_t y) {
    int32_t row = 0, col = -1;
    if (!CoordsToCell(x, y, row, col) || col == -1) return;
    // Shift from an anchor of 0 still works: SetTempColSelectionRange clamps it to column 1, so
    // Shift on column 5 gives 1..5.
    if ((aShift & kShift) && m_selKind == kColumns) {
        if (m_tempColAnchor < 0 || m_tempColAnchor > kLastCol) m_tempColAnchor = 0;
        m_dragKind = kDragColumns;
        SetTempColSelectionRange(m_tempColAnchor, col, true);
    } else if ((aShift & kCtrl) && m_selKind == kColumns) {
        // Ctrl on column 0 leaves the selection as it is.
        if (col == 0) return;
        m_dragKind = kDragColumns;
        SetTempColSelectionRange(col, col, true);
    } else {
        ResetSelection(true);
        // The header of the row-number column only clears.
        if (col == 0) return;
        m_dragKind = kDragColumns;
        SetTempColSelectionRange(col, col, true);
    }
}

void GridSelection::DataCellDown(int32_t aShift, int32_t aRow, int32_t aCol, int32_t x, int32_t y) {
    // Below the last row there is nothing to select.
    if (aRow == 0 || aRow > Rows() || aCol == -1) return;
    // Shift extends the present block, or starts one from the current cell when nothing is
    // selected; the anchor is then clamped into the rows and columns, since the current cell or a
    // kept anchor may lie outside them.
    if ((aShift & kShift) && (m_selKind == kNone || m_selKind == kBlock)) {
        if (m_selKind == kNone) {
            m_blockAnchorRow = m_host.CurrentRow();
            m_blockAnchorCol = m_host.CurrentCol();
        }
        m_blockAnchorRow = LimitToRange(m_blockAnchorRow, 1, Rows());
        m_blockAnchorCol = LimitToRange(m_blockAnchorCol, 0, m_host.ColumnsCount() - 1);
        m_dragKind = kDragBlock;
        SetSelectedBlock(-1, -1, aRow, aCol);
    } else {
        // A plain press only clears and remembers the cell and the point; MouseMove turns it into
        // a block once the pointer moves into another cell or travels past kDragThreshold.
        ResetSelection(true);
        m_blockAnchorRow = aRow;
        m_blockAnchorCol = aCol;
        m_pressX = x;
        m_pressY = y;
        m_dragKind = kDragPressed;
    }
}

void GridSelection::RightDown(int32_t x, int32_t y) {
    // A right click only moves the current cell and opens the popup; the selection is untouched.
    if (m_host.EditorOpen() || m_host.HitTest(x, y) != IGridSelectionHost::kHitData) return;
    int32_t row = 0, col = -1;
    if (!CoordsToCell(x, y, row, col) || row == 0 || row > Rows() || col == -1) return;
    m_host.SetCurrentCell(row, col);
    m_host.PopupOnCell();
}

void GridSelection::MouseMove(int32_t aButton, int32_t aShift, int32_t x, int32_t y) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!(aButton & kLeft)) return;
    int32_t row = 0, col = -1;
    // A block never reaches past the document's last row.
    const auto inRows = [this](int32_t r) { return r < 1 ? r : std::min(r, Rows()); };
    switch (m_dragKind) {
    case kDragPressed:
        VM_STEP(110);
        // Past the threshold the block is made even when the pointer is off every cell, then
        // covering just the pressed cell.
        if (std::abs(x - m_pressX) > kDragThreshold || std::abs(y - m_pressY) > kDragThreshold) {
            // The block starts at the pressed cell.
            m_dragKind = kDragBlock;
            if (CoordsToCell(x, y, row, col) && (row = inRows(row)) > 0 && col != -1)
                SetSelectedBlock(m_blockAnchorRow, m_blockAnchorCol, row, col);
            else
                SetSelectedBlock(m_blockAnchorRow, m_blockAnchorCol, m_blockAnchorRow, m_blockAnchorCol);
        } else if (CoordsToCell(x, y, row, col) && (row = inRows(row)) > 0 && col != -1 &&
                   (row != m_blockAnchorRow || col != m_blockAnchorCol)) {
            // Within the threshold, reaching another cell also starts the block, from the kept
            // anchor.
            m_dragKind = kDragBlock;
            SetSelectedBlock(-1, -1, row, col);
        }
        break;
    case kDragBlock:
        VM_STEP(120);
        if (CoordsToCell(x, y, row, col) && (row = inRows(row)) > 0 && col != -1) SetSelectedBlock(-1, -1, row, col);
        break;
    case kDragRows:
        VM_STEP(130);
        // SetTempRowSelectionRange clamps the row to 1..Rows(); force is false, so an unchanged
        // range skips the repaint.
        if (CoordsToCell(x, y, row, col) && row != 0) SetTempRowSelectionRange(m_tempRowAnchor, row, false);
        break;
    case kDragColumns:
        VM_STEP(140);
        if (CoordsToCell(x, y, row, col) && col != -1) SetTempColSelectionRange(m_tempColAnchor, col, false);
        break;
    default: break;
    }
    VM_PROC_REPORT(kGridSelectionModule, "theTable_MouseMove")
}

void GridSelection::MouseUp(int32_t aButton, int32_t aShift, int32_t x, int32_t y) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Set for every button and before the left-button test, so a right release updates it too.
    m_lastUpOnCell = m_host.CellTest(x, y);
    if (!(aButton & kLeft)) return;
    VM_STEP(110);
    switch (m_dragKind) {
    case kDragPressed:
    case kDragBlock:
        m_dragKind = kDragNone;
        // A finished block drag, or a plain click, brings the errors page forward.
        m_host.ShowErrorsPage();
        break;
    case kDragRows:
        m_dragKind = kDragNone;
        // m_dragKind is cleared first, so IsCellSelected stops adding the temporary range once it
        // is committed as flags.
        SetRowSelectionRange(m_tempRowAnchor, m_tempRowEnd, true);
        break;
    case kDragColumns:
        m_dragKind = kDragNone;
        SetColSelectionRange(m_tempColAnchor, m_tempColEnd, true);
        break;
    default: break;
    }
    VM_PROC_REPORT(kGridSelectionModule, "theTable_MouseUp")
}

void GridSelection::WatchdogTick() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A drag whose button is up is ended as a left release at (0, 0); m_lastUpOnCell then takes
    // CellTest of that point.
    if (m_dragKind != kDragNone && !m_host.LeftButtonDown()) MouseUp(kLeft, 0, 0, 0);
    VM_PROC_REPORT(kGridSelectionModule, "theMouseWatchDog_Timer")
}

// Hit test ---------------------------------------------------------------------------------------

bool GridSelection::CoordsToCell(int32_t x, int32_t y, int32_t& rRow, int32_t& rCol) const {
    return CoordsToCell(m_host.Geometry(), Rows(), x, y, rRow, rCol);
}

bool GridSelection::CoordsToCell(const GridGeometry& g, int32_t aRows, int32_t x, int32_t y, int32_t& rRow,
                                 int32_t& rCol) {
    // On false the outputs stay at no cell: row 0, column -1.
    rRow = 0;
    rCol = -1;
    // The first shown row must lie within the rows, so with no rows no point maps to a cell.
    if (g.firstRow < 1 || g.firstRow > aRows) return false;
    if (g.leftCol < 0 || g.leftCol > kLastCol || g.rowHeight <= 0 || !g.widths) return false;
    const auto& widths = *g.widths;
    // Columns past the end of the widths vector are never returned.
    const int32_t lastCol = std::min<int32_t>(kLastCol, int32_t(widths.size()) - 1);
    // The row comes from the pixel offset alone and may lie past the document or be 0 or below
    // above topY; e.g. topY 20, rowHeight 18, firstRow 5 and y 60 give floor(40 / 18) = 2, so row
    // 7.
    rRow = int32_t(std::floor(double(y - g.topY) / g.rowHeight)) + g.firstRow;
    // The columns kept in place come first, then the scrolling ones from the leftmost shown.
    int32_t d = x - g.frozenX;
    if (d >= 0) {
        for (int32_t i = 0; i < g.frozenCols && i <= lastCol; ++i) {
            if (d < widths[size_t(i)]) {
                rCol = i;
                return true;
            }
            d -= widths[size_t(i)];
        }
    }
    d = x - g.leftX;
    // A point left of the scrolling part and not on a frozen column still returns true, with
    // column -1.
    if (d < 0) return true;
    // Starting no lower than frozenCols keeps the frozen columns from being counted again when the
    // scrolling part has not scrolled.
    for (int32_t i = std::max(g.leftCol, g.frozenCols); i <= lastCol; ++i) {
        if (d < widths[size_t(i)]) {
            rCol = i;
            break;
        }
        d -= widths[size_t(i)];
    }
    // A point past the last width also returns true with column -1.
    return true;
}

// Setters ----------------------------------------------------------------------------------------

void GridSelection::Changed(bool aRepaint) {
    // SelectionChanged is raised even when the repaint is skipped.
    if (aRepaint) m_host.RepaintTable();
    m_host.SelectionChanged();
}

void GridSelection::SetSelectedBlock(int32_t aAnchorRow, int32_t aAnchorCol, int32_t aEndRow, int32_t aEndCol) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aAnchorRow == -1) aAnchorRow = m_blockAnchorRow;
    if (aAnchorCol == -1) aAnchorCol = m_blockAnchorCol;
    // An unchanged block returns with no repaint or notification, so moves within one cell cost
    // nothing.
    if (m_selKind == kBlock && aAnchorRow == m_blockAnchorRow && aAnchorCol == m_blockAnchorCol &&
        aEndRow == m_blockEndRow && aEndCol == m_blockEndCol)
        return;
    VM_STEP(110);
    // Leaving another kind clears it without a repaint of its own; Changed below repaints once.
    if (m_selKind != kBlock) {
        ResetSelection(false);
        m_selKind = kBlock;
    }
    m_blockAnchorRow = aAnchorRow;
    m_blockAnchorCol = aAnchorCol;
    m_blockEndRow = aEndRow;
    m_blockEndCol = aEndCol;
    // Column 0 never enters the block: an anchor in column 0 with end column 3 gives left 1, right
    // 3.
    m_blockLeft = std::max(std::min(aAnchorCol, aEndCol), 1);
    m_blockRight = std::max(aAnchorCol, aEndCol);
    // Top and bottom are sorted while anchor and end stay as given, so a block can be dragged in
    // any direction.
    m_blockTop = std::min(aAnchorRow, aEndRow);
    m_blockBottom = std::max(aAnchorRow, aEndRow);
    VM_STEP(120);
    Changed(true);
    VM_PROC_END(kGridSelectionModule, "SetSelectedBlock")
}

void GridSelection::ResetSelection(bool aRepaint) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // With nothing selected there is no repaint or notification.
    if (m_selKind == kNone) return;
    if (m_selKind == kRows) {
        // Only flags 1..m_rowSelUsed can be set, so only those are cleared; m_rowSelUsed and the
        // capacity stay.
        std::fill_n(m_rowSelected.begin() + 1, m_rowSelUsed, uint8_t(0));
        m_selRowsCount = 0;
    } else if (m_selKind == kColumns) {
        std::fill(m_colSelected.begin(), m_colSelected.end(), uint8_t(0));
        m_selColsCount = 0;
    }
    // A block's fields are left as they were; only the kind stops them counting.
    m_selKind = kNone;
    VM_STEP(110);
    Changed(aRepaint);
    VM_PROC_END(kGridSelectionModule, "ResetSelection")
}

void GridSelection::SetRowSelectionRange(int32_t aFirst, int32_t aLast, bool aSelect) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_selKind != kRows) {
        ResetSelection(false);
        m_selKind = kRows;
    }
    VM_STEP(110);
    const int32_t rows = Rows();
    aFirst = LimitToRange(aFirst, 1, rows);
    aLast = LimitToRange(aLast, 1, rows);
    if (aFirst > aLast) std::swap(aFirst, aLast);
    // Guards the loop when the clamped range holds no row.
    if (aLast >= 1) {
        NeedSelRowsCount(aLast);
        VM_STEP(120);
        // The count moves only when a flag flips, so selecting an already selected row leaves it
        // alone and it stays equal to the number of set flags.
        for (int32_t r = std::max(aFirst, 1); r <= aLast; ++r) {
            uint8_t& flag = m_rowSelected[size_t(r)];
            if (aSelect && !flag) {
                flag = 1;
                ++m_selRowsCount;
            } else if (!aSelect && flag) {
                flag = 0;
                --m_selRowsCount;
            }
        }
    }
    VM_STEP(130);
    Changed(true);
    VM_PROC_END(kGridSelectionModule, "SetRowSelectionRange")
}

void GridSelection::SetColSelectionRange(int32_t aFirst, int32_t aLast, bool aSelect) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A range lying wholly at or below column 0 changes nothing, not even the kind.
    if (aFirst <= 0 && aLast <= 0) return;
    if (m_selKind != kColumns) {
        // Unlike the row setter, leaving another kind here also repaints at once.
        ResetSelection(true);
        m_selKind = kColumns;
    }
    VM_STEP(110);
    aFirst = LimitToRange(aFirst, 1, kLastCol);
    aLast = LimitToRange(aLast, 1, kLastCol);
    if (aFirst > aLast) std::swap(aFirst, aLast);
    for (int32_t c = aFirst; c <= aLast; ++c) {
        uint8_t& flag = m_colSelected[size_t(c)];
        if (aSelect && !flag) {
            flag = 1;
            ++m_selColsCount;
        } else if (!aSelect && flag) {
            flag = 0;
            --m_selColsCount;
        }
    }
    VM_STEP(120);
    Changed(true);
    VM_PROC_END(kGridSelectionModule, "SetColSelectionRange")
}

void GridSelection::SetTempRowSelectionRange(int32_t a, int32_t b, bool aForce) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const int32_t rows = Rows();
    a = LimitToRange(a, 1, rows);
    b = LimitToRange(b, 1, rows);
    // These temporary ranges touch only the m_temp fields and repaint, never raising
    // SelectionChanged; unforced calls with an unchanged clamped range skip even the repaint.
    if (!aForce && a == m_tempRowAnchor && b == m_tempRowEnd) return;
    m_tempRowAnchor = a;
    m_tempRowEnd = b;
    m_host.RepaintTable();
    VM_PROC_END(kGridSelectionModule, "SetTempRowSelectionRange")
}

void GridSelection::SetTempColSelectionRange(int32_t a, int32_t b, bool aForce) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A range wholly at column 0 leaves the previous temporary range in place.
    if (a <= 0 && b <= 0) return;
    a = LimitToRange(a, 1, kLastCol);
    b = LimitToRange(b, 1, kLastCol);
    if (!aForce && a == m_tempColAnchor && b == m_tempColEnd) return;
    m_tempColAnchor = a;
    m_tempColEnd = b;
    m_host.RepaintTable();
    VM_PROC_END(kGridSelectionModule, "SetTempColSelectionRange")
}

void GridSelection::NeedSelRowsCount(int32_t n) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // m_rowSelUsed only grows here.
    if (m_rowSelUsed >= n) return;
    if (m_rowSelCapacity < n) {
        // The capacity starts at 1024 and doubles in 64 bits until it holds n, and the vector
        // keeps one extra slot for the unused element 0; e.g. n 3000 gives capacity 4096 and size
        // 4097.
        int64_t c = m_rowSelCapacity > 0 ? m_rowSelCapacity : 1024;
        while (c < n) c *= 2;
        m_rowSelected.resize(size_t(c) + 1, 0);
        m_rowSelCapacity = int32_t(c);
    }
    m_rowSelUsed = n;
    VM_PROC_END(kGridSelectionModule, "NeedSelRowsCount")
}

void GridSelection::LimitToRows(int32_t aRows) {
    VM_PROC_BEGIN
    VM_STEP(100);
    aRows = std::max(aRows, 0);
    if (m_selKind == kRows && m_rowSelUsed > aRows) {
        // Flags past the new end are cleared, but m_rowSelUsed is not lowered, so IsRowSelected
        // still reads those now zero flags.
        for (int32_t r = aRows + 1; r <= m_rowSelUsed; ++r) {
            if (m_rowSelected[size_t(r)]) {
                m_rowSelected[size_t(r)] = 0;
                --m_selRowsCount;
            }
        }
        // When no row is left the kind returns to kNone.
        if (m_selRowsCount == 0)
            ResetSelection(true);
        else
            Changed(true);
    } else if (m_selKind == kBlock && m_blockBottom > aRows) {
        // A block lying wholly past the end goes.
        if (m_blockTop > aRows) {
            ResetSelection(true);
        } else {
            // The end nearer the bottom moves up to the last row.
            if (m_blockEndRow > m_blockAnchorRow) m_blockEndRow = aRows;
            else m_blockAnchorRow = aRows;
            // Only the bottom moves: anchor row 10, end row 40 and 25 rows give end row and bottom
            // 25. A column selection is never touched.
            m_blockBottom = aRows;
            Changed(true);
        }
    }
    VM_PROC_END(kGridSelectionModule, "LimitToRows")
}

// Tests ------------------------------------------------------------------------------------------

bool GridSelection::IsRowSelected(int32_t r) const {
    // The upper bound keeps rows past m_rowSelUsed unselected and the index inside the vector.
    return r >= 1 && r <= m_rowSelUsed && m_rowSelected[size_t(r)] != 0;
}

bool GridSelection::IsColSelected(int32_t c) const {
    return c >= 1 && c <= kLastCol && m_colSelected[size_t(c)] != 0;
}

bool GridSelection::IsBetween(int32_t v, int32_t a, int32_t b) {
    return a <= b ? (v >= a && v <= b) : (v >= b && v <= a);
}

bool GridSelection::IsCellSelected(int32_t r, int32_t c) const {
    switch (m_selKind) {
    case kBlock:
        if (r >= m_blockTop && r <= m_blockBottom && c >= m_blockLeft && c <= m_blockRight) return true;
        break;
    case kRows:
        if (IsRowSelected(r)) return true;
        break;
    case kColumns:
        if (IsColSelected(c)) return true;
        break;
    default: break;
    }
    // During a row or column drag the temporary range, in either direction, shows on top of the
    // committed selection.
    if (m_dragKind == kDragRows) return IsBetween(r, m_tempRowAnchor, m_tempRowEnd);
    if (m_dragKind == kDragColumns) return IsBetween(c, m_tempColAnchor, m_tempColEnd);
    return false;
}
