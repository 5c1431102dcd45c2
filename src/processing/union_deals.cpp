// Joining equal deal subjects: rows equal in all cells but the quantity, the total and the deal
// date become their first row, which takes the sums and the date by the chosen rule.
//
// One ordered walk reads the rows and merges in memory; only after it the kept rows and the
// deletion are written, in one batch, so a failure on the way leaves the table as it was.
#include "processing/data_processor.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/row_block_reader.h"
#include "data/document/utf8_row.h"
#include "data/engine/db_engine.h"
#include "data/engine/working_database.h"
#include "data/taxpayer/org_data.h"
#include "processing/cell_view.h"
#include "processing/exact_decimal.h"
#include "processing/row_key_map.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"

#include <QByteArray>
#include <QCoreApplication>

namespace {

const QString kModule = QStringLiteral("DataProcessor");
const QString kCaption = QStringLiteral("Объединение одинаковых предметов сделок");
constexpr int kQuantityCol = 55;
constexpr int kPriceCol = 56;
constexpr int kTotalCol = 57;
constexpr int kDateCol = 58;
constexpr int kLastKeyCol = 91;
constexpr int kProgressStep = 128;
constexpr double kPassShare = 0.8;

// The comparison key: every cell of 1-54, 56 and 59-91 as stored, letters folded, each behind the
// separator no cell text holds.
void BuildKey(const Utf8Row& aRow, std::string& rKey) {
    rKey.assign(1, '\x02');
    for (int c = 1; c <= kLastKeyCol; ++c) {
        if (c == kQuantityCol || c == kTotalCol || c == kDateCol) continue;
        rKey.push_back('\x01');
        cellView::AppendFoldedKey(cellView::AsRead(aRow.Cell(c)), rKey);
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

// The writes after the pass as one transaction, committed also when left by an error.
class WriteBatch {
public:
    explicit WriteBatch(RawTable& t) : m_t(t), m_level(t.BeginBatch()) {}
    ~WriteBatch() {
        try {
            m_t.EndBatch(m_level);
        } catch (...) {
        }
    }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

private:
    RawTable& m_t;
    int m_level;
};

}  // namespace

// What a kept row of the union holds while the pass runs.
struct DataProcessor::UnionValues {
    ExactDecimal Quantity;
    ExactDecimal Total;
    bool HasDate = false;
    double Date = 0;  // serial
};

struct DataProcessor::UnionKept {
    int32_t Row = 0;
    UnionValues Values;
    std::string Price;  // column 56 as stored, written back unchanged beside the sums
    bool Merged = false;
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
    store.ClearAllArrors();
    store.LockNotifications = true;
    int32_t joined = 0, errors = 0;
    try {
        VM_STEP(140);
        QByteArray deleteFlags(n + 1, '\0');
        std::vector<UnionKept> kept;
        RowKeyMap keys;
        {
            // Every finding of the run is written in one transaction.
            dbe::Transaction findings(mxUtils::WDB().SecondDataBase());
            RowBlockReader reader(*Table, 1, n, kProgressStep, &DataProcessor::MakeRowValues);
            std::string key;
            int32_t processed = 0;
            while (const RowBlockReader::Block* block = reader.Next()) {
                for (int i = 0; i < block->Count; ++i) {
                    const int32_t r = block->FirstRow + i;
                    const Utf8Row& row = block->Rows[size_t(i)];
                    HoldRowCells(r, &row, &block->Prepared[size_t(i)]);
                    UnionValues values;
                    if (!CheckRowForDealsUnion(r, values)) {
                        ++errors;
                    } else {
                        BuildKey(row, key);
                        const int32_t at = keys.FindOrAdd(key, int32_t(kept.size()));
                        if (at >= 0) {
                            MergeRowForDealsUnion(values, kept[size_t(at)].Values);
                            kept[size_t(at)].Merged = true;
                            deleteFlags[r] = 1;
                            ++joined;
                        } else {
                            kept.push_back({r, std::move(values), std::string(row.Cell(kPriceCol)), false});
                        }
                    }
                    if (++processed % kProgressStep == 0) {
                        // Progress handlers may reach the table: the reader lets it be first.
                        reader.Quiesce();
                        emit OnProgressChange(double(processed) * kPassShare / double(n));
                    }
                }
            }
            HoldRowCells(0, nullptr);
            findings.Commit();
        }
        Table->EndRowWalk();
        keys.Clear();
        VM_STEP(150);
        emit OnProgressChange(kPassShare);
        if (joined > 0) {
            WriteBatch batch(*Table);
            QString cells[4];
            for (const UnionKept& k : kept) {
                if (!k.Merged) continue;
                cells[0] = k.Values.Quantity.ToText();
                cells[1] = QString::fromUtf8(k.Price.data(), qsizetype(k.Price.size()));
                cells[2] = k.Values.Total.ToText();
                cells[3] = k.Values.HasDate ? mZvCommonCalc::DateToString(Value::date(k.Values.Date)) : QString();
                Table->SetCells(k.Row, kQuantityCol, cells, 4);
            }
            VM_STEP(160);
            Table->DeleteRowsByFlags(deleteFlags);
        }
    } catch (...) {
        HoldRowCells(0, nullptr);
        Table->EndRowWalk();
        store.LockNotifications = false;
        throw;
    }
    VM_STEP(170);
    store.LockNotifications = false;
    QString text = joined > 0 ? mxUtils::DeclineNumber_Lines(joined) + QStringLiteral(" объединено с другими строками.")
                              : QStringLiteral("Строки, пригодные для объединения, не найдены.");
    text += QStringLiteral("\r\n");
    if (errors > 0)
        text += QStringLiteral("В ") + mxUtils::DeclineNumber(errors, QStringLiteral("строке"), QStringLiteral("строках"),
                                                              QStringLiteral("строках")) +
                QStringLiteral(" найдены ошибки, препятствующие объединению. Ошибочные строки помечены красным. Они не "
                               "участвовали в объединении.");
    else
        text += QStringLiteral("Ошибки, препятствующие объединению, отсутствуют.");
    VM_STEP(180);
    emit OnProgressStop();
    emit OnRefresh();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    mZvCommonCalc::ShowInformation(text, kCaption);
    VM_PROC_END(kModule, QStringLiteral("UnionDeals"))
}

bool DataProcessor::CheckRowForDealsUnion(int32_t aRowNum, UnionValues& rValues) {
    VM_PROC_BEGIN
    VM_STEP(100);
    fCurrRow = aRowNum;
    bool ok = true, cellOk = false;
    QString message;
    double number = 0;
    fCurrCol = kQuantityCol;
    ParseIntegerCell(cellOk, message, true, 0, number);
    if (cellOk)
        rValues.Quantity = ExactOf(ValueUtf8(kQuantityCol), number);
    else
        LogCellError(message);
    ok = ok && cellOk;
    VM_STEP(110);
    fCurrCol = kTotalCol;
    ParseNumberCell(cellOk, message, true, 0, number);
    if (cellOk)
        rValues.Total = ExactOf(ValueUtf8(kTotalCol), number);
    else
        LogCellError(message);
    ok = ok && cellOk;
    VM_STEP(120);
    fCurrCol = kDateCol;
    Value date;
    ParseDateCell(cellOk, message, false, date);
    if (cellOk) {
        rValues.HasDate = true;
        rValues.Date = date.number();
    }
    else
        LogCellError(message);
    ok = ok && cellOk;
    VM_STEP(130);
    if (!ok) LogRowError(QStringLiteral("Строка не может участвовать в объединении ввиду наличия ошибок."));
    return ok;
    VM_PROC_END(kModule, QStringLiteral("CheckRowForDealsUnion"))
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
    VM_PROC_END(kModule, QStringLiteral("MergeRowForDealsUnion"))
}
