// Pasting while a cell's editor is open (Tab opens the next cell's): a block of more than one cell
// ends the edit as a command does, the edit's follow-ups first, and goes into the table at that
// cell as the paste command puts it; one value goes into the editor, without the line end a
// spreadsheet puts behind a copied cell.
#include "data/document/raw_table.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/program_options.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "main_window_shown.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <memory>

namespace {

// Three rows of deal 1: a value edited in columns 2-35 is copied into the others.
constexpr int kRows = 3;
constexpr int kCol = 32;

}  // namespace

class TestPasteIntoCellEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    TableGrid& grid() { return *w->Grid(); }
    RawTable& table() { return *w->Table(); }

    void clickCell(int aRow, int aCol) {
        QAbstractItemView* pane = aCol < 2 ? grid().Frozen() : static_cast<QAbstractItemView*>(&grid());
        const QRect cell = grid().CellRect(aRow, aCol);
        const QPoint at = pane->viewport()->mapFrom(&grid(), cell.center() - QPoint(cell.width() / 4, 0));
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Columns 32 and 33 of every row, "|" between the rows.
    QString amounts() {
        QStringList rows;
        for (int r = 1; r <= table().RowsCount(); ++r)
            rows << table().GetCell(r, kCol) + QLatin1Char(';') + table().GetCell(r, kCol + 1);
        return rows.join(QLatin1Char('|'));
    }

private slots:
    void init() {
        testsupport::ClearUserSettings();
        CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), programOptions::kAutoEdit1A, Value(int32_t(1)));
        QVERIFY(testsupport::ShowMainWindow(w, QSize(1100, 650)));
        table().Initialize();
        table().AddNewLines(kRows);
        for (int r = 1; r <= kRows; ++r) table().SetCell(r, 1, QStringLiteral("1"));
        table().SetModified(false);
        testsupport::Ui().shown.clear();
    }
    void cleanup() { w.reset(); }

    void pastedRightAfterTab_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("typed");        // typed into the editor Tab opened, before the paste
        QTest::addColumn<QString>("editorAfter");  // the editor's text after the paste; "-": closed
        QTest::addColumn<QString>("table");        // the amounts once the editor (if still open) is left
        QTest::addColumn<QString>("key");
        const struct {
            const char* name;
            const char* clipboard;
            const char* typed;
            const char* editor;
            const char* table;
        } cases[] = {
            {"2 x 2 block", "41\t42\r\n43\t44", "", "-", "41;42|43;44|;"},
            {"2 x 2 block, a line end behind it", "41\t42\r\n43\t44\r\n", "", "-", "41;42|43;44|;"},
            {"two cells of one row", "41\t42", "", "-", "41;42|;|;"},
            {"two cells of one column", "41\r\n43\r\n", "", "-", "41;|43;|;"},
            {"block after typing: the edit and its copy first", "41\t42\r\n43\t44", "5", "-", "41;42|43;44|5;"},
            {"one value from a spreadsheet", "77\r\n", "", "77", "77;|77;|77;"},
            {"one value", "77", "", "77", "77;|77;|77;"},
            {"one value after typing", "77", "5", "577", "577;|577;|577;"},
        };
        for (const auto& c : cases) {
            for (const char* key : {"Ctrl+V", "Shift+Insert"})
                QTest::addRow("%s, %s", c.name, key)
                    << QString::fromUtf8(c.clipboard) << QString::fromUtf8(c.typed) << QString::fromUtf8(c.editor)
                    << QString::fromUtf8(c.table) << QString::fromLatin1(key);
        }
    }
    void pastedRightAfterTab() {
        QFETCH(QString, clipboard);
        QFETCH(QString, typed);
        QFETCH(QString, editorAfter);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QGuiApplication::clipboard()->setText(clipboard);
        grid().SetLeftmostShownColumn(kCol - 2);
        clickCell(1, kCol - 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(grid().CellEditorOpen());
        QCOMPARE(w->CurrentCol(), kCol);
        for (const QChar ch : typed) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        if (key == QLatin1String("Ctrl+V")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        else QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
        QTRY_VERIFY(!w->IsBusy());
        if (editorAfter == QLatin1String("-")) {
            QVERIFY(!grid().CellEditorOpen());
            // The block written at the cell becomes the selection.
            QCOMPARE(w->SelectionKind(), 1);
        } else {
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor && grid().CellEditorOpen());
            QCOMPARE(editor->text(), editorAfter);
            QCOMPARE(amounts(), QStringLiteral(";|;|;"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!grid().CellEditorOpen());
        }
        QCOMPARE(w->CurrentRow(), 1);
        QCOMPARE(w->CurrentCol(), kCol);
        QCOMPARE(amounts(), table);
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }
};

VELMORA_TEST_MAIN(TestPasteIntoCellEditor)
#include "tst_paste_into_cell_editor.moc"
