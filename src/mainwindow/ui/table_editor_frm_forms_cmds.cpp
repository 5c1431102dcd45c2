// Commands that hand the work to the forms of other parts of the program.
#include "mainwindow/ui/table_editor_frm.h"

// Command "edit_line": the row editor on the current row.
void TableEditorFrm::DoEditLine() {}

// Command "add_master0" and Alt+M: the deal entry.
void TableEditorFrm::DoMasterInputData() {}

// Command "view_explorer": the view by sections.
void TableEditorFrm::DoViewExplorer() {}

// Commands "dh_objs", "dh_parts_lp"/"dh_parts_np" ("Lp" or "Np") and "dh_070100": the reference
// books in browse mode.
void TableEditorFrm::DoFormDHObjs() {}
void TableEditorFrm::DoFormDHParts(const QString& aKind) {}
void TableEditorFrm::DoFormDH070100() {}
