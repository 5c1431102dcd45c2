// Rounding amounts to whole roubles: one edited cell, or the chosen amount fields of every row.
#include "processing/data_processor.h"

#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/document/utf8_row.h"
#include "processing/amount_rounding.h"
#include "processing/cell_view.h"
#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"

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
    std::vector<int32_t> columns;
    for (const amountRounding::Field& field : amountRounding::kFields)
        if (CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(), amountRounding::SettingName(field),
                                                     Value(0)) == 1)
            columns.push_back(field.Column);
    VM_STEP(110);
    const int32_t rowsCount = Table->RowsCount();
    if (columns.empty() || rowsCount <= 0) return;
    TableBatch batch(*Table);
    RowWalkEnd walkEnd(*Table);
    Utf8Row row;
    QString value, rounded;
    std::string roundedUtf8;
    for (int32_t r = 1; r <= rowsCount; ++r) {
        VM_STEP(120);
        if (!Table->GetRowUtf8(r, row)) continue;
        for (const int32_t col : columns) {
            cellView::AssignTo(value, cellView::ReadAsValue(row.Cell(col)));
            if (!amountRounding::RoundedText(value, rounded)) continue;
            // A cell that already reads as its rounding is not written again.
            roundedUtf8 = rounded.toStdString();
            if (cellView::AsRead(row.Cell(col)) == roundedUtf8) continue;
            VM_STEP(130);
            Table->SetCell(r, col, rounded);
        }
    }
    VM_STEP(140);
    Table->EndRowWalk();
    batch.Commit();
    VM_PROC_END(kModule, QStringLiteral("RoundSumAll"))
}
