// Progress of long work in the status bar; pending window messages run at most once a second.
#include "mainwindow/ui/table_editor_frm.h"

#include "mainwindow/grid/progress_pump.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace {
const QString kModule = QStringLiteral("TableEditorFrm");
}

void TableEditorFrm::OnProgressStart(const QString& aText) {
    VM_PROC_BEGIN
    if (!fPump) fPump = std::make_shared<ProgressPump>();
    fProgressValue = 0;
    fPump->Start();
    VM_PROC_END(kModule, QStringLiteral("OnProgressStart"))
}

void TableEditorFrm::OnProgressChange(double aRate) {
    VM_PROC_BEGIN
    fProgressValue = ProgressPump::Percent(aRate);
    if (!fPump) fPump = std::make_shared<ProgressPump>();
    // Paints and timers run; the user's input waits for the end of the operation.
    if (fPump->Due()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    VM_PROC_END(kModule, QStringLiteral("OnProgressChange"))
}

void TableEditorFrm::OnProgressText(const QString& aText) {}

void TableEditorFrm::OnProgressStop() {}
