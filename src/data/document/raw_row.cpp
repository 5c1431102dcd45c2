/*
 * Gives bounds-checked access to a RawRow's 96 cells, numbered from 1, plus PushCell for filling
 * cells in sequence. A column outside 1..96 raises error 9 through RaiseSubscriptOutOfRange.
 */
#include "data/document/raw_row.h"

#include "shared/program_error.h"

[[noreturn]] void RaiseSubscriptOutOfRange() {
    mErrorHandling::Raise(9, QString(), QStringLiteral("Subscript out of range"));
}

const QString& RawRow::Cell(int colNum) const {
    if (colNum < 1 || colNum > kColsCount) RaiseSubscriptOutOfRange();
    return m_cells[colNum - 1];
}

void RawRow::SetCell(int colNum, const QString& value) {
    if (colNum < 1 || colNum > kColsCount) RaiseSubscriptOutOfRange();
    m_cells[colNum - 1] = value;
}

void RawRow::PushCell(const QString& value) {
    // Past the last column values are dropped; before the first there is no cell to fill.
    if (CurrColNum < 1) RaiseSubscriptOutOfRange();
    // Example: at CurrColNum 97 the value is dropped, but the counter still moves on to 98.
    if (CurrColNum <= kColsCount) m_cells[CurrColNum - 1] = value;
    ++CurrColNum;
}

void RawRow::Clear() {
    for (QString& c : m_cells)
        c.clear();
}

bool RawRow::IsRowEmpty() const {
    for (const QString& c : m_cells)
        if (!c.isEmpty()) return false;
    return true;
}
