// Joining equal deal subjects and sums per deal.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "data/taxpayer/org_data.h"
#include "mainwindow/backup_copy.h"
#include "mainwindow/ui/care_overwrite_form.h"
#include "mainwindow/ui/command_processor.h"
#include "processing/ui/summ_by_deal_form.h"
#include "processing/ui/union_options_form.h"
#include "shared/common_calc.h"
#include "shared/pending_messages.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace {

const QString kTableEditorFrmUnionCmdsModule = QStringLiteral("TableEditorFrm");


}  // namespace

// The document after a bulk edit: cells, error marks, counts and the errors pane.
void TableEditorFrm::RefreshAfterBulkEdit() {
    RefreshVisibleCells();
    ShowDocumentErrorsCount();
    RefreshStatusBarStats();
    RefreshErrorsText(true);
}

// Command "union_deals": the date rule (stored by the dialog's OK), then the join.
void TableEditorFrm::DoUnionDeals() {
    int vmStatement_ = 0;
    try {
        vmStatement_ = 100;
        DataStorageNeed();
        OrgData record = mxUtils::LoadOrgData();
        vmStatement_ = 110;
        if (!UnionOptionsForm::Execute(record, this)) return;
        vmStatement_ = 120;
        ResetSelection(true);
        LetPendingMessagesRun();
        vmStatement_ = 130;
        {
            CommandProcessor processor(*this);
            processor->Table = fTable.get();
            processor->UnionDeals(record.UnionDateAlg);
        }
        vmStatement_ = 140;
        RefreshAfterBulkEdit();
    } catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmUnionCmdsModule, QStringLiteral("DoUnionDeals"),
                               vmStatement_);
        OnProgressStop();
        if (fTable) RefreshAfterBulkEdit();
    }
}

// Command "summ_by_deal": the confirmation (stored by its OK), the backup copy when asked for, then
// the sums.
void TableEditorFrm::DoSummByDeal() {
    int vmStatement_ = 0;
    try {
        vmStatement_ = 100;
        DataStorageNeed();
        OrgData record = mxUtils::LoadOrgData();
        if (!SummByDealForm::Execute(record, this)) return;
        vmStatement_ = 110;
        ResetSelection(true);
        LetPendingMessagesRun();
        vmStatement_ = 120;
        // The backup is a copy: the document keeps its own file and state, so a later save never
        // puts the summed table over the backup. A cancel or a failed write (told by the save) stops.
        if (record.ChkSummByDeal != 0 && !SaveBackupCopy()) return;
        vmStatement_ = 130;
        {
            CommandProcessor processor(*this);
            processor->Table = fTable.get();
            processor->SummByDeal(record.OptSummByDeal);
        }
        vmStatement_ = 140;
        RefreshAfterBulkEdit();
    } catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmUnionCmdsModule, QStringLiteral("DoSummByDeal"),
                               vmStatement_);
        OnProgressStop();
        if (fTable) RefreshAfterBulkEdit();
    }
}

bool TableEditorFrm::SaveBackupCopy() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString document = fTable->FileName;
    // Beside the document and of its kind, which the dialog offers first.
    const QString proposed = backupcopy::ProposedName(document);
    QString target;
    // A copy over the document itself would be no copy: the next save puts the sums there.
    for (;;) {
        target = CareOverwriteForm::AskSaveName(proposed, this);
        if (target.isEmpty()) return false;
        if (!backupcopy::IsDocumentFile(target, document)) break;
        mZvCommonCalc::ShowWarning(QStringLiteral("Резервная копия не может быть сохранена в исходный файл \"") +
                                       target + QStringLiteral("\". Укажите другое имя файла."),
                                   QStringLiteral("Сохранить файл"));
    }
    VM_STEP(110);
    return WriteTableFile(target);
    VM_PROC_END(kTableEditorFrmUnionCmdsModule, QStringLiteral("SaveBackupCopy"))
}
