/*
 * Serves the first worksheet of an .xls file row by row. The constructor reads all cells up front,
 * and NextRow hands them out grouped by row, advancing m_next.
 */
#include "data/files/excel_xls_reader.h"

XlsSheetReader::XlsSheetReader(const QString& fileName, int colsCount) : m_colsCount(colsCount) {
    QString reason;
    int unread = 0;
    if (excel::ReadXlsCells(fileName, m_sheet, reason, &unread)) return;
    // A nonzero error number goes to RaiseRefusedRead before the reason goes to RaiseReadError.
    if (unread != 0) excel::RaiseRefusedRead(fileName, unread);
    excel::RaiseReadError(fileName, reason);
}

bool XlsSheetReader::NextRow(int& rRowNum, std::vector<Value>& rCells) {
    rCells.assign(size_t(std::max(m_colsCount, 0)), Value());
    std::vector<excel::XlsCell>& cells = m_sheet.cells;
    while (m_next < cells.size()) {
        const unsigned row = cells[m_next].row;
        bool hasValue = false;
        for (; m_next < cells.size() && cells[m_next].row == row; ++m_next) {
            excel::XlsCell& cell = cells[m_next];
            // Cells at or beyond m_colsCount and empty cells are dropped. A row left with none is
            // skipped entirely.
            if (cell.col >= unsigned(m_colsCount) || cell.value.isEmpty()) continue;
            rCells[cell.col] = std::move(cell.value);
            hasValue = true;
        }
        if (hasValue) {
            rRowNum = int(row) + 1;
            return true;
        }
    }
    return false;
}
