// The window's own dialogs: the title page and the about window.
#include "data/taxpayer/org_data.h"
#include "mainwindow/ui/about_form2.h"
#include "mainwindow/ui/org_data_form.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"

namespace {
const QString kTableEditorFrmDialogsModule = QStringLiteral("TableEditorFrm");
}

// Command "org_props" (false) and the start-up check (true).
void TableEditorFrm::DoOrgProps(bool aOnStart) {
    VM_PROC_BEGIN
    OrgData record = mxUtils::LoadOrgData();
    OrgDataForm form(this);
    form.StartMode = aOnStart;
    // OK has stored the record.
    if (!form.Execute(record)) return;
    RefreshStatusBarStats();
    VM_PROC_END(kTableEditorFrmDialogsModule, QStringLiteral("DoOrgProps"))
}

// Command "about".
void TableEditorFrm::DoAbout() {
    VM_PROC_BEGIN
    AboutForm2 form(this);
    form.Execute(mxGlobals::GetVersion());
    VM_PROC_REPORT(kTableEditorFrmDialogsModule, QStringLiteral("DoAbout"))
}
