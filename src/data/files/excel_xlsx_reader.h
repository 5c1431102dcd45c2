#pragma once
// The first worksheet of an .xlsx/.xlsm package, streamed: only the shared strings and the
// styles are held whole, the sheet itself goes block by block through a SAX pass.
#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_zip_package.h"
#include "data/files/excel_xlsx_shared_strings.h"

#include <QString>

#include <memory>
#include <vector>

namespace excel {
class SaxPart;
class XlsxParseThread;
class XlsxSheetRows;
}  // namespace excel

class XlsxSheetReader final : public ExcelSheetReader {
public:
    // Raises the program error when the package or its parts cannot be read.
    XlsxSheetReader(const QString& fileName, int colsCount);
    ~XlsxSheetReader() override;
    XlsxSheetReader(const XlsxSheetReader&) = delete;
    XlsxSheetReader& operator=(const XlsxSheetReader&) = delete;

    // Values are the texts the cells show (see NextRowUtf8).
    bool NextRow(int& rRowNum, std::vector<Value>& rCells) override;
    bool NextRowUtf8(int& rRowNum, Utf8Row& rCells) override;
    int AnnouncedLastRow() const override;
    double ConsumedShare() const override;

private:
    void LoadStructure();
    void LoadStyles(const QString& partName);
    [[noreturn]] void Fail(const QString& reason) const;

    QString m_fileName;
    int m_colsCount;
    excel::ZipPackage m_package;
    excel::XlsxSharedStrings m_sharedStrings;
    std::vector<bool> m_dateStyles;  // by cell format index
    bool m_date1904 = false;
    std::unique_ptr<excel::XlsxSheetRows> m_rows;
    std::unique_ptr<excel::SaxPart> m_sheet;
    std::unique_ptr<excel::XlsxParseThread> m_parser;  // started by the first row asked for
    bool m_finished = false;
};
