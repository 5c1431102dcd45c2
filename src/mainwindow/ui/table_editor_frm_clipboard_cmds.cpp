// Copy, paste and clear commands over the clipboard, and the selection descriptor of the grid.
#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "mainwindow/clipboard_processor.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/selection_info_grid.h"
#include "mainwindow/ui/clear_selected_lines_form.h"
#include "mainwindow/ui/clipboard_processor_qt.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>

namespace {

// Module name passed to every VM_PROC_END and report in this file, so failures here are filed
// under the same name as the check commands.
const QString kTableEditorFrmClipboardCmdsModule = QStringLiteral("TableEditorFrm");

// May return null when no grid exists; every caller below checks before touching it.
TableGrid* GridOf(const TableEditorFrm& w) { return w.Grid(); }

}  // namespace

// Command "cb_copy".
void TableEditorFrm::DoCopyToClipboard() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Copy never creates the clipboard processor: without one, or without data rows, the command
    // does nothing.
    if (DataRowsCount() <= 0 || !fClipboard) return;
    const std::unique_ptr<TSelectionInfo> sel = MakeSelectionInfo();
    if (!sel) return;
    VM_STEP(110);
    fClipboard->CopyBlockToClipboard(*fTable, *sel);
    VM_PROC_END(kTableEditorFrmClipboardCmdsModule, QStringLiteral("DoCopyToClipboard"))
}

// Command "cb_paste".
void TableEditorFrm::DoPasteFromClipboard() {
    VM_PROC_BEGIN
    VM_STEP(100);
    DataStorageNeed();
    // The row-number column takes no paste; an empty document takes the block as new rows.
    if (fTable->RowsCount() > 0 && SelectionKind() == 0 && CurrentCol() <= 0) return;
    // Paste, unlike copy and clear, creates the processor on first use.
    if (!fClipboard) CreateClipboardProcessor();
    VM_STEP(110);
    // The descriptor may be null (no grid and no data rows), so it goes to the processor as a
    // pointer. An empty document then takes the block as new rows.
    const std::unique_ptr<TSelectionInfo> sel = MakeSelectionInfo();
    fClipboard->PasteFromClipboard(*fTable, sel.get());
    VM_PROC_END(kTableEditorFrmClipboardCmdsModule, QStringLiteral("DoPasteFromClipboard"))
}

// Command "clear_selected" (also the Delete key on the grid).
void TableEditorFrm::DoClearSelectedCells() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Only acts while the grid has the focus and no cell editor is open. Otherwise the Delete key
    // belongs to whatever control has the focus.
    if (DataRowsCount() <= 0 || !GridHasFocus() || GridIsEditing() || !fClipboard) return;
    const std::unique_ptr<TSelectionInfo> sel = MakeSelectionInfo();
    if (!sel) return;
    VM_STEP(110);
    // Whole-row selections offer three answers. Delete removes the lines and returns, Clear falls
    // through to the cell clearing, and any other answer cancels.
    if (sel->SelectionType == TSelectionInfo::kRows) {
        switch (ClearSelectedLinesForm::Execute(sel->GetSelRowsCount(), this)) {
        case ClearSelectedLinesForm::kDelete: DoDeleteSelectedLines(true); return;
        case ClearSelectedLinesForm::kClear: break;
        default: return;
        }
    } else if (int64_t(sel->GetSelRowsCount()) * sel->GetSelColsCount() > 100 &&
               !mZvCommonCalc::AskYesNo(QStringLiteral("Очистить выделенные ячейки?"), QStringLiteral("Очистка ячеек"),
                                        0)) {
        // Reached when the user refuses to clear a block of more than 100 cells. For example, 20
        // rows × 6 columns = 120 asks first, while 10 × 10 = 100 clears at once. The product is
        // taken in int64_t, so a huge selection cannot overflow int.
        return;
    }
    VM_STEP(120);
    fClipboard->ClearSelectedCells(*fTable, *sel);
    VM_PROC_END(kTableEditorFrmClipboardCmdsModule, QStringLiteral("DoClearSelectedCells"))
}

