#pragma once
// The row-by-row interface through which the document reads and writes table files.
#include "shared/value.h"

#include <QString>

#include <functional>
#include <string_view>
#include <vector>

class RawRow;
class Utf8Row;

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
    // The same row as UTF-8 bytes, for the bulk path of loads; adapters that hold the file's bytes
    // override it to skip the QString of every cell.
    virtual int ReadRowUtf8(Utf8Row& aRow);
    // Share of the file consumed, 0..1.
    virtual double ProgressRate() = 0;
    virtual void StartNewRow() = 0;
    virtual void WriteCell(const Value& aData) = 0;
    // A text cell given as UTF-8 bytes, for the bulk path of saves; the same as WriteCell of that text.
    virtual void WriteCellUtf8(std::string_view aUtf8);
    // Saving: the share of the whole save that CommitFile takes (0 when it is quick), and what
    // CommitFile calls with its own share done (0..1) while it works.
    virtual double CommitShare() const { return 0.0; }
    virtual void SetCommitProgress(std::function<void(double)>) {}
    // After a CommitFile that succeeded: what the file could not take as it was written, in words
    // for the user; empty when it holds everything.
    virtual QString CommitWarning() const { return QString(); }
};

namespace mxGlobals {
// Message of the last failure an adapter reported through its result; nothing clears it.
QString& LastAdapterError();
}  // namespace mxGlobals

namespace mxFileAdapters {

// A cell a save could not write as the table holds it, by table row and column (1-based).
struct CellPlace {
    int row;
    int col;
};
// How many cells a save's warning names; the rest are counted.
constexpr size_t kNamedCellPlaces = 10;
// "строка 2, кол. 5; строка 3, кол. 1 и ещё 3 ячейки": aCount cells, the first of them in aNamed.
QString CellPlacesText(const std::vector<CellPlace>& aNamed, qint64 aCount);

}  // namespace mxFileAdapters
