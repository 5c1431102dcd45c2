// Sums per deal: the amounts of columns 32-35 added over the rows of one deal number and written
// into each of them. Amounts are whole numbers (the row test wants digits only), added exactly and
// written as plain digits.
#include "processing/data_processor.h"

#include "data/document/column_catalog.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/document/row_block_reader.h"
#include "data/document/utf8_row.h"
#include "processing/cell_view.h"
#include "processing/exact_decimal.h"
#include "shared/common_calc.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"


#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const QString kSummByDealModule = QStringLiteral("DataProcessor");
const QString kTitle =
    QStringLiteral("Суммирование по графам 300, 301, 310, 311 по сделкам с одинаковым порядковым номером");
constexpr int kDealCol = 1;
constexpr int kFirstAmountCol = 32;
constexpr int kAmountCols = 4;
constexpr int kIncomeCol = 32;
constexpr int kExpensesCol = 34;
constexpr int kSumsProgressStep = 128;
// Long blocks: the reader sets the pace of the pass, and every hand-over of a block costs it a wake-up.
constexpr int kSumsBlockRows = 8 * kSumsProgressStep;

QString AmountText(const ExactDecimal& aAmount) { return QString::fromStdString(aAmount.ToText()); }

// An amount the row test accepted: digits only, or empty for 0.
ExactDecimal AmountOf(std::string_view aDigits) {
    ExactDecimal a;
    if (!aDigits.empty()) ExactDecimal::Read(aDigits, a);
    return a;
}

using Totals = std::array<ExactDecimal, kAmountCols>;

// The values of the cells the pass reads, on the reader's thread; the other columns are not read
// and keep empty views.
void MakeSumsValues(const Utf8Row& aRow, RowBlockReader::Views& rValues) {
    rValues[size_t(kDealCol)] = cellView::ReadAsValue(aRow.Cell(kDealCol));
    for (int c = kFirstAmountCol; c < kFirstAmountCol + kAmountCols; ++c)
        rValues[size_t(c)] = cellView::ReadAsValue(aRow.Cell(c));
}

// The stored cell is the accepted value itself, written as AmountText writes it (no blanks around,
// no leading zeros, not empty).
bool IsPlainAmount(std::string_view aStored, std::string_view aValue) {
    return !aValue.empty() && aStored == aValue && (aValue.size() == 1 || aValue[0] != '0');
}

}  // namespace

