// Joining equal deal subjects: rows equal in all cells but the quantity, the total and the deal
// date become their first row, which takes the sums and the date by the chosen rule.
//
// One ordered walk reads the rows and merges in memory; only after it the kept rows and the
// deletion are written, in one batch that lasts whole or not at all, so a failure on the way or in
// the writes leaves the table and its errors as they were.
#include "processing/data_processor.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/document/row_block_reader.h"
#include "data/document/utf8_row.h"
#include "data/taxpayer/org_data.h"
#include "processing/cell_view.h"
#include "processing/coded_cells.h"
#include "processing/exact_decimal.h"
#include "processing/row_key_map.h"
#include "processing/running_sum.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"

#include <QByteArray>

#include <array>
#include <cstring>
#include <deque>

namespace {

const QString kUnionDealsModule = QStringLiteral("DataProcessor");
const QString kCaption = QStringLiteral("Объединение одинаковых предметов сделок");
constexpr int kQuantityCol = 55;
constexpr int kTotalCol = 57;
constexpr int kDateCol = 58;
constexpr int kLastKeyCol = 91;
constexpr int kUnionProgressStep = 128;
constexpr int kUnionBlockRows = 8 * kUnionProgressStep;
constexpr double kPassShare = 0.8;

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// How many digits (at most 15) stand at aAt; 0 for none or too many.
size_t DigitRun(std::string_view v, size_t& rAt) {
    const size_t from = rAt;
    while (rAt < v.size() && IsDigitChar(v[rAt])) ++rAt;
    const size_t n = rAt - from;
    return n <= 15 ? n : 0;
}

// "-?D{1,15}" and, with aFraction, "-?D{1,15}([.,]D{1,15})?": forms the silent parsers accept as
// they stand, so they are read without them (the parsers make a text and a double of each).
bool IsPlainNumber(std::string_view v, bool aFraction) {
    size_t at = !v.empty() && v[0] == '-' ? 1 : 0;
    if (DigitRun(v, at) == 0) return false;
    if (at == v.size()) return true;
    if (!aFraction || (v[at] != ',' && v[at] != '.')) return false;
    ++at;
    return DigitRun(v, at) > 0 && at == v.size();
}

// "DD.MM.YYYY" of a year from 1900 on: its serial. False leaves the text to the date parser.
bool ReadPlainDate(std::string_view v, double& rSerial) {
    if (v.size() != 10 || v[2] != '.' || v[5] != '.') return false;
    int parts[3] = {0, 0, 0};
    const size_t starts[3] = {0, 3, 6}, lengths[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p)
        for (size_t k = 0; k < lengths[p]; ++k) {
            const char c = v[starts[p] + k];
            if (!IsDigitChar(c)) return false;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    return parts[2] >= 1900 && mZvCommonCalc::MakeDateSerial(parts[2], parts[1], parts[0], rSerial);
}

// The key's columns in order, each with whether it is coded: asked once, not for every cell.
struct KeyCol {
    int col;
    bool coded;
};
constexpr size_t kKeyColsCount = kLastKeyCol - 3;
const std::array<KeyCol, kKeyColsCount> kKeyCols = [] {
    std::array<KeyCol, kKeyColsCount> a{};
    size_t n = 0;
    for (int c = 1; c <= kLastKeyCol; ++c)
        if (c != kQuantityCol && c != kTotalCol && c != kDateCol) a[n++] = {c, codedCells::IsCoded(c)};
    return a;
}();

// The comparison key: every cell of 1-54, 56 and 59-91 as stored, letters folded, each behind its
// length (7 bits a byte, the high bit telling that more follow), so that no text of one cell can
// pass for a part of another's. A coded cell goes in as the check reads it ("1" for "01"), since
// the check and the export take such rows for one subject; rDigits is room for that reading.
void BuildKey(const Utf8Row& aRow, std::string& rKey, std::string& rDigits) {
    rKey.clear();
    for (const KeyCol& k : kKeyCols) {
        std::string_view cell = aRow.Cell(k.col);
        const size_t at = rKey.size();
        rKey.push_back('\0');
        if (cell.empty()) continue;
        if (k.coded) {
            cell = cellView::ReadAsValue(cell);
            if (codedCells::NumberText(cell, rDigits)) cell = rDigits;
        }
        cellView::AppendFoldedKey(cell, rKey);
        size_t length = rKey.size() - at - 1;
        if (length < 0x80) {
            rKey[at] = char(length);
            continue;
        }
        std::string lengthBytes;
        for (; length >= 0x80; length >>= 7) lengthBytes.push_back(char(0x80 | (length & 0x7f)));
        lengthBytes.push_back(char(length));
        rKey.replace(at, 1, lengthBytes);
    }
}

// An amount the silent parser accepted, taken exactly from its text (the parser's double is not).
ExactDecimal ExactOf(std::string_view aText, double aParsed) {
    ExactDecimal n;
    if (aText.empty() || ExactDecimal::Read(aText, n)) return n;
    // A form only the regional reader knows: its reading, which is exact for what it shows.
    const QString shown = mErrorHandling::ToStringOrDefault(Value(aParsed), QString());
    ExactDecimal::Read(shown.toStdString(), n);
    return n;
}

// A plain number text (IsPlainNumber) exactly.
void ReadExact(std::string_view aPlain, RunningSum& rSum) {
    if (rSum.ReadPlain(aPlain)) return;
    ExactDecimal n;
    ExactDecimal::Read(aPlain, n);
    rSum.Set(n);
}

}  // namespace

// What a kept row of the union holds while the pass runs.
struct DataProcessor::UnionValues {
    RunningSum Quantity;
    RunningSum Total;
    double Date = 0;  // serial
    bool HasDate = false;
};

struct DataProcessor::UnionKept {
    UnionValues Values;
    int32_t Row = 0;
    bool Merged = false;  // another row joined it
};

void DataProcessor::UnionDeals(int32_t aDateAlg) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!Table) return;
    const int32_t n = Table->RowsCount();
    if (n <= 1) return;
    VM_STEP(110);
    fUnionDateAlg = aDateAlg;
    fPeriodEndDate = Value();
    if (aDateAlg == 2) {
        const int32_t year = mxUtils::OrgData()->RepYear;
        double serial = 0;
        if (year == 0 || !mZvCommonCalc::MakeDateSerial(year, 12, 31, serial)) {
            mZvCommonCalc::ShowWarning(
                QStringLiteral("Не заполнен отчетный период. Воспользуйтесь меню \"Правка\"/\"Титульный лист...\"."),
                QStringLiteral("Ошибка"));
            return;
        }
        fPeriodEndDate = Value::date(serial);
    }
    VM_STEP(120);
    emit OnProgressStart(QStringLiteral("Объединение одинаковых предметов сделок..."));
    emit OnProgressChange(0);
    VM_STEP(130);
    ErrStorage& store = *Table->errStorage();
    // The run is one step: the errors cleared, the rows refused, the joined rows and the deletions
    // last together or not at all. The deletion joins this step, so no page is kept twice.
    TableWriteBatch step(*Table);
    store.ClearAllArrors();
    store.LockNotifications = true;
    int32_t joined = 0, errors = 0;
    try {
        VM_STEP(140);
        QByteArray deleteFlags(n + 1, '\0');
        // A deque grows without moving what it holds: no second copy of the kept rows at a time.
        std::deque<UnionKept> kept;
        RowKeyMap keys;
        keys.Reserve(size_t(n));
        {
            // Long blocks: reading sets the pace of the pass, and every hand-over of a block costs a
            // wake-up. The pass writes no row until it ends, so two readers aside share the reading.
            RowBlockReader reader(*Table, 1, n, kUnionBlockRows, nullptr, {}, true);
            std::string key, digits;
            int32_t processed = 0;
            while (const RowBlockReader::Block* block = reader.Next()) {
                for (int i = 0; i < block->Count; ++i) {
                    const int32_t r = block->FirstRow + i;
                    const Utf8Row& row = block->Rows[size_t(i)];
                    UnionValues values;
                    if (!CheckRowForDealsUnion(r, row, values)) {
                        ++errors;
                    } else {
                        BuildKey(row, key, digits);
                        const int32_t at = keys.FindOrAdd(key, int32_t(kept.size()));
                        if (at >= 0) {
                            MergeRowForDealsUnion(values, kept[size_t(at)].Values);
                            kept[size_t(at)].Merged = true;
                            deleteFlags[r] = 1;
                            ++joined;
                        } else {
                            kept.push_back({std::move(values), r, false});
                        }
                    }
                    if (++processed % kUnionProgressStep == 0) {
                        // Progress handlers may reach the table: the reader stops where it is.
                        const ReaderPause pause(reader);
                        emit OnProgressChange(double(processed) * kPassShare / double(n));
                    }
                }
            }
            HoldRowCells(0, nullptr);
        }
        Table->EndRowWalk();
        keys.Clear();
        VM_STEP(150);
        emit OnProgressChange(kPassShare);
        if (joined > 0) {
            const int cols[3] = {kQuantityCol, kTotalCol, kDateCol};
            std::vector<int> rows;
            std::vector<QString> cells;
            for (const UnionKept& k : kept) {
                if (!k.Merged) continue;
                rows.push_back(k.Row);
                cells.push_back(QString::fromStdString(k.Values.Quantity.ToText()));
                cells.push_back(QString::fromStdString(k.Values.Total.ToText()));
                cells.push_back(k.Values.HasDate ? mZvCommonCalc::DateToString(Value::date(k.Values.Date)) : QString());
            }
            std::deque<UnionKept>().swap(kept);  // the writes below take their own room
            std::vector<int32_t> own(rows.size());
            for (size_t i = 0; i < own.size(); ++i) own[i] = int32_t(i);
            Table->SetCellsOfRows(rows.data(), own.data(), int(rows.size()), cols, cells.data(), 3);
            VM_STEP(160);
            Table->DeleteRowsByFlags(deleteFlags);
        }
        VM_STEP(165);
        step.Commit();
    } catch (...) {
        LeaveRowPass();
        throw;
    }
    VM_STEP(170);
    store.LockNotifications = false;
    QString text = joined > 0 ? mxUtils::DeclineNumber_Lines(joined) + QStringLiteral(" объединено с другими строками.")
                              : QStringLiteral("Строки, пригодные для объединения, не найдены.");
    text += QStringLiteral("\r\n");
    if (errors > 0)
        text += InRowsPhrase(errors) +
                QStringLiteral(" найдены ошибки, препятствующие объединению. Ошибочные строки помечены красным. Они не "
                               "участвовали в объединении.");
    else
        text += QStringLiteral("Ошибки, препятствующие объединению, отсутствуют.");
    VM_STEP(180);
    ShowBulkResult(text, kCaption);
    VM_PROC_END(kUnionDealsModule, QStringLiteral("UnionDeals"))
}

