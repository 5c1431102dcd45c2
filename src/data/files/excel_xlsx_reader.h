#pragma once
// The first worksheet of an .xlsx/.xlsm package, streamed: only the shared strings and the
// styles are held whole, the sheet itself is read node by node.
#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_zip_package.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class XlsxSheetReader final : public ExcelSheetReader {
public:
    // Raises the program error when the package or its parts cannot be read.
    XlsxSheetReader(const QString& fileName, int colsCount);
    ~XlsxSheetReader() override;
    XlsxSheetReader(const XlsxSheetReader&) = delete;
    XlsxSheetReader& operator=(const XlsxSheetReader&) = delete;

    bool NextRow(int& rRowNum, std::vector<Value>& rCells) override;
    int AnnouncedLastRow() const override { return m_announcedLastRow; }
    double ConsumedShare() const override;

private:
    void LoadStructure();
    void LoadSharedStrings(const QString& partName);
    void LoadStyles(const QString& partName);
    // Reads one <c> element (the reader stands on it) into the row.
    void ReadCell(int& rPrevCol, std::vector<Value>& rCells, bool& rHasValue);
    Value CellValue(const std::string& type, int style, const std::string& text) const;
    [[noreturn]] void Fail(const QString& reason) const;

    QString m_fileName;
    int m_colsCount;
    excel::ZipPackage m_package;
    std::unique_ptr<excel::ZipPackage::Part> m_sheet;
    QString m_sheetPartName;
    std::vector<QString> m_sharedStrings;
    std::vector<bool> m_dateStyles;  // by cell format index
    bool m_date1904 = false;
    int m_announcedLastRow = 0;
    int m_prevRow = 0;
    bool m_inSheetData = false;
    bool m_finished = false;
    std::string m_text;  // reused buffers of the cell being read
    std::string m_type;
};
