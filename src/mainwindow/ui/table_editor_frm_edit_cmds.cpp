// Follow-ups of a grid edit (rounding, copying a deal value) and the options they read.
#include "mainwindow/ui/table_editor_frm.h"

// Command "options".
void TableEditorFrm::DoOptions() {}

// Command "roundsumall", and the rounding of one edited amount.
void TableEditorFrm::DoRoundSumAll() {}
void TableEditorFrm::DoRoundSum(int aCol, int aRow) {}

// Copies an edited deal value to the deal's other rows.
void TableEditorFrm::DoGroupEdit1A(int aCol, int aRow) {}