void DataProcessor::SummByDeal(int32_t /*aOpt: every value groups the same way*/) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!Table) return;
    const int32_t n = Table->RowsCount();
    if (n <= 1) return;
    VM_STEP(110);
    emit OnProgressStart(kTitle + QStringLiteral("..."));
    emit OnProgressChange(0);
    ErrStorage& store = *Table->errStorage();
    // The run is one step: the errors cleared, the rows refused and the sums last together or not at all.
    TableWriteBatch step(*Table);
    store.ClearAllArrors();
    store.LockNotifications = true;
    int32_t errors = 0;
    try {
        VM_STEP(120);
        fProgressTotal = 2 * n;
        fProgressDone = 0;
        std::vector<Totals> groups;
        // The group of each row, -1 for a row the test refused.
        std::vector<int32_t> groupOfRow(size_t(n) + 1, -1);
        // A row whose four cells hold their amounts as plain digits keeps them when they are also its
        // group's totals (a deal of one row): it is not written again.
        std::vector<Totals> plainAmounts;
        std::vector<int32_t> plainOf(size_t(n) + 1, -1);
        {
            // The key is the deal number as the check reads it (trimmed), letters folded.
            std::unordered_map<std::string, int32_t> groupOf;
            std::string key;
            // The row test and the totals read the deal number and the amounts alone.
            // Readers aside: the rows refused are marked meanwhile.
            RowBlockReader reader(*Table, 1, n, kSumsBlockRows, &MakeSumsValues,
                                  {kDealCol, kFirstAmountCol, kFirstAmountCol + 1, kFirstAmountCol + 2,
                                   kFirstAmountCol + 3},
                                  true);
            while (const RowBlockReader::Block* block = reader.Next()) {
                for (int i = 0; i < block->Count; ++i) {
                    const int32_t r = block->FirstRow + i;
                    HoldRowCells(r, &block->Rows[size_t(i)], &block->Prepared[size_t(i)]);
                    if (!CheckRowForSummByDeal(r)) {
                        ++errors;
                    } else {
                        key.clear();
                        cellView::AppendFoldedKey(ValueUtf8(kDealCol), key);
                        const auto [it, added] = groupOf.try_emplace(key, int32_t(groups.size()));
                        if (added) groups.emplace_back();
                        Totals& totals = groups[size_t(it->second)];
                        Totals own;
                        bool plain = true;
                        for (int k = 0; k < kAmountCols; ++k) {
                            const std::string_view v = ValueUtf8(kFirstAmountCol + k);
                            own[size_t(k)] = AmountOf(v);
                            totals[size_t(k)].Add(own[size_t(k)]);
                            plain = plain && IsPlainAmount(block->Rows[size_t(i)].Cell(kFirstAmountCol + k), v);
                        }
                        groupOfRow[size_t(r)] = it->second;
                        if (plain) {
                            plainOf[size_t(r)] = int32_t(plainAmounts.size());
                            plainAmounts.push_back(own);
                        }
                    }
                    if ((fProgressDone + 1) % kSumsProgressStep == 0) {
                        // Progress handlers may reach the table: the reader stops where it is.
                        const ReaderPause pause(reader);
                        StepIsDone();
                    } else {
                        StepIsDone();
                    }
                }
            }
            HoldRowCells(0, nullptr);
        }
        Table->EndRowWalk();
        VM_STEP(130);
        // Each row takes its group's totals, all rows in one write.
        std::vector<QString> texts(groups.size() * kAmountCols);
        for (size_t g = 0; g < groups.size(); ++g)
            for (int k = 0; k < kAmountCols; ++k) texts[g * kAmountCols + size_t(k)] = AmountText(groups[g][size_t(k)]);
        std::vector<int32_t> rows, groupOfWritten;
        rows.reserve(size_t(n));
        groupOfWritten.reserve(size_t(n));
        size_t summed = 0;
        for (int32_t r = 1; r <= n; ++r) {
            const int32_t g = groupOfRow[size_t(r)];
            if (g < 0) continue;
            ++summed;
            const int32_t p = plainOf[size_t(r)];
            if (p >= 0 && plainAmounts[size_t(p)] == groups[size_t(g)]) continue;
            rows.push_back(r);
            groupOfWritten.push_back(g);
        }
        std::vector<Totals>().swap(plainAmounts);
        const int cols[kAmountCols] = {kFirstAmountCol, kFirstAmountCol + 1, kFirstAmountCol + 2, kFirstAmountCol + 3};
        Table->SetCellsOfRows(rows.data(), groupOfWritten.data(), int(rows.size()), cols, texts.data(), kAmountCols);
        step.Commit();
        // As when every row was written: a run that summed rows counts as an edit.
        if (summed > 0) Table->SetModified(true);
        for (size_t k = 0; k < summed; ++k) StepIsDone();
    } catch (...) {
        LeaveRowPass();
        throw;
    }
    VM_STEP(140);
    if (fProgressDone < fProgressTotal) emit OnProgressChange(1);
    store.LockNotifications = false;
    QString text = QStringLiteral("Суммирование завершено. ");
    if (errors > 0)
        text += InRowsPhrase(errors) +
                QStringLiteral(" найдены ошибки, препятствующие суммированию. Ошибочные строки помечены красным. Они не "
                               "участвовали в суммировании.");
    VM_STEP(150);
    ShowBulkResult(text, kTitle);
    VM_PROC_END(kSummByDealModule, QStringLiteral("SummByDeal"))
}

bool DataProcessor::CheckRowForSummByDeal(int32_t aRowNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    fCurrRow = aRowNum;
    bool ok = true;
    int32_t number = 0;
    fCurrCol = kDealCol;
    ok = NeedLongRanged(true, 1, 999999, QString(), number) && ok;
    VM_STEP(110);
    double amounts[3] = {0, 0, 0};  // columns 32, 33, 34; 0 where the value was refused
    for (fCurrCol = kIncomeCol; fCurrCol <= kExpensesCol; ++fCurrCol) {
        double& a = amounts[fCurrCol - kIncomeCol];
        if (!NeedInteger(false, 15, 0, QString(), a)) {
            a = 0;
            ok = false;
        }
    }
    VM_STEP(120);
    // Income and expenses of one deal exclude each other.
    if (std::fabs(amounts[0]) > 0.0001 && std::fabs(amounts[2]) > 0.0001) {
        fCurrCol = kExpensesCol;
        LogCellError(QStringLiteral("Значения в колонках \"") + mxBigData::GetInputColumnName(kIncomeCol) +
                     QStringLiteral("\" и \"") + mxBigData::GetInputColumnName(kExpensesCol) +
                     QStringLiteral("\" не могут быть одновременно отличны от нуля."));
        ok = false;
    }
    VM_STEP(130);
    fCurrCol = kFirstAmountCol + kAmountCols - 1;
    double amount = 0;
    ok = NeedInteger(false, 15, 0, QString(), amount) && ok;
    VM_STEP(140);
    if (!ok) LogRowError(QStringLiteral("Строка не может участвовать в суммировании."));
    return ok;
    VM_PROC_END(kSummByDealModule, QStringLiteral("CheckRowForSummByDeal"))
}
