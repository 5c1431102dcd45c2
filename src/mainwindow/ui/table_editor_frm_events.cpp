// The main window's handlers of the document's, the processor's and the errors panel's events.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/grid_view_plan.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "processing/data_processor.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"

#include <QScrollBar>

namespace {
const QString kTableEditorFrmEventsModule = QStringLiteral("TableEditorFrm");
}

void TableEditorFrm::fTable_OnModifiedChanged() {
    VM_PROC_BEGIN
    RefreshFormCaption();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("fTable_OnModifiedChanged"))
}

// The rows were replaced: the grid starts afresh at row 1, without a selection.
void TableEditorFrm::fTable_OnRebind() {
    // Runs directly on a rebind and as the fallback of fTable_OnRowsCountChanged when the grid
    // showed no row or the document has none, so those cases also end with the view at row 1.
    VM_PROC_BEGIN
    VM_STEP(100);
    // No follow-up of an edit outlives its document.
    fReCheckPendingRowID = 0;
    BindGridToDocument();
    fGrid->Selection().ResetSelection(false);
    VM_STEP(110);
    fGrid->Reopen(1);
    update();
    VM_STEP(120);
    // The error text, status bar and menus are refreshed only after the grid is rebound and
    // reopened, so they read the new rows rather than the replaced ones.
    RefreshErrorsText(true);
    RefreshStatusBarStats();
    RecalcMenus();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule, QStringLiteral("fTable_OnRebind"))
}

namespace {
// The steps that move the grid ignore their own failures one by one.
template <class Step> void Quietly(Step step) {
    // Swallows every exception from one step, so a failure in one grid move never stops the moves
    // queued after it; each call to Quietly wraps exactly one step.
    try {
        step();
    } catch (...) {
    }
}
}  // namespace

// Rows were added, inserted or deleted: the view and the current cell stay where they can.
void TableEditorFrm::fTable_OnRowsCountChanged() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The view's top row and left column are read before the rebind and resize below, which could
    // move them, so the old position can be restored afterwards.
    const int first = fGrid->FirstShownRow();
    const int left = fGrid->LeftmostShownColumn();
    VM_STEP(110);
    // The row count is taken once and used for the grid size, the selection limit and every clamp
    // below, so all of them agree on one value.
    const int n = DataRowsCount();
    BindGridToDocument();
    fGrid->SetGridRowsCount(n);
    // Drops selected rows past the new end, e.g. a selection of rows 40 to 45 after shrinking to
    // 42 rows cannot point past row 42.
    fGrid->Selection().LimitToRows(n);
    VM_STEP(120);
    // A first shown row of zero or less means the grid had no position worth keeping; an empty
    // document has no row to stand on. Either case goes through the full rebind instead.
    if (first <= 0 || n <= 0) {
        fTable_OnRebind();
    } else {
        int r = 0, f = 0;
        // The current column is captured before the row moves, which may shift it, and is restored
        // unchanged.
        const int c = CurrentCol();
        // When the document shrank past the top of the view, gridplan::ViewAfterShrink picks a new
        // top row and current row from the row count, the visible height and the old current row.
        // Otherwise the top stays and only the current row is clamped: with the top at 10, n = 30
        // and the current row at 50, the current row becomes 30.
        if (n < first) {
            const gridplan::ShrunkView view = gridplan::ViewAfterShrink(n, fGrid->ShownRowsCount(), CurrentRow());
            f = view.firstRow;
            r = view.currentRow;
        } else {
            r = mZvCommonCalc::LimitToRange(CurrentRow(), 1, n);
            f = first;
        }
        VM_STEP(130);
        Quietly([&] { fGrid->SetFirstShownRow(f); });
        Quietly([&] { fGrid->RepaintShownRows(); });
        Quietly([&] { SetCurrentRow(r); });
        Quietly([&] { SetCurrentCol(c); });
        // The left column is set last so the horizontal position saved before the change wins over
        // any scrolling done by SetCurrentCol.
        Quietly([&] { fGrid->SetLeftmostShownColumn(left); });
    }
    VM_STEP(140);
    RefreshStatusBarStats();
    RecalcMenus();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("fTable_OnRowsCountChanged"))
}

void TableEditorFrm::fTable_OnRowsContentChanged() {
    VM_PROC_BEGIN
    RefreshVisibleCells();
    // A failed step puts back what its files hold: the status bar may have been told of the rows as
    // the step had them half-way.
    RefreshStatusBarStats();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("fTable_OnRowsContentChanged"))
}

