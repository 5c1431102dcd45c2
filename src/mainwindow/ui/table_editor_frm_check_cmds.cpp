// Data check commands.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/ui/command_processor.h"
#include "processing/okpd2_truncation.h"
#include "processing/ui/checking_err_frm.h"
#include "shared/common_calc.h"
#include "shared/pending_messages.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace {

const QString kTableEditorFrmCheckCmdsModule = QStringLiteral("TableEditorFrm");
const QString kCheckCaption = QStringLiteral("Проверка данных");


// The errors page of the bottom pane, shown for the current row.
void ShowCheckErrors(TableEditorFrm& rWindow) {
    rWindow.SetSplitting(1);
    rWindow.theErrors->SetCurrPage(1);
    rWindow.RefreshErrorsText(true);
}

// The errors pane and the status bar learn the new count.
void AnnounceErrorsCount(TableEditorFrm& rWindow) {
    rWindow.ShowDocumentErrorsCount();
    rWindow.RefreshStatusBarStats();
}

}  // namespace

// Command "check_data": checks the whole document and shows the errors.
void TableEditorFrm::DoCheckData() {
    int vmStatement_ = 0;
    try {
        vmStatement_ = 100;
        DataStorageNeed();
        vmStatement_ = 110;
        CommandProcessor processor(*this);
        processor->Table = fTable.get();
        processor->CheckData();
        vmStatement_ = 120;
        ErrStorage& store = *fTable->errStorage();
        if (store.HasAnyErrors()) {
            ShowCheckErrors(*this);
            vmStatement_ = 130;
            const int32_t answer = CheckingErrFrm::Execute(store.ErrorsCount(), this);
            LetPendingMessagesRun();
            vmStatement_ = 140;
            if (answer == 1) ErrMove(1);
        } else {
            SetSplitting(0);
            mZvCommonCalc::ShowInformation(QStringLiteral("Проверка проведена. Ошибок не выявлено."), kCheckCaption);
            LetPendingMessagesRun();
        }
        vmStatement_ = 150;
        // Every row checked: a re-check left over from an edit has nothing more to do.
        fReCheckPendingRowID = 0;
        AnnounceErrorsCount(*this);
    } catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmCheckCmdsModule, QStringLiteral("DoCheckData"),
                               vmStatement_);
        OnProgressStop();
    }
}

// Checks one row again after the user edited it.
void TableEditorFrm::DoReCheckRow(int aRowNum) {
    const mErrorHandling::OperationScope operation(QStringLiteral("Проверка редактируемой строки"));
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!fTable) return;
    CommandProcessor processor(*this);
    processor->Table = fTable.get();
    processor->RecheckRow(aRowNum);
    VM_STEP(110);
    if (fTable->errStorage()->HasAnyErrors()) {
        ShowCheckErrors(*this);
        LetPendingMessagesRun();
    }
    VM_STEP(120);
    AnnounceErrorsCount(*this);
    VM_PROC_END(kTableEditorFrmCheckCmdsModule, QStringLiteral("DoReCheckRow"))
}

// A re-check of an edited row that the disk refused, tried once more, quietly: false while it is
// still refused.
bool TableEditorFrm::RunPendingReCheck() {
    if (fReCheckPendingRowID == 0 || !fTable) return true;
    // None outlives its table.
    const int row = fReCheckPendingTable == fTable->TableStamp() ? fTable->RowIDToRowNum(fReCheckPendingRowID) : 0;
    if (row > 0) {
        try {
            const mErrorHandling::OperationScope operation(QStringLiteral("Проверка редактируемой строки"));
            CommandProcessor processor(*this);
            processor->Table = fTable.get();
            processor->RecheckRow(row);
        } catch (...) {
            // A quiet try tells nobody: what it would say is no outcome of the next failure reported.
            mErrorHandling::TakeNotedOutcome();
            return false;
        }
        RepaintTable();
    }
    fReCheckPendingRowID = 0;
    return true;
}

// Command "truncate_okpd2": ОКПД2 codes cut to six digits. The error marks stay until the next check.
void TableEditorFrm::DoTruncateOKPD2() {
    int vmStatement_ = 0;
    try {
        vmStatement_ = 100;
        DataStorageNeed();
        // The question keeps its wording.
        if (!mZvCommonCalc::AskQuestionYesNo(QStringLiteral("Преобразовать коды ОКРД2 в 6-значные без точек?"),
                                             windowTitle()))
            return;
        vmStatement_ = 110;
        OnProgressStart(QStringLiteral("Преобразование кодов ОКПД2..."));
        OnProgressChange(0);
        vmStatement_ = 120;
        okpd2::TruncateColumn(*fTable, [this](double aRate) { OnProgressChange(aRate); });
        vmStatement_ = 130;
        OnProgressStop();
        RepaintTable();
    } catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmCheckCmdsModule,
                               QStringLiteral("DoTruncateOKPD2"), vmStatement_);
        OnProgressStop();
    }
}
