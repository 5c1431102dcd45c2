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
#include <vector>

namespace {

const QString kColumnFillModule = QStringLiteral("DataProcessor");
// Progress is told after every row whose number is a multiple of this.
constexpr int32_t kStep = 128;

bool ReadNumber(const QString& aText, ExactDecimal& rNumber) { return ExactDecimal::ReadAnySeparator(aText, rNumber); }

bool ReadDate(const QString& aText, double& rSerial) {
    const Value date = mZvCommonCalc::GetDateOrZero(Value(aText));
    if (mZvCommonCalc::IsEmptyDate(date)) return false;
    rSerial = date.number();
    return true;
}

// Numbers are compared on their decimal digits: a double would blur the last of them from about
// 5.6e11 on, where amounts of 12 to 15 digits are common.
const ExactDecimal& Tolerance() {
    static const ExactDecimal tolerance = [] {
        ExactDecimal t;
        ExactDecimal::Read("0.001", t);
        return t;
    }();
    return tolerance;
}

// -1, 0 or 1 as two numbers lie less than, exactly or more than 0.001 apart.
int CompareWithTolerance(const ExactDecimal& a, const ExactDecimal& b) {
    return ExactDecimal::Compare(ExactDecimal::Distance(a, b), Tolerance());
}

int Order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Whether an order condition holds, given how the cell compares with the condition's value.
bool Compare(int32_t aCode, int aOrder) {
    switch (aCode) {
    case kCondLess: return aOrder < 0;
    case kCondLessOrEqual: return aOrder <= 0;
    case kCondGreater: return aOrder > 0;
    default: return aOrder >= 0;
    }
}

bool IsOrderCondition(int32_t aCode) { return aCode >= kCondLess && aCode <= kCondGreaterOrEqual; }

// Whether one prepared condition holds for the cell text as stored.
bool Holds(const TColOperItem& c, int32_t aKind, const QString& aCell) {
    ExactDecimal number;
    double date = 0;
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
        if (aKind == mxBigData::kColOperNumber)
            return ReadNumber(aCell, number) && Compare(c.Condition, ExactDecimal::Compare(number, c.ExactValue));
        if (aKind == mxBigData::kColOperDate)
            return ReadDate(aCell, date) && Compare(c.Condition, Order(date, c.DateValue));
        return true;
    case kCondNumEqual: return ReadNumber(aCell, number) && CompareWithTolerance(number, c.ExactValue) < 0;
    case kCondNumNotEqual: return ReadNumber(aCell, number) && CompareWithTolerance(number, c.ExactValue) > 0;
    case kCondDateEqual: return ReadDate(aCell, date) && date == c.DateValue;
    case kCondDateNotEqual: return ReadDate(aCell, date) && date != c.DateValue;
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
    // The errors no longer describe the rows; no check follows. They go with the writes, or stay
    // with the cells when the writes do not last.
    TableWriteBatch batch(*Table);
    Table->errStorage()->ClearAllArrors();
    VM_STEP(130);
    const int32_t n = Table->RowsCount();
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
    VM_PROC_END(kColumnFillModule, QStringLiteral("GroupSearchAndReplace"))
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
        ExactDecimal exact;
        const bool reads = !empty && (number ? ReadNumber(c.StrValue, exact) : ReadDate(c.StrValue, v));
        if (number) {
            c.ExactValue = reads ? exact : ExactDecimal();
            c.NumValue = reads ? mErrorHandling::ToDoubleAnySeparatorOrDefault(Value(c.StrValue), 0) : 0;
        } else {
            c.DateValue = reads ? v : 0;
        }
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
    VM_PROC_END(kColumnFillModule, QStringLiteral("PrepareCondsForGroupSR"))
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
    VM_PROC_END(kColumnFillModule, QStringLiteral("IsRowMatchesForGroupSR"))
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
    VM_PROC_END(kColumnFillModule, QStringLiteral("PerformGroupSRInRow"))
}