void TableEditorFrm::fTable_OnClearErrors() {
    VM_PROC_BEGIN
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule, QStringLiteral("fTable_OnClearErrors"))
}

void TableEditorFrm::fTable_OnErrorsCountChanged() {
    VM_PROC_BEGIN
    RefreshStatusBarStats();
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("fTable_OnErrorsCountChanged"))
}

// An export-log line: shown on the log page of the bottom pane, which opens for it.
void TableEditorFrm::fProcessor_OnExportLog(int aType, const QString& aMessage) {
    VM_PROC_BEGIN
    theErrors->LogExport(aType, aMessage);
    theErrors->SetCurrPage(2);
    SetSplitting(1);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule, QStringLiteral("fProcessor_OnExportLog"))
}

void TableEditorFrm::fProcessor_OnSetExportFolder(const QString& aFolder) {
    VM_PROC_BEGIN
    theErrors->SetExportFolder(aFolder);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("fProcessor_OnSetExportFolder"))
}

void TableEditorFrm::fProcessor_OnAddExportedFile(const QString& aFileName) {
    VM_PROC_BEGIN
    theErrors->AddExportedFile(aFileName);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("fProcessor_OnAddExportedFile"))
}

void TableEditorFrm::fProcessor_OnRefresh() {
    VM_PROC_BEGIN
    RefreshVisibleCells();
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule, QStringLiteral("fProcessor_OnRefresh"))
}

void TableEditorFrm::fProcessor_OnErrorsChanged() {
    VM_PROC_BEGIN
    RefreshVisibleCells();
    RefreshStatusBarStats();
    RefreshErrorsText(true);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("fProcessor_OnErrorsChanged"))
}

void TableEditorFrm::theErrors_OnJumpToErrorneousColumn(int aColNum) {
    VM_PROC_BEGIN
    SetCurrentCol(aColNum);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("theErrors_OnJumpToErrorneousColumn"))
}

void TableEditorFrm::theErrors_OnCloseSplitting() {
    VM_PROC_BEGIN
    SetSplitting(0);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule,
                         QStringLiteral("theErrors_OnCloseSplitting"))
}

// Command "debug_testimpulse": the rebind handler, as the event would run it.
void TableEditorFrm::DoTestImpulse() { fTable_OnRebind(); }

void TableEditorFrm::AttachProcessor(DataProcessor* aProcessor) {
    VM_PROC_BEGIN
    if (!aProcessor) return;
    // Each sink reports its own failure and returns, so the processor carries on.
    auto sink = [this](const char* aName, auto aCall) {
        return [this, aName, aCall](auto... args) {
            VM_PROC_BEGIN
            aCall(args...);
            VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmEventsModule, QString::fromLatin1(aName))
        };
    };
    // Every call adds new connections, so attaching the same processor twice runs each handler
    // twice per signal. A null processor connects nothing.
    connect(aProcessor, &DataProcessor::OnProgressStart, this,
            sink("fProcessor_OnProgressStart", [this](const QString& t) { OnProgressStart(t); }));
    connect(aProcessor, &DataProcessor::OnProgressChange, this,
            sink("fProcessor_OnProgressChange", [this](double r) { OnProgressChange(r); }));
    connect(aProcessor, &DataProcessor::OnProgressStop, this,
            sink("fProcessor_OnProgressStop", [this] { OnProgressStop(); }));
    connect(aProcessor, &DataProcessor::OnProgressText, this,
            sink("fProcessor_OnProgressText", [this](const QString& t) { OnProgressText(t); }));
    // These handlers carry their own VM_PROC blocks, so they are connected directly without the
    // sink wrapper.
    connect(aProcessor, &DataProcessor::OnExportLog, this, &TableEditorFrm::fProcessor_OnExportLog);
    connect(aProcessor, &DataProcessor::OnSetExportFolder, this, &TableEditorFrm::fProcessor_OnSetExportFolder);
    connect(aProcessor, &DataProcessor::OnAddExportedFile, this, &TableEditorFrm::fProcessor_OnAddExportedFile);
    connect(aProcessor, &DataProcessor::OnRefresh, this, &TableEditorFrm::fProcessor_OnRefresh);
    connect(aProcessor, &DataProcessor::OnErrorsChanged, this, &TableEditorFrm::fProcessor_OnErrorsChanged);
    VM_PROC_END(kTableEditorFrmEventsModule, QStringLiteral("AttachProcessor"))
}
