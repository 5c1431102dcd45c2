// Filling columns by rules: in every row where all the conditions hold, the operations' columns take
// their values. One pass over the rows in one transaction: the conditions' cells of every row are read
// once, ahead on the reader's thread, and the rows that match are written at the end in one statement.
#include "processing/data_processor.h"

#include "data/document/column_oper_vocabulary.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/row_block_reader.h"
#include "data/document/table_batch.h"
#include "data/document/utf8_row.h"
#include "processing/cell_view.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"
#include "shared/program_error.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

const QString kModule = QStringLiteral("DataProcessor");
// Progress is told after every row whose number is a multiple of this.
constexpr int32_t kStep = 128;

bool ReadNumber(const QString& aText, double& rNumber) {
    bool ok = false;
    rNumber = mErrorHandling::TryToDoubleAnySeparator(Value(aText), 0, ok);
    return ok;
}

bool ReadDate(const QString& aText, double& rSerial) {
    const Value date = mZvCommonCalc::GetDateOrZero(Value(aText));
    if (mZvCommonCalc::IsEmptyDate(date)) return false;
    rSerial = date.number();
    return true;
}

// -1, 0 or 1 as the difference of two numbers lies below, at or above the tolerance 0.001. A
// difference that is 0.001 but for the doubles' own rounding (1000,001 against 1000) counts as
// exactly 0.001, as it does for small numbers.
int CompareWithTolerance(double a, double b) {
    constexpr double kTolerance = 0.001;
    const double diff = std::fabs(a - b);
    const double slack = 8 * DBL_EPSILON * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
    if (std::fabs(diff - kTolerance) <= slack) return 0;
    return diff < kTolerance ? -1 : 1;
}

bool Compare(int32_t aCode, double aCell, double aValue) {
    switch (aCode) {
    case kCondLess: return aCell < aValue;
    case kCondLessOrEqual: return aCell <= aValue;
    case kCondGreater: return aCell > aValue;
    default: return aCell >= aValue;
    }
}

bool IsOrderCondition(int32_t aCode) { return aCode >= kCondLess && aCode <= kCondGreaterOrEqual; }

// Whether one prepared condition holds for the cell text as stored.
bool Holds(const TColOperItem& c, int32_t aKind, const QString& aCell) {
    double cell = 0;
    switch (c.Condition) {
    case kCondEqual: return aCell == c.StrValue;
    case kCondNotEqual: return aCell != c.StrValue;
    case kCondContains: return c.StrValue.isEmpty() ? !aCell.isEmpty() : aCell.contains(c.StrValue);
    case kCondStartsWith: return c.StrValue.isEmpty() || aCell.startsWith(c.StrValue);
    case kCondEndsWith: return c.StrValue.isEmpty() || aCell.endsWith(c.StrValue);
    case kCondLess:
    case kCondLessOrEqual:
    case kCondGreater:
    case kCondGreaterOrEqual:
        if (aKind == mxBigData::kColOperNumber) return ReadNumber(aCell, cell) && Compare(c.Condition, cell, c.NumValue);
        if (aKind == mxBigData::kColOperDate) return ReadDate(aCell, cell) && Compare(c.Condition, cell, c.DateValue);
        return true;
    case kCondNumEqual: return ReadNumber(aCell, cell) && CompareWithTolerance(cell, c.NumValue) < 0;
    case kCondNumNotEqual: return ReadNumber(aCell, cell) && CompareWithTolerance(cell, c.NumValue) > 0;
    case kCondDateEqual: return ReadDate(aCell, cell) && cell == c.DateValue;
    case kCondDateNotEqual: return ReadDate(aCell, cell) && cell != c.DateValue;
    case kCondEmpty: return aCell.isEmpty();
    case kCondNotEmpty: return !aCell.isEmpty();
    default: return true;
    }
}


}  // namespace

void DataProcessor::GroupSearchAndReplace(TColOperItems& aConds, const TColOperItems& aOpers) {
    VM_PROC_BEGIN
    VM_STEP(100);
    emit OnProgressStart(QStringLiteral("Групповое заполнение колонок..."));
    emit OnProgressChange(0);
    VM_STEP(110);
    PrepareCondsForGroupSR(aConds);
    VM_STEP(120);
    // The errors no longer describe the rows; no check follows.
    Table->errStorage()->ClearAllArrors();
    VM_STEP(130);
    const int32_t n = Table->RowsCount();
    TableBatch batch(*Table);
    // Every row is matched first, then the matches are written in one statement. A row's match
    // reads only its own cells and the writes touch only the matched rows' cells, so this is the
    // row-by-row result.
    std::vector<int> cols;
    for (const TColOperItem& c : aConds)
        if (c.Column >= 1 && c.Column <= Table->ColsCount() && std::find(cols.begin(), cols.end(), c.Column) == cols.end())
            cols.push_back(c.Column);
    std::vector<int32_t> matched;
    if (cols.empty()) {
        // No condition reads a cell: every row matches.
        for (int32_t r = 1; r <= n; ++r) {
            matched.push_back(r);
            if (r % kStep == 0) emit OnProgressChange(double(r) / double(n));
        }
    } else {
        RowBlockReader reader(*Table, 1, n, 8 * kStep, nullptr, cols);
        while (const RowBlockReader::Block* block = reader.Next()) {
            for (int i = 0; i < block->Count; ++i) {
                const int32_t r = block->FirstRow + i;
                if (IsRowMatchesForGroupSR(block->Rows[size_t(i)], aConds)) matched.push_back(r);
                if (r % kStep == 0) {
                    // Progress handlers may reach the table: the reader stops where it is.
                    const ReaderPause pause(reader);
                    emit OnProgressChange(double(r) / double(n));
                }
            }
        }
    }
    Table->EndRowWalk();
    PerformGroupSRInRow(matched, aOpers);
    VM_STEP(140);
    batch.Commit();
    VM_STEP(150);
    emit OnProgressStop();
    VM_PROC_END(kModule, QStringLiteral("GroupSearchAndReplace"))
}

