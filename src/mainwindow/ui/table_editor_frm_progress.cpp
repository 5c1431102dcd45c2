// Progress of long work in the status bar.
#include "mainwindow/ui/table_editor_frm.h"

void TableEditorFrm::OnProgressStart(const QString& aText) {}

void TableEditorFrm::OnProgressChange(double aRate) {}

void TableEditorFrm::OnProgressText(const QString& aText) {}

void TableEditorFrm::OnProgressStop() {}