// Calling this again does nothing once a processor exists. The four connections let the processor
// save, restore and set the grid selection and repaint cells in the middle of its own operations.
void TableEditorFrm::CreateClipboardProcessor() {
    VM_PROC_BEGIN
    if (fClipboard) return;
    // The text adapter outlives the processor and is reused on recreation.
    if (!fClipboardText) fClipboardText = new QtClipboardText(this);
    fClipboard = new ClipboardProcessor(*fClipboardText, this);
    connect(fClipboard, &ClipboardProcessor::OnStoreSelection, this, &TableEditorFrm::fClipboard_OnStoreSelection);
    connect(fClipboard, &ClipboardProcessor::OnRestoreSelection, this, &TableEditorFrm::fClipboard_OnRestoreSelection);
    connect(fClipboard, &ClipboardProcessor::OnSetSelection, this, &TableEditorFrm::fClipboard_OnSetSelection);
    connect(fClipboard, &ClipboardProcessor::OnRefreshVisible, this, &TableEditorFrm::fClipboard_OnRefreshVisible);
    VM_PROC_END(kTableEditorFrmClipboardCmdsModule, QStringLiteral("CreateClipboardProcessor"))
}

// Only the processor is deleted. fClipboardText stays and is reused by the next
// CreateClipboardProcessor.
void TableEditorFrm::ReleaseClipboardProcessor() {
    delete fClipboard;
    fClipboard = nullptr;
}

// Asks the adapter once one exists, else the system clipboard directly. Paste can therefore be
// enabled before any processor is made.
bool TableEditorFrm::ClipboardHasDataToPaste() const {
    if (fClipboardText) return fClipboardText->HasText();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// ---- the selection descriptor ----

std::unique_ptr<TSelectionInfo> TableEditorFrm::MakeSelectionInfo() const {
    // With a grid, the descriptor comes from its selection. Without one, it is a single cell at
    // the current row and column, or null when there are no data rows.
    if (const TableGrid* grid = GridOf(*this))
        return ::MakeSelectionInfo(grid->Selection(), DataRowsCount(), CurrentRow(), CurrentCol());
    if (DataRowsCount() <= 0) return nullptr;
    auto sel = std::make_unique<TSelectionInfo>();
    sel->TotalRowsCount = DataRowsCount();
    sel->Left = CurrentCol();
    sel->Top = CurrentRow();
    return sel;
}

// The selection is always applied, but scrolling happens only for a block selection with aScroll
// set.
void TableEditorFrm::SetSelectionFromSelectionInfo(const TSelectionInfo& aSel, bool aScroll) {
    VM_PROC_BEGIN
    VM_STEP(100);
    TableGrid* grid = GridOf(*this);
    if (!grid) return;
    ApplySelectionInfo(grid->Selection(), aSel);
    if (aSel.SelectionType != TSelectionInfo::kBlock || !aScroll) return;
    VM_STEP(110);
    // The block's top-left cell comes into view; errors of the grid while scrolling do not matter.
    try {
        const int first = grid->FirstShownRow(), shown = grid->ShownRowsCount();
        // Scrolls when the block's top is above the first shown row or on or below the last shown
        // one. The new first row is Top-2, clamped to 1..max(1, rows-1). For example, Top=50 with
        // rows 1–20 shown gives first row 48, and Top=1 gives 1.
        if (aSel.Top < first || aSel.Top >= first + shown - 1)
            grid->SetFirstShownRow(qBound(1, aSel.Top - 2, qMax(1, DataRowsCount() - 1)));
        const int left = grid->LeftmostShownColumn();
        // Columns below 2 never trigger a horizontal scroll. Otherwise a column is hidden if it
        // lies left of the leftmost shown one or its right edge passes the viewport width.
        const bool hidden = aSel.Left >= 2 && (aSel.Left < left || grid->columnViewportPosition(aSel.Left) +
                                                                           grid->columnWidth(aSel.Left) >
                                                                       grid->viewport()->width());
        if (hidden) grid->SetLeftmostShownColumn(qBound(0, aSel.Left, fTable ? fTable->ColsCount() - 1 : 95));
    } catch (...) {
    }
    VM_PROC_END(kTableEditorFrmClipboardCmdsModule, QStringLiteral("SetSelectionFromSelectionInfo"))
}

void TableEditorFrm::StoreSelection() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!fSavedSelection) fSavedSelection = std::make_shared<TSavedSelection>();
    TSavedSelection& s = *fSavedSelection;
    // Cleared first, so a capture that finds no selection leaves a later restore doing nothing
    // instead of restoring stale values.
    s.stored = false;
    s.selection = MakeSelectionInfo();
    if (!s.selection) return;
    s.currentRow = CurrentRow();
    s.currentCol = CurrentCol();
    const TableGrid* grid = GridOf(*this);
    // Without a grid, both scroll positions are saved as 0; restore skips a first row of 0.
    s.firstRow = grid ? grid->FirstShownRow() : 0;
    s.firstCol = grid ? grid->LeftmostShownColumn() : 0;
    s.stored = true;
    VM_PROC_END(kTableEditorFrmClipboardCmdsModule, QStringLiteral("StoreSelection"))
}

