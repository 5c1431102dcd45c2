/*
 * Holds the pieces both workbook readers share: the default NextRowUtf8 built on NextRow, and the
 * choice between the xlsx and xls reader by the file's first eight bytes. It also holds the
 * conversions between spreadsheet and program date serials, the test whether a number format shows
 * a date, and the raising of read errors under kWorkbookErrorNumber.
 */
#include "data/files/excel_sheet_reader.h"

#include "data/files/excel_xls_reader.h"
#include "data/files/excel_xlsx_reader.h"
#include "data/document/utf8_row.h"
#include "shared/checked_read.h"
#include "shared/conversions.h"
#include "shared/file_refusal.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

bool ExcelSheetReader::NextRowUtf8(int& rRowNum, Utf8Row& rCells) {
    std::vector<Value> cells;
    rCells.Clear();
    if (!NextRow(rRowNum, cells)) return false;
    std::string text;
    // Values become text one by one; cells past Utf8Row::kColsCount are dropped, columns are set
    // 1-based, and cells with empty text stay unset.
    for (size_t c = 0; c < cells.size() && c < size_t(Utf8Row::kColsCount); ++c) {
        text.clear();
        utf8::AppendUtf8(mErrorHandling::ToStringOrDefault(cells[c], QString()), text);
        if (!text.empty()) rCells.SetCell(int(c + 1), text);
    }
    return true;
}

namespace excel {

namespace {
enum class Container { Zip, Ole2, Other };

Container ContainerOf(const QString& fileName) {
    CheckedReadFile f(fileName);
    QByteArray head(8, '\0');
    // A file that cannot be opened or read is raised as a refused read, not as a file that is no
    // workbook.
    const qint64 got = f.Open() ? f.Read(head.data(), head.size()) : -1;
    if (got < 0) RaiseRefusedRead(fileName, f.ErrorNumber());
    // A file shorter than eight bytes keeps only what it has, so it can match the zip signatures
    // but never the OLE2 one, which is compared whole.
    head.truncate(got);
    // A zip local file header, or the end record of an empty archive.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return Container::Zip;
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return Container::Ole2;
    return Container::Other;
}
}  // namespace

std::unique_ptr<ExcelSheetReader> OpenSheetReader(const QString& aFileName, int aColsCount) {
    switch (ContainerOf(aFileName)) {
    case Container::Zip: return std::make_unique<XlsxSheetReader>(aFileName, aColsCount);
    case Container::Ole2: return std::make_unique<XlsSheetReader>(aFileName, aColsCount);
    case Container::Other: break;
    }
    // RaiseReadError does not return, so every other path leaves through the switch.
    RaiseReadError(aFileName, QStringLiteral("файл не является книгой Excel (xlsx, xlsm или xls)."));
}

// Spreadsheets take 1900 for a leap year: their serials 1..60 lie one day off ours.
double DateFromSheetSerial(double serial, bool date1904) {
    // The 1904 system counts from a date 1462 days later, so 1904 serial 0 becomes 1462.
    if (date1904) return serial + 1462;
    // Serial 1 (01.01.1900) becomes 2. Serial 60, the nonexistent 29.02.1900, becomes 61, the same
    // day as serial 61 (01.03.1900), which stays.
    return serial < 61 && serial >= 1 ? serial + 1 : serial;
}

double SheetSerialFromDate(double serial) {
    // Program serials 2..60 go down by one, while 61 and above and 1 or less stay, so spreadsheet
    // serial 60 is never produced.
    return serial < 61 && serial >= 2 ? serial - 1 : serial;
}

// A number format shows a date or time when, outside quoted text, escapes and bracketed
// sections (other than elapsed time), it uses one of the letters d, m, y, h, s.
bool IsDateFormatCode(const QString& code) {
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == QLatin1Char('"')) {
            i = code.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0) return false;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0) return false;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Only an elapsed-time section counts: "[h]:mm" is a time, while "[Red]0.00" skips its
            // bracket and stays a number.
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m") ||
                inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                return true;
            i = end;
        } else if (QStringLiteral("dDmMyYhHsS").contains(ch)) {
            return true;
        } else if (ch == QLatin1Char(';')) {
            return false;  // the first section decides
        }
    }
    return false;
}

bool IsBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

void RaiseReadError(const QString& fileName, const QString& reason) {
    mErrorHandling::Raise(kWorkbookErrorNumber, QStringLiteral("AdapterForExcel"),
                          QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(fileName, reason));
}

void RaiseRefusedRead(const QString& fileName, int aErrno) {
    mFileRefusal::Raise(kWorkbookErrorNumber, QStringLiteral("AdapterForExcel"), mxGlobals::kProgramName,
                        mFileRefusal::Access::Read, fileName, aErrno);
}

}  // namespace excel
