// Rounding amounts to whole roubles: one edited cell, or the chosen amount fields of every row.
#include "processing/data_processor.h"

#include "data/document/raw_table.h"
#include "data/document/row_block_reader.h"
#include "data/document/table_batch.h"
#include "data/document/utf8_row.h"
#include "processing/amount_rounding.h"
#include "processing/cell_text.h"
#include "processing/cell_view.h"
#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"

#include <algorithm>
#include <vector>

namespace {

const QString kRoundSumModule = QStringLiteral("DataProcessor");

}  // namespace

void DataProcessor::RoundSum(int32_t aCol, int32_t aRowNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString rounded;
    if (!amountRounding::RoundedText(GetCellEx(aCol, aRowNum), rounded)) return;
    VM_STEP(110);
    Table->SetCell(aRowNum, aCol, rounded);
    VM_PROC_END(kRoundSumModule, QStringLiteral("RoundSum"))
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
    // The chosen cells are read ahead on the reader's thread; the changed rows are written a few
    // thousand at a time, each lot in one statement (those cells that keep their text as they are),
    // and the lots last together or not at all.
    constexpr int32_t kBlockRows = 1024;
    constexpr size_t kWriteRows = 4096;
    std::vector<int> changedRows;
    std::vector<int32_t> valueOf;
    std::vector<QString> changedCells;  // count cells per changed row
    std::vector<QString> cells(static_cast<size_t>(count));
    QString rounded;
    bool heldNumber = false;
    const auto writeChanged = [&] {
        VM_STEP(130);
        if (changedRows.empty()) return;
        Table->SetCellsOfRows(changedRows.data(), valueOf.data(), int(changedRows.size()), columns.data(),
                              changedCells.data(), count);
        changedRows.clear();
        valueOf.clear();
        changedCells.clear();
    };
    TableWriteBatch batch(*Table);
    RowWalkEnd walkEnd(*Table);
    {
        RowBlockReader reader(*Table, 1, rowsCount, kBlockRows, nullptr, columns);
        while (const RowBlockReader::Block* block = reader.Next()) {
            VM_STEP(120);
            for (int i = 0; i < block->Count; ++i) {
                if (!block->Read[size_t(i)]) continue;
                const Utf8Row& row = block->Rows[size_t(i)];
                bool changed = false;
                for (int k = 0; k < count; ++k) {
                    const std::string_view stored = row.Cell(columns[size_t(k)]);
                    QString& cell = cells[size_t(k)];
                    cellView::AssignTo(cell, stored);
                    if (!amountRounding::RoundedText(cellText::ReadAsValue(cell), rounded)) continue;
                    heldNumber = true;
                    // A cell that already reads as its rounding is not written again, though it counts
                    // as rounded: the document is modified whenever a chosen cell held a number, as
                    // the rounding of one cell leaves it.
                    if (cell == rounded) continue;
                    cell = rounded;
                    changed = true;
                }
                if (!changed) continue;
                changedRows.push_back(block->FirstRow + i);
                valueOf.push_back(int32_t(valueOf.size()));
                changedCells.insert(changedCells.end(), cells.begin(), cells.end());
            }
            if (changedRows.size() >= kWriteRows) {
                // The store is the reader's while it reads ahead.
                reader.Quiesce();
                writeChanged();
            }
        }
    }
    writeChanged();
    VM_STEP(140);
    Table->EndRowWalk();
    if (heldNumber) Table->SetModified(true);
    batch.Commit();
    VM_PROC_END(kRoundSumModule, QStringLiteral("RoundSumAll"))
}
