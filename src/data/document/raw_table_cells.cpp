// Reads and writes of a few cells per row, for passes over many rows (filling columns by rules):
// the record is read once, and only the cells asked for become texts.
#include "data/document/raw_table.h"
#include "data/document/raw_table_store.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

#include <algorithm>
#include <vector>

// Rows and columns count from 1. A row out of range gives false and leaves rValues untouched. A
// column out of range gives an empty text in its place, so rValues always gets aCount entries once
// a row is found.
bool RawTable::GetCells(int aRow, const int* aCols, int aCount, QString* rValues) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aRow < 1 || aRow > m_rowsCount) return false;
    const auto inRange = [this](int c) { return c >= 1 && c <= m_colsCount; };
    // The current row is answered from m_rowCache, with no read of the store.
    if (aRow == m_currentRow) {
        for (int k = 0; k < aCount; ++k) rValues[k] = inRange(aCols[k]) ? m_rowCache.Cell(aCols[k]) : QString();
        return true;
    }
    VM_STEP(110);
    RawRowsStore& store = Store();
    try {
        // WalkTo reads the whole record once, and only the asked cells are then converted. A read
        // that throws marks the row through NoteReadFailed before passing the error on. A missing
        // record gives false.
        if (!store.WalkTo(m_ids[size_t(aRow - 1)])) return false;
    } catch (...) {
        NoteReadFailed(aRow);
        throw;
    }
    for (int k = 0; k < aCount; ++k) {
        const std::string_view v = inRange(aCols[k]) ? store.WalkCell(aCols[k]) : std::string_view();
        // The view points into the walk's current record and stops being valid once the walk
        // moves, so it is converted at once.
        rValues[k] = utf8::ToQString(v);
    }
    return true;
    VM_PROC_END("RawTable", "GetCells")
}

// The same aCount values go to every listed row. Rows out of range are skipped. With no valid row,
// nothing is written and the table stays unmodified.
void RawTable::SetCellsInRows(const int* aRows, int aRowCount, const int* aCols, const QString* aValues,
                              int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aCount <= 0) return;
    std::vector<int32_t> ids;
    ids.reserve(size_t(std::max(aRowCount, 0)));
    for (int k = 0; k < aRowCount; ++k) {
        const int row = aRows[k];
        if (row < 1 || row > m_rowsCount) continue;
        ids.push_back(m_ids[size_t(row - 1)]);
        // The cached copy of the current row would still show the old cells, so it is dropped and
        // the next read goes to the store.
        if (row == m_currentRow) DropCurrentRow();
    }
    if (ids.empty()) return;
    VM_STEP(110);
    Store().WriteCellsInRecords(ids.data(), int(ids.size()), aCols, aValues, aCount);
    // TouchDealNumbers is called only when column 1 is among the written columns.
    if (std::find(aCols, aCols + aCount, 1) != aCols + aCount) TouchDealNumbers();
    VM_STEP(120);
    SetModified(true);
    VM_PROC_END("RawTable", "SetCellsInRows")
}

void RawTable::SetCellsAt(int aRow, const int* aCols, const QString* aValues, int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aRow < 1 || aRow > m_rowsCount || aCount <= 0) return;
    Store().WriteCellsOfRecord(m_ids[size_t(aRow - 1)], aCols, aValues, aCount);
    if (aRow == m_currentRow) DropCurrentRow();
    if (std::find(aCols, aCols + aCount, 1) != aCols + aCount) TouchDealNumbers();
    VM_STEP(110);
    SetModified(true);
    VM_PROC_END("RawTable", "SetCellsAt")
}

// aValueOf[k] picks the group of aCount values that row aRows[k] takes; groups lie one after
// another in aValues. For example, with aCount 2 and aValueOf {0,1,0}, the first and third rows
// take aValues[0..1] and the second takes aValues[2..3].
void RawTable::SetCellsOfRows(const int* aRows, const int32_t* aValueOf, int aRowCount, const int* aCols,
                              const QString* aValues, int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aCount <= 0) return;
    std::vector<int32_t> ids, valueOf;
    ids.reserve(size_t(std::max(aRowCount, 0)));
    valueOf.reserve(ids.capacity());
    for (int k = 0; k < aRowCount; ++k) {
        const int row = aRows[k];
        if (row < 1 || row > m_rowsCount) continue;
        ids.push_back(m_ids[size_t(row - 1)]);
        // valueOf is filled only for kept rows, so it stays paired index by index with ids.
        valueOf.push_back(aValueOf[k]);
        if (row == m_currentRow) DropCurrentRow();
    }
    if (ids.empty()) return;
    VM_STEP(110);
    Store().WriteCellsOfRecords(ids.data(), valueOf.data(), int(ids.size()), aCols, aValues, aCount);
    if (std::find(aCols, aCols + aCount, 1) != aCols + aCount) TouchDealNumbers();
    VM_STEP(120);
    SetModified(true);
    VM_PROC_END("RawTable", "SetCellsOfRows")
}
