/*
 * Describes one grid selection as a kind plus either the corners of a block or a list of ascending
 * row or column ranges. SetSelectedFlagsArray builds the ranges from per-line flags, and the count
 * and range queries answer by kind. An empty block or range list gives zero counts and a false
 * GetRangesTo. Kind kNone stands for the single cell (Left, Top), so it always counts as one row
 * and one column.
 */
#include "mainwindow/selection_info.h"

#include "shared/program_error.h"

// TotalColsCount keeps its default of kTableColumns.
TSelectionInfo TSelectionInfo::Block(int32_t aTop, int32_t aLeft, int32_t aBottom, int32_t aRight, int32_t aTotalRows) {
    TSelectionInfo s;
    s.SelectionType = kBlock;
    s.Left = aLeft;
    s.Top = aTop;
    s.Right = aRight;
    s.Bottom = aBottom;
    s.TotalRowsCount = aTotalRows;
    return s;
}

void TSelectionInfo::SetSelectedFlagsArray(const uint8_t* aFlags, int32_t aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // An aCount of 0 or less leaves no ranges.
    m_ranges.clear();
    bool open = false;
    // open tells whether the previous flag was on: an on flag after an off one opens a new range,
    // and each on flag extends the last range. Example: flags 1,1,0,1 at indices 1..4 give (1,2)
    // and (4,4).
    for (int32_t i = 1; i <= aCount; ++i) {
        const bool on = aFlags[i] != 0;
        if (on && !open) m_ranges.append(SelRange(i, i));
        if (on) m_ranges.last().second = i;
        open = on;
    }
    VM_PROC_END("TSelectionInfo", "SetSelectedFlagsArray")
}

void TSelectionInfo::SetSelectedFlagsArray(const QByteArray& aFlags, int32_t aCount) {
    // A short array covers fewer flags: the rest count as not selected.
    const int32_t count = aCount < aFlags.size() ? aCount : int32_t(aFlags.size()) - 1;
    SetSelectedFlagsArray(reinterpret_cast<const uint8_t*>(aFlags.constData()), count);
}

int32_t TSelectionInfo::RangesLength() const {
    int32_t n = 0;
    // The ranges are inclusive, so (4,4) counts as 1.
    for (const SelRange& r : m_ranges) n += r.second - r.first + 1;
    return n;
}

int32_t TSelectionInfo::RowRangesCount() const {
    switch (SelectionType) {
    case kNone: return 1;
    case kBlock: return IsValidBlock() ? 1 : 0;
    // Whole rows form one range per run of selected rows but always a single column range.
    case kRows: return HasLines(TotalColsCount) ? int32_t(m_ranges.size()) : 0;
    case kColumns: return HasLines(TotalRowsCount) ? 1 : 0;
    default: return 0;
    }
}

int32_t TSelectionInfo::ColRangesCount() const {
    switch (SelectionType) {
    case kNone: return 1;
    case kBlock: return IsValidBlock() ? 1 : 0;
    case kRows: return HasLines(TotalColsCount) ? 1 : 0;
    case kColumns: return HasLines(TotalRowsCount) ? int32_t(m_ranges.size()) : 0;
    default: return 0;
    }
}

int32_t TSelectionInfo::GetSelRowsCount() const {
    switch (SelectionType) {
    case kNone: return 1;
    // Example: a block from row 3 to row 7 counts 5 rows.
    case kBlock: return IsValidBlock() ? Bottom - Top + 1 : 0;
    // Example: the ranges (1,2) and (4,4) count 3 rows.
    case kRows: return HasLines(TotalColsCount) ? RangesLength() : 0;
    case kColumns: return HasLines(TotalRowsCount) ? TotalRowsCount : 0;
    default: return 0;
    }
}

int32_t TSelectionInfo::GetSelColsCount() const {
    switch (SelectionType) {
    case kNone: return 1;
    case kBlock: return IsValidBlock() ? Right - Left + 1 : 0;
    case kRows: return HasLines(TotalColsCount) ? TotalColsCount : 0;
    case kColumns: return HasLines(TotalRowsCount) ? RangesLength() : 0;
    default: return 0;
    }
}

bool TSelectionInfo::GetRangesTo(SelRanges& rRows, SelRanges& rCols) const {
    switch (SelectionType) {
    case kNone:
        // The current cell becomes a one-row, one-column range.
        rRows = {SelRange(Top, Top)};
        rCols = {SelRange(Left, Left)};
        return true;
    case kBlock:
        if (!IsValidBlock()) return false;
        rRows = {SelRange(Top, Bottom)};
        rCols = {SelRange(Left, Right)};
        return true;
    case kRows:
        if (!HasLines(TotalColsCount)) return false;
        rRows = m_ranges;
        rCols = {SelRange(1, TotalColsCount)};
        return true;
    case kColumns:
        if (!HasLines(TotalRowsCount)) return false;
        rRows = {SelRange(1, TotalRowsCount)};
        rCols = m_ranges;
        return true;
    default:
        return false;
    }
}

int32_t TSelectionInfo::LeftmostCell() const {
    switch (SelectionType) {
    case kNone:
    case kBlock: return Left;
    case kRows: return 1;
    // The ranges are built in ascending order, so the first one starts at the leftmost selected
    // column; with no ranges the answer is 0.
    case kColumns: return m_ranges.isEmpty() ? 0 : m_ranges.first().first;
    default: return 0;
    }
}

int32_t TSelectionInfo::TopmostCell() const {
    switch (SelectionType) {
    case kNone:
    case kBlock: return Top;
    case kRows: return m_ranges.isEmpty() ? 0 : m_ranges.first().first;
    case kColumns: return 1;
    default: return 0;
    }
}
