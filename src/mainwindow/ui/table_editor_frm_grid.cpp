// The main window's grid: the top pane, its binding to the document, the current cell, the
// selection, the grid's events and the refresh procedures the commands call.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/dicts/ui/dict_select_form.h"
#include "data/document/column_catalog.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "data/engine/working_database.h"
#include "data/taxpayer/org_data.h"
#include "grid/ui/for_draw_cells.h"
#include "mainwindow/command_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/grid_follow_ups.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/status_bar_stats.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "shared/common_helper.h"
#include "shared/grid_scroll.h"
#include "shared/program_error.h"

#include <QDebug>

namespace {

const QString kTableEditorFrmGridModule = QStringLiteral("TableEditorFrm");

// The window's commands behind the follow-ups of an edit.
class WindowFollowUps : public IEditFollowUps {
public:
    explicit WindowFollowUps(TableEditorFrm& w) : m_w(w) {}
    void DoRoundSum(int32_t aCol, int32_t aRow) override { m_w.DoRoundSum(aCol, aRow); }
    void DoGroupEdit1A(int32_t aCol, int32_t aRow) override { m_w.DoGroupEdit1A(aCol, aRow); }
    void DoReCheckRow(int32_t aRow) override { m_w.DoReCheckRow(aRow); }
    void ReCheckNotDone(int32_t aRow) override {
        if (!m_w.fTable) return;
        m_w.fReCheckPendingRowID = m_w.fTable->RowNumToRowID(aRow);
        m_w.fReCheckPendingTable = m_w.fTable->TableStamp();
    }

private:
    TableEditorFrm& m_w;
};

}  // namespace

QWidget* TableEditorFrm::CreateTablePane() {
    fGrid = new TableGrid(this);
    fStatusStats = std::make_shared<StatusBarStats>();
    connect(fGrid, &TableGrid::CurrentCellChanged, this, &TableEditorFrm::theTable_RowColChange);
    connect(fGrid, &TableGrid::SelectionChangedSignal, this, [this] {
        VM_PROC_BEGIN
        OnSelectionChanged();
        VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmGridModule, QStringLiteral("OnSelectionChanged"))
    });
    connect(fGrid, &TableGrid::CellEdited, this, &TableEditorFrm::theTable_AfterColUpdate);
    connect(fGrid, &TableGrid::ButtonClicked, this, &TableEditorFrm::theTable_ButtonClick);
    connect(fGrid, &TableGrid::RowEditRequested, this, &TableEditorFrm::theTable_DblClick);
    connect(fGrid, &TableGrid::ErrorsPageRequested, this, [this] {
        VM_PROC_BEGIN
        if (theErrors) theErrors->SetCurrPage(1);
        VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmGridModule, QStringLiteral("theTable_MouseUp"))
    });
    connect(fGrid, &TableGrid::PopupRequested, this, [this] {
        VM_PROC_BEGIN
        RunPopupMenuOnCell();
        VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmGridModule, QStringLiteral("theTable_MouseDown"))
    });
    return fGrid;
}

// Columns, widths and captions of the grid, after the cell colours.
void TableEditorFrm::BuildTableLayout() {
    VM_PROC_BEGIN
    VM_STEP(100);
    mForDrawCells::CalculateColors();
    VM_STEP(110);
    const int32_t memoMode = CommonHelper::instance().ReadSettingLong(WorkingDataBase::kSettingsKey,
                                                                      WorkingDataBase::kMemoModeValue, Value(1));
    fGrid->BuildTableLayout(memoMode);
    VM_STEP(120);
    fGrid->SetCurrentCol(1);
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("BuildTableLayout"))
}

void TableEditorFrm::BindGridToDocument() {
    if (fGrid->Model()->Document() != fTable.get()) fGrid->Model()->SetDocument(fTable.get());
}

int TableEditorFrm::CurrentRow() const {
    try {
        return fGrid ? fGrid->GetCurrentRow() : 0;
    } catch (...) {
        return 0;
    }
}
void TableEditorFrm::SetCurrentRow(int aRow) { fGrid->SetCurrentRow(aRow); }
int TableEditorFrm::CurrentCol() const { return fGrid ? fGrid->GetCurrentCol() : 0; }
void TableEditorFrm::SetCurrentCol(int aCol) { fGrid->SetCurrentCol(aCol); }
int TableEditorFrm::SelectionKind() const { return fGrid ? fGrid->Selection().SelKind() : 0; }
int TableEditorFrm::SelectedRowsCount() const { return fGrid ? fGrid->Selection().SelRowsCount() : 0; }
int TableEditorFrm::SelectedColsCount() const { return fGrid ? fGrid->Selection().SelColsCount() : 0; }
bool TableEditorFrm::GridHasFocus() const { return fGrid && fGrid->GridHasFocus(); }
bool TableEditorFrm::GridIsEditing() const { return fGrid && fGrid->CellEditorOpen(); }

// Grid events ----------------------------------------------------------------------------------

void TableEditorFrm::theTable_AfterColUpdate(int aRow, int aCol) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The edited value is in the document already and the editor is closed; the follow-ups read the
    // cell from there. A row gone since the edit has nothing to follow up.
    if (!fTable || aRow < 1 || aRow > DataRowsCount()) return;
    WindowFollowUps followUps(*this);
    gridfollow::RunAfterColUpdate(aCol, aRow, followUps);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmGridModule, QStringLiteral("theTable_AfterColUpdate"))
    // A follow-up the disk refused may have left rows or marks unread, as a command may; a re-check
    // it left undone is tried again by the timer, not at once.
    ReadUnreadData(false);
}

