// A logout or "kill" while a reference-book list is open over the main window: the list closes as
// its close box closes it, then the window closes the usual way, asking first when the table has
// changes.
#include "../../refbooks/heap_test_support.h"
#include "mainwindow/ui/termination_closer.h"
#include "main_window_shown.h"
#include "refbooks/ui/dh_objs_list_form.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "when_open.h"

#include <QTemporaryDir>

class TestTerminationCloser : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void cleanupTestCase() { mxDictsHeap::Release(); }

    void listOpen_data() {
        QTest::addColumn<bool>("modified");
        QTest::newRow("table saved") << false;
        QTest::newRow("table changed") << true;
    }
    void listOpen() {
        QFETCH(bool, modified);
        QVERIFY(heaptest::OpenIn(dir.filePath(QStringLiteral("heap"))));
        RegisterRefBookForms();
        std::unique_ptr<TableEditorFrm> w;
        QVERIFY(testsupport::ShowMainWindowWithRows(w, 2));
        w->Table()->SetModified(modified);
        testsupport::Ui().shown.clear();
        if (modified) testsupport::Ui().pushAnswer(MsgAnswer::No);
        TerminationCloser closer(*w);

        bool listShown = false;
        bool openAfterRequest = false;
        const auto driver = testsupport::WhenOpen<DHObjsListForm>([&](DHObjsListForm& f) {
            listShown = true;
            closer.Request();
            openAfterRequest = f.isVisible();
        });
        w->HandleActionCommand(QStringLiteral("dh_objs"));  // returns once the list is closed
        QVERIFY(listShown);
        QVERIFY(!openAfterRequest);
        QTRY_VERIFY(!w->isVisible());
        const auto& shown = testsupport::Ui().shown;
        QCOMPARE(shown.size(), int(modified));
        if (modified) QCOMPARE(shown[0].text, QStringLiteral("Данные были изменены. Сохранить изменения в файл?"));
    }
};

VELMORA_TEST_MAIN(TestTerminationCloser)
#include "tst_termination_closer.moc"
