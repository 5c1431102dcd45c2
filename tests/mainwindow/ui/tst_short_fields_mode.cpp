// The main window with the working data in its short-fields mode ("DataBaseUseMemoMode" = 2): the
// column commands change nothing and say why in the option's words, and the grid's typing limit
// never cuts a value the cell already holds; typing it refused whole is no edit.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/grid_selection.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/program_options.h"
#include "shared/common_helper.h"
#include "shared/registry_tools.h"
#include "shared/settings_keys.h"
#include "joining_typing.h"
#include "main_window_shown.h"
#include "test_sandbox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

const QString kName = QStringLiteral("Лесоматериалы хвойные необработанные");
const QString kLongCode = QStringLiteral("44032118001234");  // column 38 takes 10 characters

}  // namespace

class TestShortFieldsMode : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    RawTable& table() { return *w->Table(); }
    TableGrid& grid() { return *w->Grid(); }

    // Every row's cells 36 to 40 and 96, and the error marks, as one text.
    QString state() {
        QStringList l;
        for (int r = 1; r <= table().RowsCount(); ++r) {
            QStringList cells;
            for (int c : {36, 37, 38, 39, 40, 96}) cells << table().GetCell(r, c);
            const int id = table().RowNumToRowID(r);
            for (int c : {37, 38, 39}) cells << QString::number(table().errStorage()->CellHasErrors(id, c));
            l << cells.join('|');
        }
        return l.join('\n');
    }

    // The errors of row aRow as the errors pane lists them.
    QStringList rowErrors(int aRow) {
        QStringList l;
        for (const ErrItem& e : table().errStorage()->GetRowErrors(table().RowNumToRowID(aRow), true))
            l << QStringLiteral("%1:%2:%3").arg(e.Source).arg(e.ColNum).arg(e.Text);
        return l;
    }

    // Opens the editor of cell (aRow, aCol) with F2 and gives it; nullptr when none opened.
    QLineEdit* edit(int aRow, int aCol) {
        grid().SetLeftmostShownColumn(aCol - 1);
        w->SetCurrentRow(aRow);
        w->SetCurrentCol(aCol);
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_F2);
        if (!QTest::qWaitFor([this] { return w->GridIsEditing(); })) return nullptr;
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    void typeKeys(QLineEdit* aEditor, const QString& aKeys) {
        for (const QChar k : aKeys) QTest::keyClick(aEditor, k.toLatin1());
    }

    void commit(QLineEdit* aEditor) {
        QTest::keyClick(aEditor, Qt::Key_Return);
        QTRY_VERIFY(!w->GridIsEditing());
    }

