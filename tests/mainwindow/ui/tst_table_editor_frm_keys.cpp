// The main window's keys as a user types them: the error moves on Alt+PgDn, Alt+PgUp and Alt+Home,
// and the find box keeping what was typed into it.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "main_window_shown.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <memory>

class TestTableEditorFrmKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    RawTable& table() { return *w->Table(); }
    QStringList shown() {
        QStringList l;
        for (const auto& s : testsupport::Ui().shown) l << s.text;
        testsupport::Ui().shown.clear();
        return l;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    }

private slots:
    void init() {
        QVERIFY(testsupport::ShowMainWindow(w));
        testsupport::Ui().shown.clear();
    }
    void cleanup() { w.reset(); }

    // Every error row in order and back, whichever pane has the focus; the grid does not page as well.
    // Also while no window is active, as after a message box when the window manager has not yet given
    // the window back its focus: the keys then go to the grid all the same.
    void errorMovesVisitEveryErrorRow_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("inactive");
        QTest::newRow("scrolling columns") << 5 << false;
        QTest::newRow("fixed columns") << 1 << false;
        QTest::newRow("window not active") << 5 << true;
    }
    void errorMovesVisitEveryErrorRow() {
        QFETCH(int, col);
        QFETCH(bool, inactive);
        table().AddNewLines(200);
        for (int r : {5, 12, 20}) table().errStorage()->AddCellError(table().RowNumToRowID(r), 3, QStringLiteral("e"));
        w->SetCurrentRow(1);
        w->SetCurrentCol(col);
        QWidget* pane = col < 2 ? static_cast<QWidget*>(w->Grid()->Frozen()) : w->Grid();
        pane->setFocus();
        QTRY_VERIFY(w->GridHasFocus());
        if (inactive) {
            QApplication::setActiveWindow(nullptr);
            QTRY_VERIFY(!QApplication::focusWidget());
        }
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods) {
            QTest::keyClick(inactive ? pane : QApplication::focusWidget(), k, mods);
        };

        QList<int> visited;
        for (int i = 0; i < 3; ++i) {
            key(Qt::Key_PageDown, Qt::AltModifier);
            visited << w->CurrentRow();
        }
        QCOMPARE(visited, (QList<int>{5, 12, 20}));
        key(Qt::Key_PageDown, Qt::AltModifier);
        QCOMPARE(shown(), QStringList{"Ниже ошибочных строк не найдено."});
        QCOMPARE(w->CurrentRow(), 20);

        visited.clear();
        for (int i = 0; i < 2; ++i) {
            key(Qt::Key_PageUp, Qt::AltModifier);
            visited << w->CurrentRow();
        }
        QCOMPARE(visited, (QList<int>{12, 5}));
        key(Qt::Key_PageUp, Qt::AltModifier);
        QCOMPARE(shown(), QStringList{"Выше ошибочных строк не найдено."});

        w->SetCurrentRow(150);
        key(Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(w->CurrentRow(), 5);
        QCOMPARE(w->CurrentCol(), col);
        QCOMPARE(shown(), QStringList());
    }

    // Before any search there is no history to offer: what was typed stays when the box gets the focus
    // back. After a search the box offers the history and the last search text.
    void findBoxKeepsTypedText() {
        table().AddNewLines(3);
        table().SetCell(2, 4, QStringLiteral("ООО Sought & Co"));
        w->RecalcMenus();
        QComboBox* box = w->FindBox();
        key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        QTest::keyClicks(box->lineEdit(), "sought");
        w->Grid()->setFocus();
        QTRY_VERIFY(w->GridHasFocus());
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        QCOMPARE(box->currentText(), QStringLiteral("sought"));

        key(Qt::Key_Return);
        QCOMPARE(w->CurrentRow(), 2);
        QCOMPARE(w->CurrentCol(), 4);
        w->Grid()->setFocus();
        QTRY_VERIFY(w->GridHasFocus());
        box->setEditText(QStringLiteral("другое"));
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        QCOMPARE(box->currentText(), QStringLiteral("sought"));
        QCOMPARE(box->count(), 1);
    }
};

VELMORA_TEST_MAIN(TestTableEditorFrmKeys)
#include "tst_table_editor_frm_keys.moc"
