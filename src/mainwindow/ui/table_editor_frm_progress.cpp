// Progress of long work in the status bar; pending window messages run at most once a second.
#include "mainwindow/ui/table_editor_frm.h"

#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/progress_pump.h"
#include "mainwindow/grid/status_bar_stats.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace {
const QString kTableEditorFrmProgressModule = QStringLiteral("TableEditorFrm");
}

void TableEditorFrm::OnProgressStart(const QString& aText) {
    VM_PROC_BEGIN
    if (!fPump) fPump = std::make_shared<ProgressPump>();
    fProgressValue = 0;
    theStatusBar->StartProgress(aText, 100);
    fPump->Start();
    VM_PROC_END(kTableEditorFrmProgressModule, QStringLiteral("OnProgressStart"))
}

void TableEditorFrm::OnProgressChange(double aRate) {
    VM_PROC_BEGIN
    fProgressValue = ProgressPump::Percent(aRate);
    theStatusBar->SetProgressValue(fProgressValue);
    if (!fPump) fPump = std::make_shared<ProgressPump>();
    // Paints and timers run; the user's input waits for the end of the operation.
    if (fPump->Due()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    VM_PROC_END(kTableEditorFrmProgressModule, QStringLiteral("OnProgressChange"))
}

void TableEditorFrm::OnProgressText(const QString& aText) {
    VM_PROC_BEGIN
    theStatusBar->SetProgressText(aText);
    VM_PROC_END(kTableEditorFrmProgressModule, QStringLiteral("OnProgressText"))
}

void TableEditorFrm::OnProgressStop() {
    VM_PROC_BEGIN
    theStatusBar->StopProgress();
    VM_PROC_END(kTableEditorFrmProgressModule, QStringLiteral("OnProgressStop"))
}

// The figures of the last refresh in the status bar's panels.
void TableEditorFrm::ShowStatusBarStats() {
    VM_PROC_BEGIN
    if (!fStatusStats) return;
    const StatusBarStats& s = *fStatusStats;
    theStatusBar->SetTotalLines(s.totalLines);
    theStatusBar->SetCurCell(s.curRow, s.curCol);
    theStatusBar->SetSelectionInfo(s.selKind, s.selCount1, s.selCount2);
    theStatusBar->SetErrorsCount(s.errorsCount);
    // The errors pane tells the same count: a command's result box may show before the command
    // refreshes the panes.
    theErrors->SetErrorsCount(s.errorsCount, false);
    theStatusBar->SetEndText(s.endText);
    theErrors->SetStorage(fTable.get());
    VM_PROC_END(kTableEditorFrmProgressModule, QStringLiteral("ShowStatusBarStats"))
}
