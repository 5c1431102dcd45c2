#pragma once
// The row-by-row interface through which the document reads and writes table files.
#include "shared/value.h"

#include <QString>

class RawRow;

class IFileAdapter {
public:
    enum ReadResult { RowRead = 0, NoMoreRows = 1, ReadFailed = 2 };

    virtual ~IFileAdapter() = default;
    virtual void CloseFile() = 0;
    // Ends writing and tells whether the file now holds everything written; on false the message is in
    // LastAdapterError() and a file that was there before is left as it was. Reading: the same as CloseFile.
    virtual bool CommitFile() {
        CloseFile();
        return true;
    }
    // Fills aRow (cleared first, CurrColNum set to 1). On ReadFailed the message is in LastAdapterError().
    virtual int ReadRow(RawRow& aRow) = 0;
    // Share of the file consumed, 0..1.
    virtual double ProgressRate() = 0;
    virtual void StartNewRow() = 0;
    virtual void WriteCell(const Value& aData) = 0;
};

namespace mxGlobals {
// Message of the last failure an adapter reported through its result; nothing clears it.
QString& LastAdapterError();
}  // namespace mxGlobals
