// The main window's seam to the grid: the top pane, the current cell, the selection and the
// refresh procedures the commands call. Until the grid exists the pane is empty and there is no
// current cell and no selection.
#include "mainwindow/ui/table_editor_frm.h"

#include <QFrame>

QWidget* TableEditorFrm::CreateTablePane() {
    auto* pane = new QFrame(this);
    pane->setObjectName(QStringLiteral("theTable"));
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setFocusPolicy(Qt::StrongFocus);
    pane->setMinimumHeight(40);
    return pane;
}

// Columns, widths and captions of the grid.
void TableEditorFrm::BuildTableLayout() {}

int TableEditorFrm::CurrentRow() const { return 0; }
void TableEditorFrm::SetCurrentRow(int aRow) {}
int TableEditorFrm::CurrentCol() const { return 0; }
void TableEditorFrm::SetCurrentCol(int aCol) {}
int TableEditorFrm::SelectionKind() const { return 0; }
int TableEditorFrm::SelectedRowsCount() const { return 0; }
int TableEditorFrm::SelectedColsCount() const { return 0; }
bool TableEditorFrm::GridHasFocus() const { return theTable && theTable->hasFocus(); }
bool TableEditorFrm::GridIsEditing() const { return false; }

// Re-read and repaint the shown rows after cell values changed.
void TableEditorFrm::RefreshVisibleCells() {}
// Repaint the shown rows without reading them again.
void TableEditorFrm::RepaintTable() {}
void TableEditorFrm::RefreshStatusBarStats() {}
void TableEditorFrm::RefreshErrorsText(bool aForce) {}
void TableEditorFrm::ClearErrorsText() {}
void TableEditorFrm::EnsureCurrentCellVisible() {}
// Scrolls row aRow into the middle of the grid and makes it current.
void TableEditorFrm::CentrumEnsureVisible(int aRow) {}
void TableEditorFrm::ResetSelection(bool aRepaint) {}
