/*
 * Writes a generated table to CSV with the deal columns 1..35 overwritten so that rows fall into
 * blocks of one deal: each block copies its first row's columns, and every other column stays as
 * generated.
 */
#include "explorer_table.h"

#include "table_generator.h"

#include "data/files/csv_adapter.h"

#include <array>

namespace benchgen {

bool WriteDealsTableCsv(const QString& aPath, int aRows, int aFirstDealRows, int aDealRows, quint32 aSeed,
                        QString* rError) {
    TableGenerator gen(aSeed);
    AdapterForCsv csv;
    if (!csv.OpenFileForWriting(aPath, RawRow::kColsCount)) {
        if (rError) *rError = mxGlobals::LastAdapterError();
        return false;
    }
    constexpr int kDealColumns = 35;
    std::array<QString, kDealColumns + 1> deal;
    RawRow row;
    for (int r = 0; r < aRows; ++r) {
        gen.NextRow(row);
        // A block starts at row 0, then at aFirstDealRows, aFirstDealRows + aDealRows and so on;
        // with 10 and 5, rows 0, 10, 15 and 20 start blocks and rows 1..9 copy row 0.
        const bool starts = r == 0 || (r >= aFirstDealRows && (r - aFirstDealRows) % aDealRows == 0);
        for (int c = 1; c <= kDealColumns; ++c) {
            if (starts) deal[size_t(c)] = row.Cell(c);
            else row.SetCell(c, deal[size_t(c)]);
        }
        csv.StartNewRow();
        for (int c = 1; c <= RawRow::kColsCount; ++c) csv.WriteCell(Value(row.Cell(c)));
    }
    if (!csv.CommitFile()) {
        if (rError) *rError = mxGlobals::LastAdapterError();
        return false;
    }
    return true;
}

}  // namespace benchgen