void TableEditorFrm::RestoreSelection() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // stored is set only after selection is filled, so *s.selection below is non-null.
    if (!fSavedSelection || !fSavedSelection->stored) return;
    const TSavedSelection& s = *fSavedSelection;
    TableGrid* grid = GridOf(*this);
    // A saved place that no longer fits the table does not stop the restore.
    try {
        // The row is restored only if it is still within 1..DataRowsCount(), since lines may have
        // been deleted meanwhile. The column is set unchecked, inside the try.
        if (s.currentRow >= 1 && s.currentRow <= DataRowsCount()) SetCurrentRow(s.currentRow);
        SetCurrentCol(s.currentCol);
    } catch (...) {
    }
    VM_STEP(110);
    if (grid) ApplySelectionInfo(grid->Selection(), *s.selection);
    try {
        if (grid && s.firstRow > 0) grid->SetFirstShownRow(s.firstRow);
        if (grid) grid->SetLeftmostShownColumn(s.firstCol);
    } catch (...) {
    }
    VM_STEP(120);
    // The refreshes run after both tries, so the view and status bar update even when positioning
    // failed.
    RefreshVisibleCells();
    RefreshStatusBarStats();
    RefreshErrorsText(false);
    VM_PROC_END(kTableEditorFrmClipboardCmdsModule, QStringLiteral("RestoreSelection"))
}

// The four signal handlers report any failure against the current table under their own names.
void TableEditorFrm::fClipboard_OnStoreSelection() {
    VM_PROC_BEGIN
    StoreSelection();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmClipboardCmdsModule,
                         QStringLiteral("fClipboard_OnStoreSelection"))
}

void TableEditorFrm::fClipboard_OnRestoreSelection() {
    VM_PROC_BEGIN
    RestoreSelection();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmClipboardCmdsModule,
                         QStringLiteral("fClipboard_OnRestoreSelection"))
}

void TableEditorFrm::fClipboard_OnSetSelection(const TSelectionInfo& aSel) {
    VM_PROC_BEGIN
    SetSelectionFromSelectionInfo(aSel, true);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmClipboardCmdsModule,
                         QStringLiteral("fClipboard_OnSetSelection"))
}

void TableEditorFrm::fClipboard_OnRefreshVisible() {
    VM_PROC_BEGIN
    RefreshVisibleCells();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmClipboardCmdsModule,
                         QStringLiteral("fClipboard_OnRefreshVisible"))
}
