// Row and column commands.
#include "mainwindow/ui/table_editor_frm.h"

// Commands "add_line" (1) and "add_lines" (-1 asks the count): empty rows at the end.
void TableEditorFrm::DoAddLine(int aCount) {}

// Commands "insert_line" (1) and "insert_lines" (-1 asks the count): empty rows before the current one.
void TableEditorFrm::DoInsertLine(int aCount) {}

// Command "dublicate_line".
void TableEditorFrm::DoDublicateLine() {}

// Command "append_lines_from_file": rows of another table file added at the end.
void TableEditorFrm::DoAppendLineFromFile(const QString& aPath) {}

// Command "delete_line".
void TableEditorFrm::DoDeleteLine() {}

// Command "delete_sel_lines"; the clear command passes true after its own question.
void TableEditorFrm::DoDeleteSelectedLines(bool aNoQuestion) {}

// Command "insert_col".
void TableEditorFrm::DoInsertColumn() {}

// Command "delete_col".
void TableEditorFrm::DoDeleteColumn() {}

// The one whole column selected, or 0.
int TableEditorFrm::GetSelectedColumn() const { return 0; }
