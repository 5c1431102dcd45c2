// The main window's handlers of the document's, the processor's and the errors panel's events.
#include "mainwindow/ui/table_editor_frm.h"

#include "shared/program_error.h"

namespace {
const QString kModule = QStringLiteral("TableEditorFrm");
}

void TableEditorFrm::fTable_OnModifiedChanged() {
    VM_PROC_BEGIN
    RefreshFormCaption();
    VM_PROC_REPORT(kModule, QStringLiteral("fTable_OnModifiedChanged"))
}

// The rows were replaced: the grid starts afresh.
void TableEditorFrm::fTable_OnRebind() {
    VM_PROC_BEGIN
    RecalcMenus();
    VM_PROC_REPORT(kModule, QStringLiteral("fTable_OnRebind"))
}

void TableEditorFrm::fTable_OnRowsCountChanged() {
    VM_PROC_BEGIN
    RecalcMenus();
    VM_PROC_REPORT(kModule, QStringLiteral("fTable_OnRowsCountChanged"))
}

void TableEditorFrm::fTable_OnRowsContentChanged() {
    VM_PROC_BEGIN
    RefreshVisibleCells();
    VM_PROC_REPORT(kModule, QStringLiteral("fTable_OnRowsContentChanged"))
}

void TableEditorFrm::fTable_OnClearErrors() {
    VM_PROC_BEGIN
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_REPORT(kModule, QStringLiteral("fTable_OnClearErrors"))
}

void TableEditorFrm::fTable_OnErrorsCountChanged() {
    VM_PROC_BEGIN
    RefreshStatusBarStats();
    VM_PROC_REPORT(kModule, QStringLiteral("fTable_OnErrorsCountChanged"))
}

// An export-log line: shown on the log page of the bottom pane.
void TableEditorFrm::fProcessor_OnExportLog(int aType, const QString& aMessage) {}

void TableEditorFrm::fProcessor_OnSetExportFolder(const QString& aFolder) {}

void TableEditorFrm::fProcessor_OnAddExportedFile(const QString& aFileName) {}

void TableEditorFrm::fProcessor_OnRefresh() {
    VM_PROC_BEGIN
    RefreshVisibleCells();
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_REPORT(kModule, QStringLiteral("fProcessor_OnRefresh"))
}

void TableEditorFrm::fProcessor_OnErrorsChanged() {
    VM_PROC_BEGIN
    RefreshVisibleCells();
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_REPORT(kModule, QStringLiteral("fProcessor_OnErrorsChanged"))
}

void TableEditorFrm::theErrors_OnJumpToErrorneousColumn(int aColNum) {
    VM_PROC_BEGIN
    SetCurrentCol(aColNum);
    VM_PROC_REPORT(kModule, QStringLiteral("theErrors_OnJumpToErrorneousColumn"))
}

void TableEditorFrm::theErrors_OnCloseSplitting() {
    VM_PROC_BEGIN
    SetSplitting(0);
    VM_PROC_REPORT(kModule, QStringLiteral("theErrors_OnCloseSplitting"))
}

// Command "debug_testimpulse": the rebind handler, as the event would run it.
void TableEditorFrm::DoTestImpulse() { fTable_OnRebind(); }
