#pragma once
// The first worksheet of an .xls workbook (BIFF in an OLE2 file).
#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xls_formulas.h"

class XlsSheetReader final : public ExcelSheetReader {
public:
    // Raises the program error when the file cannot be read as a workbook.
    XlsSheetReader(const QString& fileName, int colsCount);
    ~XlsSheetReader() override;
    XlsSheetReader(const XlsSheetReader&) = delete;
    XlsSheetReader& operator=(const XlsSheetReader&) = delete;

    bool NextRow(int& rRowNum, std::vector<Value>& rCells) override;
    int AnnouncedLastRow() const override { return int(m_rows); }
    double ConsumedShare() const override { return m_rows ? double(m_nextRow) / m_rows : 1.0; }

private:
    Value CellValue(unsigned row, unsigned short col) const;

    QString m_fileName;
    int m_colsCount;
    const void* m_handle = nullptr;
    unsigned m_rows = 0;
    unsigned short m_cols = 0;
    unsigned m_nextRow = 0;  // 0-based
    std::vector<excel::XlsCell> m_formulaResults;  // what the library does not read
    size_t m_nextResult = 0;
};
