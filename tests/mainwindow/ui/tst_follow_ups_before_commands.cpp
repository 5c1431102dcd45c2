// What follows an edit in the grid (rounding the amount, copying it into the deal's rows, re-checking
// the row) lands on the edited row and nowhere else, whatever the user does right after the edit:
// Tab on into the next cell's editor, Enter, a click, then a command that inserts, deletes, moves or
// replaces rows, by its shortcut, its menu entry or its tool button. Each case is run twice: once as
// the user does it, once on a table that holds the followed-up edit already, with no edit pending;
// both must end in the same table.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/grid_selection.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/program_options.h"
#include "processing/ui/union_options_form.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "main_window_shown.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

namespace {

// Deals 1, 1, 1, 2, 2; amounts (column 33) 10, 10, empty, 7,7, 111.
constexpr int kRows = 5;
const char* const kDeals[kRows] = {"1", "1", "1", "2", "2"};
const char* const kAmounts[kRows] = {"10", "10", "", "7,7", "111"};
constexpr int kEditedRow = 3;
constexpr int kAmountCol = 33;
const QString kTyped = QStringLiteral("1,6");

enum Option { kRound = 1, kCopy = 2, kNeighbour = 4, kReCheck = 8 };
enum class Commit { Tab, Enter, Click };
enum class Via { Shortcut, Menu, ToolButton };

void SetOption(const QString& aName, bool aOn) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), aName, Value(int32_t(aOn ? 1 : 0)));
}

void SetOptions(int aOptions) {
    SetOption(programOptions::kAutoRoundSum, aOptions & kRound);
    SetOption(programOptions::kAutoEdit1A, aOptions & kCopy);
    SetOption(programOptions::kAutoEdit1AOnlyNeighbor, aOptions & kNeighbour);
    SetOption(programOptions::kAutoReCheckRow, aOptions & kReCheck);
}

}  // namespace

class TestFollowUpsBeforeCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    QTemporaryDir dir;

    TableGrid& grid() { return *w->Grid(); }
    RawTable& table() { return *w->Table(); }

    void load(const QList<QStringList>& aRows) {
        table().Initialize();
        table().AddNewLines(int(aRows.size()));
        for (int r = 1; r <= aRows.size(); ++r)
            for (int c = 1; c <= aRows[r - 1].size(); ++c) table().SetCell(r, c, aRows[r - 1][c - 1]);
        table().SetModified(false);
    }

    QList<QStringList> fixture(const QString& aEdited) {
        QList<QStringList> rows;
        for (int r = 0; r < kRows; ++r) {
            QStringList cells(kAmountCol);
            cells[0] = QLatin1String(kDeals[r]);
            cells[kAmountCol - 1] = QLatin1String(kAmounts[r]);
            rows << cells;
        }
        rows[kEditedRow - 1][kAmountCol - 1] = aEdited;
        return rows;
    }

    // The fixture with the edit and its follow-ups already done.
    QList<QStringList> followedUp(int aOptions) {
        const QString value = (aOptions & kRound) ? QStringLiteral("2") : kTyped;
        QList<QStringList> rows = fixture(value);
        // Deal 1 is rows 1-3, one run: both copy modes reach the same rows.
        if (aOptions & kCopy)
            for (int r = 1; r <= kEditedRow; ++r) rows[r - 1][kAmountCol - 1] = value;
        return rows;
    }

    QStringList cells() {
        QStringList l;
        for (int r = 1; r <= table().RowsCount(); ++r) {
            QStringList row;
            for (int c = 1; c <= 96; ++c) row << table().GetCell(r, c);
            while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
            const int id = table().RowNumToRowID(r);
            l << row.join(QLatin1Char(';')) + (table().errStorage()->RowHasErrors(id) ? QStringLiteral(" !") : QString());
        }
        return l;
    }

    void clickCell(int aRow, int aCol) {
        QAbstractItemView* pane = aCol < 2 ? grid().Frozen() : static_cast<QAbstractItemView*>(&grid());
        const QRect cell = grid().CellRect(aRow, aCol);
        const QPoint at = pane->viewport()->mapFrom(&grid(), cell.center() - QPoint(cell.width() / 4, 0));
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Each key to whatever has the focus then: the first opens the cell's editor.
    static void type(const QString& aText) {
        for (const QChar ch : aText) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }

    void typeAndCommit(Commit aCommit) {
        grid().SetLeftmostShownColumn(kAmountCol - 1);
        clickCell(kEditedRow, kAmountCol);
        QCOMPARE(w->CurrentCol(), kAmountCol);
        type(kTyped);
        switch (aCommit) {
        case Commit::Tab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); break;
        case Commit::Enter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(!grid().CellEditorOpen());
            break;
        case Commit::Click: clickCell(kEditedRow, kAmountCol + 1); break;
        }
        QCOMPARE(table().GetCell(kEditedRow, kAmountCol).isEmpty(), false);
    }

    // What the command needs besides the table: a block on the clipboard, a file to open, rows
    // selected, the answers of its dialogs.
    void prepare(const QString& aKey) {
        if (aKey == QLatin1String("cb_paste")) {
            QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\td\r\n"));
            QTRY_VERIFY(w->Tool(aKey)->isEnabled());
        } else if (aKey == QLatin1String("file_open")) {
            const QString other = dir.filePath(QStringLiteral("other.csv"));
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("7;x\r\n7;y\r\n7;z\r\n");
            f.close();
            // Replace the rows? Yes.
            testsupport::Ui().pushAnswer(MsgAnswer::Yes);
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({other}));
        } else if (aKey == QLatin1String("delete_sel_lines")) {
            grid().Selection().SetRowSelectionRange(4, 5, true);
        }
    }

    void trigger(const QString& aKey, Via aVia) {
        QAction* action = w->Tool(aKey);
        QVERIFY(action);
        QVERIFY2(action->isEnabled(), qPrintable(aKey));
        // The dialog a command shows modally (the fill's rules, the check's result) is cancelled.
        const testsupport::ClosesWhenOpen<QDialog> dialogs;
        switch (aVia) {
        case Via::Shortcut: {
            const QKeyCombination keys = action->shortcut()[0];
            QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
            break;
        }
        case Via::Menu: {
            QMenu* menu = nullptr;
            for (QAction* top : w->menuBar()->actions())
                if (top->menu() && top->menu()->actions().contains(action)) menu = top->menu();
            QVERIFY(menu);
            menu->popup(w->mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(menu->isVisible());
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            break;
        }
        case Via::ToolButton: {
            auto* bar = w->findChild<QToolBar*>(QStringLiteral("theToolBar"));
            QVERIFY(bar && bar->widgetForAction(action));
            QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
            break;
        }
        }
        QTRY_VERIFY(!w->IsBusy());
    }

    // The next edit anywhere: whatever is still waiting would run now.
    void editElsewhere() {
        // A menu or a dialog may have taken the activation.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        grid().SetLeftmostShownColumn(1);
        clickCell(1, 2);
        type(QStringLiteral("9"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!grid().CellEditorOpen());
        QVERIFY(testsupport::WaitForQueued());
    }

private slots:
    void init() {
        testsupport::ClearUserSettings();
        testsupport::Ui().shown.clear();
        QVERIFY(testsupport::ShowMainWindow(w, QSize(1100, 650)));
    }
    void cleanup() {
        w.reset();
        UnionOptionsForm::TestAnswer = nullptr;
    }

    void followUpsLandOnTheEditedRow_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("via");
        QTest::addColumn<int>("commit");
        QTest::addColumn<int>("options");
        const std::pair<const char*, Via> commands[] = {
            {"delete_line", Via::Menu},        {"insert_line", Via::Shortcut}, {"insert_line", Via::Menu},
            {"dublicate_line", Via::Shortcut}, {"dublicate_line", Via::Menu},  {"file_open", Via::Shortcut},
            {"file_open", Via::ToolButton},    {"cb_paste", Via::Menu},        {"cb_paste", Via::ToolButton},
            {"clear_selected", Via::Menu},     {"delete_sel_lines", Via::Menu}, {"group_sr", Via::Menu},
            {"union_deals", Via::Menu},        {"check_data", Via::Shortcut},  {"err_first", Via::ToolButton}};
        const char* const viaNames[] = {"shortcut", "menu", "tool button"};
        const char* const commitNames[] = {"Tab", "Enter", "click"};
        const int optionSets[] = {kRound, kCopy, kCopy | kNeighbour | kRound | kReCheck, kReCheck};
        for (const auto& [key, via] : commands)
            for (int commit = 0; commit < 3; ++commit)
                for (const int options : optionSets)
                    QTest::newRow(qPrintable(QStringLiteral("%1 by %2 after %3, options %4")
                                                 .arg(QLatin1String(key), QLatin1String(viaNames[int(via)]),
                                                      QLatin1String(commitNames[commit]))
                                                 .arg(options)))
                        << QString::fromLatin1(key) << int(via) << commit << options;
    }
    void followUpsLandOnTheEditedRow() {
        QFETCH(QString, key);
        QFETCH(int, via);
        QFETCH(int, commit);
        QFETCH(int, options);
        SetOptions(options);
        UnionOptionsForm::TestAnswer = [](UnionOptionsForm&) { return true; };

        // As the user does it.
        load(fixture(QString()));
        typeAndCommit(Commit(commit));
        const int row = w->CurrentRow(), col = w->CurrentCol();
        prepare(key);
        trigger(key, Via(via));
        editElsewhere();
        const QStringList done = cells();

        // The same command on the followed-up table, from the same cell, nothing pending.
        load(followedUp(options));
        if (options & kReCheck)
            for (int r = (options & kCopy) ? 1 : kEditedRow; r <= kEditedRow; ++r) w->DoReCheckRow(r);
        grid().SetCurrentCell(row, col);
        grid().setFocus();
        prepare(key);
        trigger(key, Via(via));
        editElsewhere();
        QCOMPARE(done, cells());
    }

    // An editor that Tab opened and nobody typed into is no edit: tabbing across a row of a deal
    // copies none of its untouched cells into the deal's other rows.
    void untouchedCellsAreNoEdits() {
        SetOptions(kCopy | kReCheck);
        load({{"1", "A"}, {"1", "B"}});
        clickCell(1, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(grid().CellEditorOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!grid().CellEditorOpen());
        QCOMPARE(table().GetCell(2, 2), QStringLiteral("B"));
        QVERIFY(!table().Modified());
        QCOMPARE(table().errStorage()->ErrorsCount(), 0);
    }

    // A cell the working data refuses to store (a full disk) keeps its editor and what was typed
    // in it; no command acts on the rows until it is stored or given up.
    void refusedEditKeepsItsEditor() {
        SetOptions(kRound);
        load(fixture(QString()));
        const QStringList before = cells();
        grid().SetLeftmostShownColumn(kAmountCol - 1);
        clickCell(kEditedRow, kAmountCol);
        type(kTyped);
        testsupport::Ui().shown.clear();
        mxUtils::WDB().RowsDataBase().Execute(QStringLiteral("PRAGMA query_only = 1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Изменение ячейки"));
        QCOMPARE(w->CurrentRow(), kEditedRow);
        QCOMPARE(w->CurrentCol(), kAmountCol);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && grid().CellEditorOpen());
        QCOMPARE(editor->text(), kTyped);
        QCOMPARE(cells(), before);

        // Ctrl+L would insert a row under the waiting edit.
        trigger(QStringLiteral("insert_line"), Via::Shortcut);
        QCOMPARE(table().RowsCount(), kRows);
        QVERIFY(grid().CellEditorOpen());

        mxUtils::WDB().RowsDataBase().Execute(QStringLiteral("PRAGMA query_only = 0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!grid().CellEditorOpen());
        QCOMPARE(table().GetCell(kEditedRow, kAmountCol), QStringLiteral("2"));
    }

    // Closing the window with a cell still being typed into: the typed value and what follows it
    // count among the changes the close question asks about.
    void closingCommitsTheOpenEdit() {
        SetOptions(kRound);
        load(fixture(QString()));
        grid().SetLeftmostShownColumn(kAmountCol - 1);
        clickCell(kEditedRow, kAmountCol);
        type(kTyped);
        QVERIFY(grid().CellEditorOpen());
        testsupport::Ui().pushAnswer(MsgAnswer::Cancel);
        QVERIFY(!w->close());
        QCOMPARE(table().GetCell(kEditedRow, kAmountCol), QStringLiteral("2"));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Данные были изменены. Сохранить изменения в файл?"));
    }
};

VELMORA_TEST_MAIN(TestFollowUpsBeforeCommands)
#include "tst_follow_ups_before_commands.moc"
