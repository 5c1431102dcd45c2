/*
 * ОКПД2 codes in column 39 become six digits without points. TruncateColumn reads each row, writes
 * only cells whose text changes, and commits the whole pass as one TableWriteBatch.
 */
#include "processing/okpd2_truncation.h"

#include "data/document/raw_table.h"
#include "data/document/table_batch.h"

namespace okpd2 {

QString TruncatedCode(const QString& aStored) {
    const QString trimmed = aStored.trimmed();
    // A blank or lone "-" comes back as stored, surrounding blanks included.
    if (trimmed.isEmpty() || trimmed == QLatin1String("-")) return aStored;
    QString code = aStored;
    code.remove(QLatin1Char('.'));
    return (code.trimmed() + QStringLiteral("000000")).left(6);
}

void TruncateColumn(RawTable& aTable, const std::function<void(double)>& aProgress) {
    const int rows = aTable.RowsCount();
    TableWriteBatch batch(aTable);
    for (int r = 1; r <= rows; ++r) {
        const QString stored = aTable.GetCell(r, kColumn);
        if (!stored.isEmpty()) {
            const QString code = TruncatedCode(stored);
            if (code != stored) aTable.SetCell(r, kColumn, code);
        }
        // rows is at least 1 inside the loop, so the share never divides by zero.
        if (aProgress && (r % 128 == 0 || r == rows)) aProgress(double(r) / rows);
    }
    batch.Commit();
}

}  // namespace okpd2
