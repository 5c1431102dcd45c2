// Filling columns by rules.
#include "mainwindow/ui/table_editor_frm.h"

// Command "group_sr".
void TableEditorFrm::DoGroupSR() {}
