// The main window's check commands: the data check with its boxes, the row re-check, ОКПД2 truncation.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/dicts/dicts.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/ui/checking_err_frm.h"
#include "test_sandbox.h"
#include "when_open.h"
#include "../tst_check_rows.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace checkrows;

// Each test builds a fresh TableEditorFrm in init and destroys it in cleanup, so no table, error
// list or pane state carries over from one test to the next.
class TestCheckCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    // DataStorageNeed runs before Table() is dereferenced, so a test always gets a table to write
    // rows into.
    RawTable& table() {
        w->DataStorageNeed();
        return *w->Table();
    }

private slots:
    // The dictionaries database is opened once for every test in the class and closed again in
    // cleanupTestCase.
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }
    // Clears the recorded message boxes and stops the starting-actions timer, so its startup
    // actions do not run in the middle of a test.
    void init() {
        testsupport::Ui().shown.clear();
        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        w->theStartingActionsTimer->stop();
    }
    void cleanup() { w.reset(); }

    // With no rows, DoCheckData closes the bottom pane (splitting goes from 1 to 0) and shows one
    // plain box instead of the result form. It leaves no processor behind.
    void emptyDocumentHasNoErrors() {
        w->SetSplitting(1);
        w->DoCheckData();
        QCOMPARE(w->IsSplitting(), 0);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().title, QStringLiteral("Проверка данных"));
        QCOMPARE(testsupport::Ui().shown.first().text, QStringLiteral("Проверка проведена. Ошибок не выявлено."));
        QVERIFY(w->fProcessor == nullptr);
    }

    // Row 1 is clean and rows 2 and 3 carry the faults, which gives the count 2 that both the
    // result box and the errors pane report. The callback runs while the box is open, so it still
    // sees the processor. After DoCheckData the processor is gone and notifications are unlocked
    // again.
    void errorsOpenTheBottomPaneAndTheResultBox() {
        RawTable& t = table();
        t.AddNewLines(3);
        WriteRow(t, 1, "1=1");
        WriteRow(t, 2, "1=2;13=033");
        WriteRow(t, 3, "1=3;55=0");
        QString text;
        bool processorDuringBox = false;
        const auto box = testsupport::WhenOpen<CheckingErrFrm>([&](CheckingErrFrm& f) {
            QCOMPARE(&f, CheckingErrFrm::Current());
            text = f.theMessage->text();
            processorDuringBox = w->fProcessor != nullptr;
            f.theClose->click();
        });
        w->DoCheckData();
        QCOMPARE(text, QStringLiteral("Проверка проведена.\r\n\r\nНайдено ошибок: 2"));
        QCOMPARE(w->IsSplitting(), 1);
        QCOMPARE(w->theErrors->CurrPage(), 1);
        QCOMPARE(w->theErrors->theMessage->text(), QStringLiteral("При проверке выявлено: 2 ошибки"));
        QVERIFY(testsupport::Ui().shown.isEmpty());
        QVERIFY(processorDuringBox);
        QVERIFY(w->fProcessor == nullptr);
        QVERIFY(!t.errStorage()->LockNotifications);
    }

    // Only row 4 gets the extra 55=0 field, so it is the first error row. The current row starts
    // at 1, and the box's first-error button must move it to 4.
    void firstButtonGoesToTheFirstErrorRow() {
        RawTable& t = table();
        t.AddNewLines(5);
        for (int r = 1; r <= 5; ++r) WriteRow(t, r, QStringLiteral("1=%1").arg(r) + (r == 4 ? ";55=0" : ""));
        w->SetCurrentRow(1);
        const auto box = testsupport::WhenOpen<CheckingErrFrm>(
            [](CheckingErrFrm& f) { f.theMoveToFirstError->click(); });
        w->DoCheckData();
        QCOMPARE(w->CurrentRow(), 4);
    }

    // Re-checking one row updates the errors of that row alone. Row 1 adds nothing and leaves the
    // pane closed, and row 2 adds one error and opens the pane. Once row 2 is rewritten without
    // 13=033, its error is dropped, and a re-check never shows a box.
    void recheckAfterAnEdit() {
        RawTable& t = table();
        t.AddNewLines(2);
        WriteRow(t, 1, "1=1");
        WriteRow(t, 2, "1=2;13=033");
        w->DoReCheckRow(1);
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        QCOMPARE(w->IsSplitting(), 0);  // nothing found: the pane is left as it is
        w->DoReCheckRow(2);
        QCOMPARE(t.errStorage()->ErrorsCount(), 1);
        QCOMPARE(w->IsSplitting(), 1);
        WriteRow(t, 2, "1=2");
        w->DoReCheckRow(2);
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // Runs truncateAsksFirst twice, once answering Yes to the confirmation and once No.
    void truncateAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void truncateAsksFirst() {
        QFETCH(bool, yes);
        RawTable& t = table();
        t.AddNewLines(4);
        t.SetCell(1, 39, QStringLiteral("01.11.11.110"));
        t.SetCell(2, 39, QStringLiteral("-"));
        t.SetCell(4, 39, QStringLiteral("01.1"));
        testsupport::Ui().pushAnswer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        w->DoTruncateOKPD2();
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().text, QStringLiteral("Преобразовать коды ОКРД2 в 6-значные без точек?"));
        QCOMPARE(testsupport::Ui().shown.first().title, w->windowTitle());
        QCOMPARE(t.GetCell(1, 39), yes ? QStringLiteral("011111") : QStringLiteral("01.11.11.110"));
        QCOMPARE(t.GetCell(2, 39), QStringLiteral("-"));
        QCOMPARE(t.GetCell(3, 39), QString());
        QCOMPARE(t.GetCell(4, 39), yes ? QStringLiteral("011000") : QStringLiteral("01.1"));
    }
};

VELMORA_TEST_MAIN(TestCheckCommands)
#include "tst_check_commands.moc"
