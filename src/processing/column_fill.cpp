// Filling columns by rules: in every row where all the conditions hold, the operations' columns take
// their values. One pass over the rows in one transaction; each row is read once (the document's row
// cache serves every condition of it) and only the rows that match are written.
#include "processing/data_processor.h"

#include "data/document/column_oper_vocabulary.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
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
    // Rows go in steps of 128: the step's rows are matched first, then its matches written. Rows
    // do not see each other's writes, so this is the row-by-row result; reads between writes would
    // each cost the store a fresh seek.
    std::vector<int32_t> matched;
    matched.reserve(kStep);
    for (int32_t first = 1; first <= n; first += kStep) {
        const int32_t last = std::min(n, first + kStep - 1);
        matched.clear();
        for (int32_t r = first; r <= last; ++r)
            if (IsRowMatchesForGroupSR(r, aConds)) matched.push_back(r);
        PerformGroupSRInRow(matched, aOpers);
        if (last % kStep == 0) emit OnProgressChange(double(last) / double(n));
    }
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

bool DataProcessor::IsRowMatchesForGroupSR(int32_t aRowNum, const TColOperItems& aConds) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The cells of all conditions from one read of the row, as stored: not trimmed, and "-" is a
    // text like any other.
    fGroupSRCols.clear();
    for (const TColOperItem& c : aConds)
        if (c.Column != 0) fGroupSRCols.append(c.Column);
    if (fGroupSRCols.isEmpty()) return true;
    fGroupSRCells.resize(fGroupSRCols.size());
    if (!Table->GetCells(aRowNum, fGroupSRCols.constData(), int(fGroupSRCols.size()), fGroupSRCells.data()))
        fGroupSRCells.fill(QString());
    VM_STEP(110);
    qsizetype k = 0;
    for (const TColOperItem& c : aConds) {
        if (c.Column == 0) continue;
        if (!Holds(c, mxBigData::GetColOperItemType(c.Column), fGroupSRCells.at(k++))) return false;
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
    Table->SetCellsInRows(aRowNums.data(), int(aRowNums.size()), fGroupSRCols.constData(), fGroupSRCells.constData(),
                          int(fGroupSRCols.size()));
    VM_PROC_END(kModule, QStringLiteral("PerformGroupSRInRow"))
}
