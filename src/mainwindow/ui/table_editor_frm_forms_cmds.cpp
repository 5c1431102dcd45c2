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

// Command "options".
void TableEditorFrm::DoOptions() {}

// Command "roundsumall", and the rounding of one edited amount.
void TableEditorFrm::DoRoundSumAll() {}
void TableEditorFrm::DoRoundSum(int aCol, int aRow) {}

// Copies an edited deal value to the deal's other rows.
void TableEditorFrm::DoGroupEdit1A(int aCol, int aRow) {}

// Command "group_sr": filling columns by rules.
void TableEditorFrm::DoGroupSR() {}

// Command "union_deals".
void TableEditorFrm::DoUnionDeals() {}

// Command "summ_by_deal".
void TableEditorFrm::DoSummByDeal() {}

// Commands "print_doc", "print_pages" and "print_xml".
void TableEditorFrm::DoPrintDoc() {}
void TableEditorFrm::DoPrintPages() {}
void TableEditorFrm::DoPrintXml() {}
