// Filling columns by rules.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "mainwindow/ui/command_processor.h"
#include "processing/ui/group_sr_from.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace {

const QString kTableEditorFrmFillCmdsModule = QStringLiteral("TableEditorFrm");

}  // namespace

// Command "group_sr": the rules dialog, then the fill of every row that meets its conditions.
void TableEditorFrm::DoGroupSR() {
    int vmStatement_ = 0;
    try {
        vmStatement_ = 100;
        if (!fTable || fTable->RowsCount() == 0) return;
        vmStatement_ = 110;
        TColOperItems opers, conds;
        if (!GroupSRFrom::Execute(opers, conds, this)) return;
        // The window shows itself again where the dialog was before the long work starts.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        vmStatement_ = 120;
        {
            CommandProcessor processor(*this);
            processor->Table = fTable.get();
            processor->GroupSearchAndReplace(conds, opers);
        }
        vmStatement_ = 130;
        // The document's errors are gone: the grid's marks, the counts and the errors pane follow.
        RefreshVisibleCells();
        ShowDocumentErrorsCount();
        RefreshStatusBarStats();
        RefreshErrorsText(true);
    } catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmFillCmdsModule, QStringLiteral("DoGroupSR"),
                               vmStatement_);
        OnProgressStop();
    }
}