bool DataProcessor::CheckRowForDealsUnion(int32_t aRowNum, const Utf8Row& aCells, UnionValues& rValues) {
    VM_PROC_BEGIN
    VM_STEP(100);
    fCurrRow = aRowNum;
    {
        // Nearly every row holds the three in forms read straight from its cells, without the
        // parsers and without the values of the row's other cells.
        const std::string_view quantity = cellView::ReadAsValue(aCells.Cell(kQuantityCol));
        const std::string_view total = cellView::ReadAsValue(aCells.Cell(kTotalCol));
        if (IsPlainNumber(quantity, false) && IsPlainNumber(total, true) &&
            ReadPlainDate(cellView::ReadAsValue(aCells.Cell(kDateCol)), rValues.Date)) {
            ReadExact(quantity, rValues.Quantity);
            ReadExact(total, rValues.Total);
            rValues.HasDate = true;
            return true;
        }
    }
    HoldRowCells(aRowNum, &aCells);
    bool ok = true, cellOk = false;
    QString message;
    double number = 0;
    fCurrCol = kQuantityCol;
    std::string_view v = ValueUtf8(fCurrCol);
    if (IsPlainNumber(v, false)) {
        ReadExact(v, rValues.Quantity);
    } else {
        ParseIntegerCell(cellOk, message, true, 0, number);
        if (cellOk)
            rValues.Quantity.Set(ExactOf(ValueUtf8(fCurrCol), number));
        else
            LogCellError(message);
        ok = ok && cellOk;
    }
    VM_STEP(110);
    fCurrCol = kTotalCol;
    v = ValueUtf8(fCurrCol);
    if (IsPlainNumber(v, true)) {
        ReadExact(v, rValues.Total);
    } else {
        ParseNumberCell(cellOk, message, true, 0, number);
        if (cellOk)
            rValues.Total.Set(ExactOf(ValueUtf8(fCurrCol), number));
        else
            LogCellError(message);
        ok = ok && cellOk;
    }
    VM_STEP(120);
    fCurrCol = kDateCol;
    if (ReadPlainDate(ValueUtf8(fCurrCol), rValues.Date)) {
        rValues.HasDate = true;
    } else {
        Value date;
        ParseDateCell(cellOk, message, false, date);
        if (cellOk) {
            rValues.HasDate = true;
            rValues.Date = date.number();
        } else {
            LogCellError(message);
        }
        ok = ok && cellOk;
    }
    VM_STEP(130);
    if (!ok) LogRowError(QStringLiteral("Строка не может участвовать в объединении ввиду наличия ошибок."));
    return ok;
    VM_PROC_END(kUnionDealsModule, QStringLiteral("CheckRowForDealsUnion"))
}

void DataProcessor::MergeRowForDealsUnion(const UnionValues& aSource, UnionValues& rKept) {
    VM_PROC_BEGIN
    rKept.Quantity.Add(aSource.Quantity);
    rKept.Total.Add(aSource.Total);
    switch (fUnionDateAlg) {
    case 1:
        if (aSource.HasDate && (!rKept.HasDate || aSource.Date > rKept.Date)) {
            rKept.HasDate = true;
            rKept.Date = aSource.Date;
        }
        break;
    case 2:
        rKept.HasDate = true;
        rKept.Date = fPeriodEndDate.number();
        break;
    default: break;
    }
    VM_PROC_END(kUnionDealsModule, QStringLiteral("MergeRowForDealsUnion"))
}