private slots:
    void initTestCase() {
        // Read once, when the working database is made.
        QVERIFY(mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, WorkingDataBase::kSettingsKey,
                                                      WorkingDataBase::kMemoModeValue, 2));
        QCOMPARE(mxUtils::WDB().GetDataBaseUseMemoMode(), 2);
    }
    void init() {
        QVERIFY(testsupport::ShowMainWindow(w));
        table().AddNewLines(3);
        for (int r = 1; r <= 3; ++r) {
            table().SetCell(r, 36, QStringLiteral("01"));
            table().SetCell(r, 37, kName);
            table().SetCell(r, 38, QStringLiteral("4403211800"));
            table().SetCell(r, 96, QStringLiteral("v96"));
        }
        table().errStorage()->AddCellError(table().RowNumToRowID(2), 38, QStringLiteral("e"));
        table().SetModified(false);
        testsupport::Ui().shown.clear();
    }
    void cleanup() { w.reset(); }

    // Either column command, clicked with a column selected (the commands stay enabled then) or run
    // with none, says why and leaves the table, its error marks and its modified flag as they were.
    void columnCommandsSayWhyAndChangeNothing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("selected");
        QTest::newRow("insert, column 37 selected") << "insert_col" << "Вставка столбца" << true;
        QTest::newRow("insert, nothing selected") << "insert_col" << "Вставка столбца" << false;
        QTest::newRow("delete, column 37 selected") << "delete_col" << "Удаление столбца" << true;
        QTest::newRow("delete, nothing selected") << "delete_col" << "Удаление столбца" << false;
    }
    void columnCommandsSayWhyAndChangeNothing() {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(bool, selected);
        const QString before = state();
        if (selected) {
            // As the user clicks it in the menu or the toolbar.
            grid().Selection().SetColSelectionRange(37, 37, true);
            QTRY_VERIFY(w->Tool(command)->isEnabled());
            w->Tool(command)->trigger();
        } else {
            w->HandleActionCommand(command);
        }
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().title, title);
        QCOMPARE(testsupport::Ui().shown.first().text,
                 QStringLiteral("Столбцы не вставляются и не удаляются: в настройках программы (меню \"Сервис\", "
                                "\"Настройки\", вкладка \"Прочие параметры\") выбран параметр \"Использовать короткие "
                                "поля в соответствии с длиной данных (возможности удаления и вставки столбцов работать "
                                "не будут, но программа сможет обработать большее количество строк)\".\r\nЧтобы "
                                "вставлять и удалять столбцы, выберите там параметр \"Везде использовать длинные поля "
                                "(будут работать возможности удаления и вставки столбцов)\" и перезапустите "
                                "программу.\r\nТаблица не изменена."));
        QCOMPARE(state(), before);
        QVERIFY(!table().Modified());
        QCOMPARE(w->Tool(command)->isEnabled(), selected);
    }

    // A value longer than the column's typing limit opens whole; left as it is, or shortened, it is
    // stored as it stands; typing cannot make it longer. A shorter value takes typing up to the limit.
    void typingLimitNeverCutsAValue() {
        table().SetCell(1, 38, kLongCode);
        table().SetCell(2, 38, QStringLiteral("12345"));
        table().SetModified(false);

        QLineEdit* editor = edit(1, 38);
        QVERIFY(editor);
        QCOMPARE(editor->text(), kLongCode);
        commit(editor);
        QCOMPARE(table().GetCell(1, 38), kLongCode);
        QVERIFY(!table().Modified());

        editor = edit(1, 38);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        typeKeys(editor, QStringLiteral("99"));
        QCOMPARE(editor->text(), kLongCode);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_Delete);
        commit(editor);
        QCOMPARE(table().GetCell(1, 38), kLongCode.mid(1, 12));

        editor = edit(2, 38);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        typeKeys(editor, QStringLiteral("678901234"));
        QCOMPARE(editor->text(), QStringLiteral("1234567890"));
        commit(editor);
        QCOMPARE(table().GetCell(2, 38), QStringLiteral("1234567890"));
    }

    // What is typed into a full cell (column 38 takes 10) goes, also where it joins the character
    // before it: the cell keeps what it held, and an edit that changed nothing is no edit: the table
    // stays unchanged (no " *" in the title) and the row is not checked again.
    void joiningTypingKeepsTheCell_data() { testsupport::JoiningRows(10); }
    void joiningTypingKeepsTheCell() {
        QFETCH(QString, held);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(int, way);
        CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), programOptions::kAutoReCheckRow,
                                                   Value(int32_t(1)));
        table().SetCell(1, 38, held);
        // A mark no check makes: a re-check of the row would drop it.
        table().errStorage()->AddCellError(table().RowNumToRowID(1), 38, QStringLiteral("e"));
        const QStringList errors = rowErrors(1);
        table().SetModified(false);
        QLineEdit* editor = edit(1, 38);
        QVERIFY(editor);
        editor->setCursorPosition(caret);
        testsupport::TypeInto(editor, typed, way);
        QCOMPARE(editor->text(), held);
        commit(editor);
        QCoreApplication::processEvents();
        QCOMPARE(table().GetCell(1, 38), held);
        QVERIFY(!table().Modified());
        QVERIFY(!w->windowTitle().endsWith(QStringLiteral(" *")));
        QCOMPARE(rowErrors(1), errors);
    }

    // Typing that came in is an edit, also when it ends on what the cell held and a refused key
    // follows it: its follow-ups run.
    void retypedCellIsAnEdit() {
        CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), programOptions::kAutoReCheckRow,
                                                   Value(int32_t(1)));
        table().SetCell(1, 38, QStringLiteral("1234567890"));
        table().errStorage()->AddCellError(table().RowNumToRowID(1), 38, QStringLiteral("e"));
        const QStringList errors = rowErrors(1);
        table().SetModified(false);
        QLineEdit* editor = edit(1, 38);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Backspace);
        typeKeys(editor, QStringLiteral("0"));
        // Then a mark the full cell refuses.
        testsupport::TypeInto(editor, QStringLiteral("\u0301"), testsupport::kByKey);
        QCOMPARE(editor->text(), QStringLiteral("1234567890"));
        commit(editor);
        QCoreApplication::processEvents();
        QVERIFY(table().Modified());
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(" *")));
        QVERIFY(rowErrors(1) != errors);
    }
};

VELMORA_TEST_MAIN(TestShortFieldsMode)
#include "tst_short_fields_mode.moc"
