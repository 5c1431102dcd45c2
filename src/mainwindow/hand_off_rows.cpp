/*
 * Turns the rows of an entered deal and an edited row into document cells. FillDealRow lays one
 * subject row out over fixed columns and calls DealAmount for the amount column. AppendDeal builds
 * every row of the deal in memory first, then appends them to the table in one write batch.
 * WriteChangedCells compares two versions of a row and sends only the differing cells, in one
 * call. At bounds each pick, so a list shorter than its columns leaves those cells empty instead
 * of failing.
 */
#include "mainwindow/hand_off_rows.h"

#include "data/document/participant_columns.h"
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "processing/exact_decimal.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"

#include <cmath>
#include <vector>

namespace handoffrows {

namespace {

const QString kOrganisation = QStringLiteral("ЮЛ");
// Beyond this many whole digits no number of the program fits (the range of a double).
constexpr int kMaxWholeDigits = 309;
// Limit on the digits of either factor for the exact product; longer inputs take the double path
// further down.
constexpr int kMaxExactDigits = 1000;

// Any index outside the list, negative ones included, gives an empty string.
QString At(const QStringList& list, int index) { return index >= 0 && index < list.size() ? list[index] : QString(); }

}  // namespace

QString DealAmount(const QString& aQuantity, const QString& aPrice) {
    ExactDecimal quantity, price;
    if (!ExactDecimal::ReadAnySeparator(aQuantity, quantity) || !ExactDecimal::ReadAnySeparator(aPrice, price))
        return QString();
    if (quantity.DigitsCount() <= kMaxExactDigits && price.DigitsCount() <= kMaxExactDigits) {
        // Example: "2,5" and "3" give an exact 7.5, which rounds half up to 8, written as "8".
        const ExactDecimal amount = ExactDecimal::Product(quantity, price).RoundedHalfUp();
        return amount.WholeDigitsCount() > kMaxWholeDigits ? QString() : QString::fromStdString(amount.ToText());
    }
    // Digits beyond any sensible amount are left to the reading as a double.
    double q = 0, p = 0;
    // Both texts are read again as doubles; either one failing gives an empty amount, just as on
    // the exact path.
    if (!conv::ReadNumberAnySeparator(aQuantity, q) || !conv::ReadNumberAnySeparator(aPrice, p)) return QString();
    const double product = q * p;
    // An overflowing product (infinity) or NaN gives an empty amount instead of a number.
    if (!std::isfinite(product)) return QString();
    try {
        // Any exception from the rounding is turned into an empty amount rather than passed on.
        return QString::number(mZvCommonCalc::RoundHalfUp(product, 0), 'f', 0);
    } catch (...) {
        return QString();
    }
}

void FillDealRow(const DealEntry& aDeal, const DealEntryRow& aRow, RawRow& rRow) {
    // Clearing first keeps the cells this row does not set empty, even when rRow held an earlier
    // row.
    rRow.Clear();
    for (int c = 1; c <= 35; ++c) rRow.SetCell(c, At(aDeal.deal, c - 1));
    if (const auto& s = aRow.subject) {
        // Columns 36 and 37 take the subject's elements 1 and 0, in that swapped order.
        rRow.SetCell(36, At(*s, 1));
        rRow.SetCell(37, At(*s, 0));
        // Columns 38 to 40 take elements 2 to 4.
        for (int c = 38; c <= 40; ++c) rRow.SetCell(c, At(*s, c - 36));
        // Column 54 takes the subject's last element, whatever the pick's length; an empty pick
        // leaves it empty.
        rRow.SetCell(54, s->isEmpty() ? QString() : s->last());
    }
    // texts is indexed from partCols::kNumber, so its element 0 goes to that column, up to column
    // 43.
    for (int c = partCols::kNumber; c <= 43; ++c) rRow.SetCell(c, aRow.texts[c - partCols::kNumber]);
    if (const auto& t = aRow.territory)
        for (int c = 44; c <= 53; ++c) rRow.SetCell(c, At(*t, c - 44));
    rRow.SetCell(55, aRow.quantity);
    rRow.SetCell(56, aRow.price);
    rRow.SetCell(57, DealAmount(aRow.quantity, aRow.price));
    rRow.SetCell(58, aRow.date);
    if (const auto& p = aRow.participant) {
        // Element 0 of the participant pick holds its kind; the fields start at element 1, so
        // column kOrgFirst (or kPersonFirst) reads element 1.
        if (At(*p, 0) == kOrganisation) {
            for (int c = partCols::kOrgFirst; c <= partCols::kOrgLast; ++c)
                rRow.SetCell(c, At(*p, c - partCols::kOrgFirst + 1));
        } else {
            for (int c = partCols::kPersonFirst; c <= partCols::kPersonLast; ++c)
                rRow.SetCell(c, At(*p, c - partCols::kPersonFirst + 1));
        }
    }
}

int AppendDeal(RawTable& rTable, const DealEntry& aDeal) {
    // Every row is filled before the table is touched, so nothing is written if filling a row
    // fails.
    std::vector<RawRow> rows;
    for (const DealEntryRow& it : aDeal.rows) {
        if (it.deleted) continue;
        rows.emplace_back();
        FillDealRow(aDeal, it, rows.back());
    }
    // No rows left (none given, or all deleted): nothing is appended and no batch is opened.
    if (rows.empty()) return 0;
    // Rows are numbered from 1, so the first new row comes right after the last existing one.
    const int first = rTable.RowsCount() + 1;
    const int count = int(rows.size());
    // The deal comes whole or not at all: a failure leaves the table as it was.
    TableWriteBatch batch(rTable);
    rTable.AddNewLines(count);
    for (int i = 0; i < count; ++i) rTable.SetRow(first + i, rows[size_t(i)]);
    batch.Commit();
    return count;
}

int WriteChangedCells(RawTable& rTable, int aRow, const RawRow& aBefore, const RawRow& aAfter) {
    std::vector<int> columns;
    QStringList values;
    for (int c = 1; c <= RawRow::kColsCount; ++c) {
        // Only columns whose text differs are collected, in ascending column order, each paired
        // with its new value.
        if (aBefore.Cell(c) == aAfter.Cell(c)) continue;
        columns.push_back(c);
        values << aAfter.Cell(c);
    }
    // One write for them all: a refused write leaves every cell of the row as it was.
    if (!columns.empty()) rTable.SetCellsAt(aRow, columns.data(), values.constData(), int(values.size()));
    // Zero when both rows agree in every column; then no write is made at all.
    return int(columns.size());
}

}  // namespace handoffrows
