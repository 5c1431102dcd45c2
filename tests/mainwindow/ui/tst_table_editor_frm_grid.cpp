// The grid inside the main window: the document's events keep the view, the current cell and
// the selection in step; the progress relay pumps at most once a second; the processor's events
// reach the window.
#include "data/document/raw_table.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/progress_pump.h"
#include "mainwindow/grid/status_bar_stats.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "data/dicts/ui/dict_select_form.h"
#include "data/document/err_storage.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "processing/data_processor.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QApplication>
#include <QTimer>

#include <memory>

// Each test gets a fresh window from init with 200 empty rows, and cleanup destroys it, so no grid
// state, selection or pump passes from one test to the next.
class TestTableEditorFrmGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    TableGrid& grid() { return *w->Grid(); }
    RawTable& table() { return *w->Table(); }

private slots:
    // The starting-actions timer is stopped so its queued work cannot run during a test, and
    // fCommandProbe answers false for any command text; the window is shown and exposed before
    // rows are added so that ShownRowsCount and FirstShownRow come from real geometry.
    void init() {
        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        w->theStartingActionsTimer->stop();
        w->fCommandProbe = [](const QString&) { return false; };
        w->resize(900, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->DataStorageNeed();
        table().AddNewLines(200);
    }
    void cleanup() { w.reset(); }

    // Centring on row 120 puts it in the middle of the view: with 20 rows shown, the first shown
    // row is 120 - 10 = 110; appending 5 rows then raises the grid and the status totals to 205
    // without moving the current row.
    void rowsShowAsTheDocumentGrows() {
        QCOMPARE(grid().GridRowsCount(), 200);
        QCOMPARE(grid().Model()->Document(), w->Table());
        w->CentrumEnsureVisible(120);
        QCOMPARE(w->CurrentRow(), 120);
        QCOMPARE(grid().FirstShownRow(), 120 - grid().ShownRowsCount() / 2);
        table().AddNewLines(5);
        QCOMPARE(grid().GridRowsCount(), 205);
        QCOMPARE(w->CurrentRow(), 120);
        QCOMPARE(w->fStatusStats->totalLines, 205);
    }

    // Three rows inserted at row 50, above the view, leave the first shown row, the current row
    // 100, the current column 33 and the leftmost column 30 at the same numbers.
    void insertingKeepsTheViewAndTheCurrentCell() {
        grid().SetLeftmostShownColumn(30);
        w->CentrumEnsureVisible(100);
        w->SetCurrentCol(33);
        const int first = grid().FirstShownRow();
        table().InsertNewLines(50, 3);
        QCOMPARE(grid().FirstShownRow(), first);
        QCOMPARE(w->CurrentRow(), 100);
        QCOMPARE(w->CurrentCol(), 33);
        QCOMPARE(grid().LeftmostShownColumn(), 30);
    }

    // Deleting rows 151 to 200 removes the row the view was centred on; the view is pulled up so
    // row 150 is the bottom row (with 20 rows shown, the first is 150 - 20 + 1 = 131), and the
    // current row is clamped to the new last row.
    void rowsDroppingUnderTheView() {
        w->CentrumEnsureVisible(200);
        const int shown = grid().ShownRowsCount();
        QVERIFY(grid().FirstShownRow() > 150);
        table().DeleteRows(151, 50);
        QCOMPARE(grid().GridRowsCount(), 150);
        QCOMPARE(grid().FirstShownRow(), 150 - shown + 1);
        QCOMPARE(w->CurrentRow(), 150);
    }

    // Deleting all 200 rows from row 1 leaves the current row at 0, the selection kind at 0
    // (nothing selected) and the status total at 0.
    void deletingEveryRowEmptiesTheGrid() {
        grid().Selection().SetRowSelectionRange(3, 9, true);
        table().DeleteRows(1, 200);
        QCOMPARE(grid().GridRowsCount(), 0);
        QCOMPARE(w->CurrentRow(), 0);
        QCOMPARE(w->SelectionKind(), 0);
        QCOMPARE(w->fStatusStats->totalLines, 0);
    }

    // Rows 100 to 199 make 100 selected rows; deleting rows 151 to 200 trims the range to rows 100
    // to 150, which is 51 rows. The kind stays 2, the kind a row range gives, and the status bar
    // count follows.
    void selectionCountsNeverPassTheEnd() {
        grid().Selection().SetRowSelectionRange(100, 199, true);
        QCOMPARE(w->SelectedRowsCount(), 100);
        QCOMPARE(w->fStatusStats->selCount1, 100);
        table().DeleteRows(151, 50);
        QCOMPARE(w->SelectionKind(), 2);
        QCOMPARE(w->SelectedRowsCount(), 51);
        QCOMPARE(w->fStatusStats->selCount1, 51);
    }

    // After DoTestImpulse the block selection is gone, and the view and the current row return to
    // row 1 even though the view was centred on row 150.
    void aRebindClearsTheSelectionAndStartsAtTheTop() {
        grid().Selection().SetSelectedBlock(5, 3, 9, 6);
        w->CentrumEnsureVisible(150);
        w->DoTestImpulse();
        QCOMPARE(w->SelectionKind(), 0);
        QCOMPARE(grid().FirstShownRow(), 1);
        QCOMPARE(w->CurrentRow(), 1);
    }

    // The clock starts 512 ticks before the 32-bit wrap. Time moves 600 ticks, then 401 more: 1001
    // ticks since the start, measured across the wrap, so the pump runs the queued event and ran
    // becomes 1. The next 1000 ticks are not enough to run it a second time, and neither is
    // OnProgressStop. The value is rounded: 0.755 gives 76.
    void progressPumpsAtMostOncePerSecond() {
        uint32_t now = 0xFFFFFE00u;  // the tick count wraps during the run
        // The lambda reads now by reference, so each += below advances the pump's clock.
        w->fPump = std::make_shared<ProgressPump>([&now] { return now; });
        int ran = 0;
        // Each post queues a zero-delay callback on the window; ran counts only those delivered,
        // that is, the times the pump processed events.
        auto post = [&] { QTimer::singleShot(0, w.get(), [&ran] { ++ran; }); };
        w->OnProgressStart(QStringLiteral("Проверка..."));
        post();
        now += 600;
        w->OnProgressChange(0.25);
        QCOMPARE(w->fProgressValue, 25);
        QCOMPARE(ran, 0);
        now += 401;
        w->OnProgressChange(0.5);
        QCOMPARE(ran, 1);
        post();
        now += 1000;
        w->OnProgressChange(0.755);
        QCOMPARE(ran, 1);
        QCOMPARE(w->fProgressValue, 76);
        w->OnProgressStop();
        QCOMPARE(ran, 1);
    }

    // Row 5 carries two cell errors and one row error, so the pane lists 3 items there and none on
    // row 6, which has no errors.
    void errorsPaneFollowsTheCurrentRow() {
        ErrStorage& errors = *table().errStorage();
        errors.AddCellError(table().RowNumToRowID(5), 4, QStringLiteral("первая"));
        errors.AddCellError(table().RowNumToRowID(5), 9, QStringLiteral("вторая"));
        errors.AddRowError(table().RowNumToRowID(5), QStringLiteral("строка"));
        // A value of 1 shows the errors pane; the checks that follow need it visible so that it
        // refreshes when the current cell moves.
        w->SetSplitting(1);
        grid().SetCurrentCell(5, 9);
        QCOMPARE(w->theErrors->ItemsCount(), 3);
        QCOMPARE(w->theErrors->CurrCol(), 9);
        grid().SetCurrentCell(5, 4);  // the same row: only the mark moves
        QCOMPARE(w->theErrors->CurrCol(), 4);
        grid().SetCurrentCell(6, 4);
        QCOMPARE(w->theErrors->ItemsCount(), 0);
        // A hidden pane is not refreshed; a forced refresh reads the row again.
        w->SetSplitting(0);
        grid().SetCurrentCell(5, 4);
        QCOMPARE(w->theErrors->ItemsCount(), 0);
        w->RefreshErrorsText(true);
        QCOMPARE(w->theErrors->ItemsCount(), 3);
    }

    // Cancelling the dictionary dialog keeps the old text, accepting writes exactly the code the
    // dialog offered, and column 1 opens no dialog at all; each answer's result object is held
    // only inside its braces, around one click.
    void pickerWritesTheCodeAlone() {
        constexpr int kOkeiCol = 54;
        table().SetCell(3, kOkeiCol, QStringLiteral("старое"));
        grid().SetCurrentCell(3, kOkeiCol);
        QString offered;
        auto answer = [&offered](bool accept) {
            return testsupport::WhenOpen<DictSelectForm>([&offered, accept](DictSelectForm& form) {
                offered = form.GetCurrentCode();
                accept ? form.accept() : form.reject();
            });
        };
        {
            const auto cancelled = answer(false);
            emit grid().ButtonClicked(kOkeiCol);
        }
        QCOMPARE(table().GetCell(3, kOkeiCol), QStringLiteral("старое"));
        {
            const auto picked = answer(true);
            emit grid().ButtonClicked(kOkeiCol);
        }
        QVERIFY(!offered.isEmpty());
        QCOMPARE(table().GetCell(3, kOkeiCol), offered);
        // A column without a classifier opens nothing.
        const testsupport::ClosesWhenOpen<QWidget> nothing;
        emit grid().ButtonClicked(1);
        QCOMPARE(nothing.Closed(), 0);
        QCOMPARE(table().GetCell(3, 1), QString());
    }

    // The pump's clock is pinned at 0 so a progress change does not depend on real time;
    // OnExportLog is expected to open the split pane (0 before, 1 after), and OnRefresh must make
    // the model show a cell written straight into the table.
    void processorEventsReachTheWindow() {
        DataProcessor p;
        w->AttachProcessor(&p);
        uint32_t now = 0;
        w->fPump = std::make_shared<ProgressPump>([&now] { return now; });
        emit p.OnProgressStart(QStringLiteral("x"));
        emit p.OnProgressChange(0.5);
        QCOMPARE(w->fProgressValue, 50);
        QCOMPARE(w->IsSplitting(), 0);
        emit p.OnExportLog(1, QStringLiteral("строка"));
        QCOMPARE(w->IsSplitting(), 1);
        table().SetCell(3, 4, QStringLiteral("новое"));
        emit p.OnRefresh();
        QCOMPARE(grid().Model()->CellText(3, 4), QStringLiteral("новое"));
    }
};

VELMORA_TEST_MAIN(TestTableEditorFrmGrid)
#include "tst_table_editor_frm_grid.moc"
