// Finding text and moving between rows with errors.
#include "mainwindow/ui/table_editor_frm.h"

// Command "err_first".
void TableEditorFrm::DoErrMoveFirst() { ErrMove(1); }
// Command "err_prev".
void TableEditorFrm::DoErrMovePrev() { ErrMove(2); }
// Command "err_next".
void TableEditorFrm::DoErrMoveNext() { ErrMove(3); }

// aDir 1: first row with errors; 2: the nearest above the current row; 3: the nearest below.
void TableEditorFrm::ErrMove(int aDir) {}

// Commands "find_next" (+1) and "find_prev" (-1) with the find box's text.
void TableEditorFrm::DoFind(int aDirection) {}

bool TableEditorFrm::IsData() const { return DataRowsCount() > 0; }

// The find box shows the search history when it gets the focus.
void TableEditorFrm::OnFindBoxFocus() {}