void DataProcessor::PrepareCondsForGroupSR(TColOperItems& aConds) {
    VM_PROC_BEGIN
    VM_STEP(100);
    for (TColOperItem& c : aConds) {
        const int32_t kind = mxBigData::GetColOperItemType(c.Column);
        const bool number = kind == mxBigData::kColOperNumber;
        if (!number && kind != mxBigData::kColOperDate) {
            // A "less/greater" condition has nothing to compare in a text column.
            if (c.Column != 0 && IsOrderCondition(c.Condition))
                mErrorHandling::Raise(
                    5, QString(),
                    QStringLiteral("Для колонки \"%1\" условие сравнения \"больше/меньше\" не применимо.")
                        .arg(mxBigData::GetColOperItemDescr(c.Column)));
            continue;
        }
        const bool empty = c.StrValue.isEmpty();
        double v = 0;
        const bool reads = !empty && (number ? ReadNumber(c.StrValue, v) : ReadDate(c.StrValue, v));
        if (number)
            c.NumValue = reads ? v : 0;
        else
            c.DateValue = reads ? v : 0;
        if (c.Condition == kCondEqual || c.Condition == kCondNotEqual) {
            const bool equal = c.Condition == kCondEqual;
            if (empty)
                c.Condition = equal ? kCondEmpty : kCondNotEmpty;
            else if (reads)
                c.Condition = number ? (equal ? kCondNumEqual : kCondNumNotEqual)
                                     : (equal ? kCondDateEqual : kCondDateNotEqual);
        } else if (IsOrderCondition(c.Condition) && !reads) {
            // Never "always holds": a comparison with nothing would fill every row.
            mErrorHandling::Raise(
                5, QString(),
                QStringLiteral("Для колонки \"%1\" %2")
                    .arg(mxBigData::GetColOperItemDescr(c.Column),
                         number ? QStringLiteral("указано нечисловое или пустое значение.")
                                : QStringLiteral("указанное значение -- пустое или не является датой.")));
        }
    }
    VM_PROC_END(kModule, QStringLiteral("PrepareCondsForGroupSR"))
}

bool DataProcessor::IsRowMatchesForGroupSR(const Utf8Row& aRow, const TColOperItems& aConds) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The cells as stored: not trimmed, and "-" is a text like any other.
    for (const TColOperItem& c : aConds) {
        if (c.Column == 0) continue;
        const std::string_view cell = c.Column >= 1 && c.Column <= Utf8Row::kColsCount ? aRow.Cell(c.Column)
                                                                                       : std::string_view();
        cellView::AssignTo(fGroupSRCell, cell);
        if (!Holds(c, mxBigData::GetColOperItemType(c.Column), fGroupSRCell)) return false;
    }
    return true;
    VM_PROC_END(kModule, QStringLiteral("IsRowMatchesForGroupSR"))
}

void DataProcessor::PerformGroupSRInRow(const std::vector<int32_t>& aRowNums, const TColOperItems& aOpers) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aRowNums.empty()) return;
    // Every matched row takes the same values; of two operations on one column the later wins.
    fGroupSRCols.clear();
    fGroupSRCells.clear();
    for (const TColOperItem& o : aOpers) {
        if (o.Column < 1 || o.Column > Table->ColsCount()) continue;
        const qsizetype at = fGroupSRCols.indexOf(o.Column);
        if (at >= 0) {
            fGroupSRCells[at] = o.StrValue;
        } else {
            fGroupSRCols.append(o.Column);
            fGroupSRCells.append(o.StrValue);
        }
    }
    VM_STEP(110);
    // One set of values for every row: the store reads them from memory in one statement.
    const std::vector<int32_t> sameValues(aRowNums.size(), 0);
    Table->SetCellsOfRows(aRowNums.data(), sameValues.data(), int(aRowNums.size()), fGroupSRCols.constData(),
                          fGroupSRCells.constData(), int(fGroupSRCols.size()));
    VM_PROC_END(kModule, QStringLiteral("PerformGroupSRInRow"))
}
