#pragma once
// The first worksheet of an .xls workbook (BIFF8 in an OLE2 file).
#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xls_cells.h"

class XlsSheetReader final : public ExcelSheetReader {
public:
    // Raises the program error when the file cannot be read as a workbook.
    XlsSheetReader(const QString& fileName, int colsCount);

    bool NextRow(int& rRowNum, std::vector<Value>& rCells) override;
    int AnnouncedLastRow() const override { return m_sheet.announcedRows; }
    double ConsumedShare() const override {
        return m_sheet.cells.empty() ? 1.0 : double(m_next) / double(m_sheet.cells.size());
    }

private:
    int m_colsCount;
    excel::XlsSheet m_sheet;
    size_t m_next = 0; // the first cell not yet given out
};
