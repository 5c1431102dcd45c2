#pragma once
// The first sheet of a workbook, read row by row whatever the file's format (.xlsx/.xlsm or .xls).
#include "shared/value.h"

#include <QString>

#include <memory>
#include <vector>

class Utf8Row;

class ExcelSheetReader {
public:
    virtual ~ExcelSheetReader() = default;

    // The next row that holds at least one value, rows ascending (1-based). rCells gets exactly the
    // column count given at opening: empty values, numbers, date serials, flags, texts; an error cell
    // is the text kErrorCellText. False when the sheet has no more rows.
    virtual bool NextRow(int& rRowNum, std::vector<Value>& rCells) = 0;
    // The same row as the texts its cells show (what the program's text of each value is), columns
    // past 96 left out. Readers that hold UTF-8 override it to skip the values.
    virtual bool NextRowUtf8(int& rRowNum, Utf8Row& rCells);
    // The last row the file itself announces, 0 when it announces none (only a hint for progress).
    virtual int AnnouncedLastRow() const = 0;
    // Share of the sheet consumed so far, 0..1.
    virtual double ConsumedShare() const = 0;
};

namespace excel {

inline const QString kErrorCellText = QStringLiteral("???");
// The program error raised for a workbook that cannot be read or written.
constexpr int kWorkbookErrorNumber = 1004;

// Opens the first sheet of aFileName; the format is told by the file's first bytes, not its name.
// Raises the program error when the file cannot be read as a workbook.
std::unique_ptr<ExcelSheetReader> OpenSheetReader(const QString& aFileName, int aColsCount);

// A date serial of the program (days since 30.12.1899) from a spreadsheet's serial, which counts
// 29.02.1900 as a day and may count from 1904.
double DateFromSheetSerial(double serial, bool date1904);
// The spreadsheet serial of a date of the program (the inverse of the above, 1900 system).
double SheetSerialFromDate(double serial);

// Number formats (custom codes and built-in numbers) that show a date or a time.
bool IsDateFormatCode(const QString& code);
bool IsBuiltInDateFormat(int id);

[[noreturn]] void RaiseReadError(const QString& fileName, const QString& reason);
// A read of the workbook the system refused (aErrno): told as that, a failure the user can mend,
// never as a file that is no workbook.
[[noreturn]] void RaiseRefusedRead(const QString& fileName, int aErrno);

}  // namespace excel
