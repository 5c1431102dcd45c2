// Copying an edited deal value to the other rows of its deal.
#include "processing/data_processor.h"

#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "processing/deal_rows_index.h"
#include "processing/program_options.h"
#include "shared/program_error.h"

#include <vector>

namespace {

const QString kGroupEdit1aModule = QStringLiteral("DataProcessor");

}  // namespace

void DataProcessor::GroupEdit1A(int32_t aCol, int32_t aRowNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const bool onlyNeighbours = programOptions::Read(programOptions::kAutoEdit1AOnlyNeighbor, 0) == 1;
    const bool recheck = programOptions::Read(programOptions::kAutoReCheckRow, 0) == 1;
    const int32_t rowsCount = Table->RowsCount();
    VM_STEP(110);
    const QString deal = GetCellEx(1, aRowNum);
    // Rows without a deal number belong to no deal: nothing joins them.
    if (deal.isEmpty()) return;
    const QString value = GetCellEx(aCol, aRowNum);
    VM_STEP(120);
    std::vector<int32_t> rows;
    if (onlyNeighbours) {
        for (int32_t r = aRowNum + 1; r <= rowsCount && GetCellEx(1, r) == deal; ++r) rows.push_back(r);
        for (int32_t r = aRowNum - 1; r >= 1 && GetCellEx(1, r) == deal; --r) rows.push_back(r);
    } else {
        // The edited row is written too: its cell takes the value as read.
        rows = DealRowsIndex::Of(*Table).RowsOf(deal);
    }
    if (rows.empty()) return;
    VM_STEP(130);
    // The copy and the re-checks of its rows last together or not at all.
    TableWriteBatch batch(*Table);
    Table->SetCellsInRows(rows.data(), int(rows.size()), &aCol, &value, 1);
    VM_STEP(140);
    if (recheck)
        for (const int32_t r : rows) RecheckRow(r);
    VM_STEP(150);
    batch.Commit();
    VM_PROC_END(kGroupEdit1aModule, QStringLiteral("GroupEdit1A"))
}
