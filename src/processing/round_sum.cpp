// Rounding amounts to whole roubles: one edited cell, or the chosen amount fields of every row.
#include "processing/data_processor.h"

#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "processing/amount_rounding.h"
#include "processing/cell_text.h"
#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"

#include <algorithm>
#include <vector>

namespace {

const QString kModule = QStringLiteral("DataProcessor");

}  // namespace

void DataProcessor::RoundSum(int32_t aCol, int32_t aRowNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString rounded;
    if (!amountRounding::RoundedText(GetCellEx(aCol, aRowNum), rounded)) return;
    VM_STEP(110);
    Table->SetCell(aRowNum, aCol, rounded);
    VM_PROC_END(kModule, QStringLiteral("RoundSum"))
}

void DataProcessor::RoundSumAll() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The fields read in the order 300, 301, 310, 311, 130, 140; only exactly 1 chooses one.
    std::vector<int> columns;
    for (const amountRounding::Field& field : amountRounding::kFields)
        if (CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(), amountRounding::SettingName(field),
                                                     Value(0)) == 1)
            columns.push_back(field.Column);
    VM_STEP(110);
    const int32_t rowsCount = Table->RowsCount();
    if (columns.empty() || rowsCount <= 0) return;
    const int count = int(columns.size());
    // A changed row is written in one statement, its chosen cells all together (those that keep
    // their text as they are). Rows are read a block at a time and the block's changes written
    // after it, so the reads step on through the table.
    constexpr int32_t kBlockRows = 256;
    std::vector<QString> cells(static_cast<size_t>(count));
    std::vector<int32_t> changedRows;
    std::vector<QString> changedCells;  // count cells per changed row
    QString rounded;
    TableBatch batch(*Table);
    RowWalkEnd walkEnd(*Table);
    for (int32_t blockFirst = 1; blockFirst <= rowsCount; blockFirst += kBlockRows) {
        VM_STEP(120);
        const int32_t blockLast = std::min(rowsCount, blockFirst + kBlockRows - 1);
        changedRows.clear();
        changedCells.clear();
        for (int32_t r = blockFirst; r <= blockLast; ++r) {
            if (!Table->GetCells(r, columns.data(), count, cells.data())) continue;
            bool changed = false;
            for (QString& cell : cells) {
                if (!amountRounding::RoundedText(cellText::ReadAsValue(cell), rounded)) continue;
                // A cell that already reads as its rounding is not written again.
                if (cell == rounded) continue;
                cell = rounded;
                changed = true;
            }
            if (!changed) continue;
            changedRows.push_back(r);
            changedCells.insert(changedCells.end(), cells.begin(), cells.end());
        }
        VM_STEP(130);
        for (size_t i = 0; i < changedRows.size(); ++i)
            Table->SetCellsAt(changedRows[i], columns.data(), changedCells.data() + i * size_t(count), count);
    }
    VM_STEP(140);
    Table->EndRowWalk();
    batch.Commit();
    VM_PROC_END(kModule, QStringLiteral("RoundSumAll"))
}