void TableEditorFrm::theTable_ButtonClick(int aCol) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const ColumnProps* props = mxBigData::GetColumnProps(gridcols::GridColToDataCol(aCol));
    if (!props || props->DictType == 0) return;
    VM_STEP(110);
    if (fGrid->CellEditorOpen()) fGrid->CloseCellEditor();
    VM_STEP(120);
    const QString code = DictSelectForm::Execute(props->DictType, this);
    VM_STEP(130);
    // The code alone replaces the cell; no follow-ups run for a pick.
    if (!code.isEmpty() && fTable) fTable->SetCell(CurrentRow(), gridcols::GridColToDataCol(aCol), code);
    fGrid->RepaintRow(CurrentRow());
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmGridModule, QStringLiteral("theTable_ButtonClick"))
}

void TableEditorFrm::theTable_DblClick() {
    VM_PROC_BEGIN
    HandleActionCommand(commandtable::Key(commandtable::Cmd::EditLine));
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmGridModule, QStringLiteral("theTable_DblClick"))
}

void TableEditorFrm::theTable_RowColChange() {
    VM_PROC_BEGIN
    OnCurrentCellChanged();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmGridModule, QStringLiteral("theTable_RowColChange"))
}

// Refresh procedures -----------------------------------------------------------------------------

// Re-read and repaint the shown rows after cell values changed.
void TableEditorFrm::RefreshVisibleCells() {
    VM_PROC_BEGIN
    mZvTrueDBGrid::TDBGridArrayed_RefetchVisible(fGrid->PaintedRows(), DataRowsCount());
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("RefreshVisibleCells"))
}

// Repaint the shown rows without reading them again.
void TableEditorFrm::RepaintTable() {
    VM_PROC_BEGIN
    fGrid->RepaintTable();
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("RepaintTable"))
}

void TableEditorFrm::OnCurrentCellChanged() {
    VM_PROC_BEGIN
    if (IsSplitting() == 1) RefreshErrorsText(false);
    RefreshStatusBarStats();
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("OnCurrentCellChanged"))
}

void TableEditorFrm::OnSelectionChanged() {
    VM_PROC_BEGIN
    RecalcMenus();
    RefreshStatusBarStats();
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("OnSelectionChanged"))
}

void TableEditorFrm::RefreshStatusBarStats() {
    VM_PROC_BEGIN
    if (!fGrid || !fStatusStats) return;
    // The title page as last stored: read once, not at every move of the cell (a read of the settings
    // file per value).
    *fStatusStats = gridstats::Make(DataRowsCount(), CurrentRow(), CurrentCol(), fGrid->Selection(),
                                    fTable ? fTable->errStorage() : nullptr, *mxUtils::OrgData());
    ShowStatusBarStats();
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("RefreshStatusBarStats"))
}

QString TableEditorFrm::StatusBarEndText() const {
    VM_PROC_BEGIN
    return gridstats::StatusBarEndText(*mxUtils::OrgData());
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("StatusBarEndText"))
}

void TableEditorFrm::RefreshErrorsText(bool aForce) {
    VM_PROC_BEGIN
    if (aForce) fErrorsRowID = 0;
    if (!fTable || !fTable->errStorage()) {
        fErrorsRowID = 0;
        ClearErrorsText();
        return;
    }
    ErrStorage& marks = *fTable->errStorage();
    // Marks the disk does not give back now are not asked for: the pane says so, and no box opens
    // at every move of the cursor.
    if (marks.IsStale()) {
        ShowErrorsUnread(marks.UnreadCause());
        return;
    }
    const int row = CurrentRow();
    if (row <= 0) {
        fErrorsRowID = 0;
        theErrors->SetErrorsUnread(false);
        return;
    }
    const int id = fTable->RowNumToRowID(row);
    const int col = CurrentCol();
    if (id == fErrorsRowID && !aForce) {
        theErrors->SetCurrCol(col);
        return;
    }
    try {
        if (marks.RowHasErrors(id)) theErrors->SetErrorsList(marks.GetRowErrors(id, true), col);
        else ClearErrorsText();
    } catch (...) {
        // Whatever keeps them from being read (the disk, a damaged file), the pane says so and no box
        // opens at every move of the cursor: the next command tells what failed.
        const ProgramError e = mErrorHandling::CurrentError();
        if (e.shortage() == ProgramError::Shortage::None)
            qWarning().noquote() << "errors pane: marks of row" << row << "not read:" << e.description();
        ShowErrorsUnread(e.shortage());
        return;
    }
    theErrors->SetErrorsUnread(false);
    fErrorsRowID = id;
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("RefreshErrorsText"))
}

void TableEditorFrm::ClearErrorsText() {
    VM_PROC_BEGIN
    theErrors->ClearErrorsList();
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("ClearErrorsText"))
}

void TableEditorFrm::EnsureCurrentCellVisible() {
    VM_PROC_BEGIN
    const int row = CurrentRow();
    if (!fTable || row <= 0) return;
    mZvTrueDBGrid::TDBGridArrayed_EnsureVisible(row, fGrid->Unbound(), DataRowsCount(), 0);
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("EnsureCurrentCellVisible"))
}

// Scrolls row aRow into the middle of the grid and makes it current.
void TableEditorFrm::CentrumEnsureVisible(int aRow) {
    VM_PROC_BEGIN
    fGrid->CentrumEnsureVisible(aRow);
    VM_PROC_END(kTableEditorFrmGridModule, QStringLiteral("CentrumEnsureVisible"))
}

void TableEditorFrm::ResetSelection(bool aRepaint) { fGrid->Selection().ResetSelection(aRepaint); }
