// Commands that hand the work to the forms of other parts of the program: the row editor, the
// deal entry, the view by sections and the reference-book lists. The forms come from the form
// registry (shared/forms/form_registry.h); a form not registered yet gives nothing back.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/hand_off_rows.h"
#include "mainwindow/ui/command_processor.h"
#include "refbooks/refbook_launchers.h"
#include "shared/busy_pointer.h"
#include "shared/forms/form_registry.h"
#include "shared/pending_messages.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

#include <QCoreApplication>

namespace {

const QString kTableEditorFrmFormsCmdsModule = QStringLiteral("TableEditorFrm");


}  // namespace

// Command "edit_line": the row editor on the current row; only the cells it changed are written
// back, so OK without a change leaves the document unmodified. They are written while the editor
// still shows: a write the working data refuses is told over it, and it stays open with the typing.
void TableEditorFrm::DoEditLine() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const int row = CurrentRow();
    if (!fTable || row < 1 || row > DataRowsCount()) return;
    RawRow before;
    if (!fTable->GetRow(row, before)) return;
    VM_STEP(110);
    std::unique_ptr<IRowEditorForm> editor = FormRegistry::Create(FormRegistry::Instance().rowEditor);
    if (!editor) return;
    // The editor tells a refused write itself, a damage with what it left of the table.
    const auto store = [this, row, &before](const RawRow& aEdited) {
        try {
            handoffrows::WriteChangedCells(*fTable, row, before, aEdited);
        } catch (...) {
            mWorkingDamage::KnowTable(fTable.get());
            throw;
        }
        return true;
    };
    RawRow edited = before;
    if (!editor->Execute(edited, CurrentCol(), store)) return;
    editor.reset();
    VM_STEP(120);
    fGrid->RepaintRow(row);
    VM_PROC_END(kTableEditorFrmFormsCmdsModule, QStringLiteral("DoEditLine"))
}

// Command "add_master0" and Alt+M: the deal entry; one document row per subject row of the deal,
// appended at the end while the form still shows (a refused write keeps it open with the whole
// deal), then the last one current and in view.
void TableEditorFrm::DoMasterInputData() {
    VM_PROC_BEGIN
    VM_STEP(100);
    int added = 0;
    // The form tells a refused write itself, a damage with what it left of the table.
    const auto store = [this, &added](const DealEntry& aDeal) {
        try {
            DataStorageNeed();
            added = handoffrows::AppendDeal(*fTable, aDeal);
        } catch (...) {
            mWorkingDamage::KnowTable(fTable.get());
            throw;
        }
        return true;
    };
    const mxDictsHeap::Master0Result entered = mxDictsHeap::DoMaster0(store);
    if (entered.outcome != mxDictsHeap::Master0Result::Outcome::Entered) return;
    VM_STEP(120);
    if (added > 0) {
        ResetSelection(true);
        const int last = DataRowsCount();
        SetCurrentRow(last);
        EnsureCurrentCellVisible();
        fGrid->RepaintRow(last);
        RefreshStatusBarStats();
    }
    FocusGrid();
    VM_PROC_END(kTableEditorFrmFormsCmdsModule, QStringLiteral("DoMasterInputData"))
}

// Command "view_explorer": the document parsed into the export working tables, then the view by
// sections; a row chosen there becomes the current row in the middle of the grid.
void TableEditorFrm::DoViewExplorer() {
    int vmStatement_ = 0;
    // The pointer as it was before the command, back on every path.
    const BusyPointer pointer = BusyPointer::AsItIs();
    try {
        vmStatement_ = 100;
        if (DataRowsCount() <= 0) return;
        UiService::instance().setBusyCursor(true);
        vmStatement_ = 110;
        {
            CommandProcessor processor(*this);
            processor->Table = fTable.get();
            OnProgressStart(QStringLiteral("Разбор исходных данных таблицы..."));
            processor->ParseTableForViewExplorer();
            OnProgressStop();
        }
        vmStatement_ = 120;
        UiService::instance().setBusyCursor(false);
        std::optional<int> chosen;
        if (std::unique_ptr<IViewForm> view = FormRegistry::Create(FormRegistry::Instance().view)) {
            vmStatement_ = 130;
            view->Initialize(*fTable);
            view->ShowModal();
            chosen = view->Result();
        }
        vmStatement_ = 140;
        if (chosen && *chosen >= 1 && *chosen <= DataRowsCount()) CentrumEnsureVisible(*chosen);
        LetPendingMessagesRun();
    } catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmFormsCmdsModule,
                               QStringLiteral("DoViewExplorer"), vmStatement_);
        try {
            OnProgressStop();
        } catch (...) {
        }
    }
}

// Commands "dh_objs", "dh_parts_lp"/"dh_parts_np" ("Lp" or "Np") and "dh_070100": the reference
// books in browse mode; what a double click there gives back is not used.
void TableEditorFrm::DoFormDHObjs() {
    VM_PROC_BEGIN
    mxDictsHeap::DoFormDHObjs(false);
    VM_PROC_END(kTableEditorFrmFormsCmdsModule, QStringLiteral("DoFormDHObjs"))
}

void TableEditorFrm::DoFormDHParts(const QString& aKind) {
    VM_PROC_BEGIN
    mxDictsHeap::DoFormDHParts(aKind, false);
    VM_PROC_END(kTableEditorFrmFormsCmdsModule, QStringLiteral("DoFormDHParts"))
}

void TableEditorFrm::DoFormDH070100() {
    VM_PROC_BEGIN
    mxDictsHeap::DoFormDH070100(false);
    VM_PROC_END(kTableEditorFrmFormsCmdsModule, QStringLiteral("DoFormDH070100"))
}
