// Data check commands.
#include "mainwindow/ui/table_editor_frm.h"

// Command "check_data": checks the whole document and shows the errors.
void TableEditorFrm::DoCheckData() {}

// Checks one row again after the user edited it.
void TableEditorFrm::DoReCheckRow(int aRowNum) {}

// Command "truncate_okpd2": ОКПД2 codes cut to six digits.
void TableEditorFrm::DoTruncateOKPD2() {}
