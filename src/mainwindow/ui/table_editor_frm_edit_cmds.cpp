// Follow-ups of a grid edit (rounding, copying a deal value), the rounding of whole columns and the
// options these read.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/raw_table.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/command_processor.h"
#include "processing/ui/options_frm.h"
#include "processing/ui/round_sum_frm.h"
#include "shared/busy_pointer.h"
#include "shared/program_error.h"

namespace {

const QString kTableEditorFrmEditCmdsModule = QStringLiteral("TableEditorFrm");

}  // namespace

// Command "options".
void TableEditorFrm::DoOptions() {
    VM_PROC_BEGIN
    VM_STEP(100);
    OptionsFrm::Execute(this);
    VM_PROC_END(kTableEditorFrmEditCmdsModule, QStringLiteral("DoOptions"))
}

// Command "roundsumall": the chosen amount fields of every row; nothing on an empty document.
void TableEditorFrm::DoRoundSumAll() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!fTable || fTable->RowsCount() == 0) return;
    VM_STEP(110);
    if (!RoundSumFrm::Execute(this)) return;
    VM_STEP(120);
    {
        BusyPointer busy;
        CommandProcessor processor(*this);
        processor->Table = fTable.get();
        processor->RoundSumAll();
    }
    VM_STEP(130);
    RefreshVisibleCells();
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_END(kTableEditorFrmEditCmdsModule, QStringLiteral("DoRoundSumAll"))
}

// The edited amount rounded; the grid shows the row again at once.
void TableEditorFrm::DoRoundSum(int aCol, int aRow) {
    const mErrorHandling::OperationScope operation(QStringLiteral("Округление суммы до полных рублей"));
    VM_PROC_BEGIN
    VM_STEP(100);
    {
        CommandProcessor processor(*this);
        processor->Table = fTable.get();
        processor->RoundSum(aCol, aRow);
    }
    VM_STEP(110);
    fGrid->RepaintRow(aRow);
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_END(kTableEditorFrmEditCmdsModule, QStringLiteral("DoRoundSum"))
}

// Copies an edited deal value to the deal's other rows.
void TableEditorFrm::DoGroupEdit1A(int aCol, int aRow) {
    const mErrorHandling::OperationScope operation(
        QStringLiteral("Изменение данных других строк с одинаковым номером сделки"));
    VM_PROC_BEGIN
    VM_STEP(100);
    {
        CommandProcessor processor(*this);
        processor->Table = fTable.get();
        processor->GroupEdit1A(aCol, aRow);
    }
    VM_STEP(110);
    RefreshVisibleCells();
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_END(kTableEditorFrmEditCmdsModule, QStringLiteral("DoGroupEdit1A"))
}
