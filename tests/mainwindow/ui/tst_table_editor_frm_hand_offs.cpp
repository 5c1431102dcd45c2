// The main window's hand-offs to the row editor, the deal entry, the view by sections and the
// reference-book lists, with fake forms from the form registry, run through the dispatcher.
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/grid_selection.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/statusbar/ui/d_frame.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "refbooks/dicts_heap.h"
#include "shared/forms/form_registry.h"
#include "main_window_shown.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <functional>

namespace {

// Each fake form appends one line here per call; init clears it, and tests compare it to learn
// which forms opened, in what order and with what arguments.
QStringList g_calls;

// Edits a copy of the row and writes it back only when edit returns true and the store, if one is
// given, accepts the copy; a cancel therefore leaves the row untouched even after edit has changed
// the copy.
class FakeEditor : public IRowEditorForm {
public:
    std::function<bool(RawRow&, int)> edit;
    // The user's answer, then OK's store.
    bool Execute(RawRow& rRow, int aCol, const FormStore<RawRow>& aStore) override {
        // Column 1 holds "r<n>" as written by rows(), so the log names the edited row, for example
        // "editor r2 col 7".
        g_calls << QStringLiteral("editor %1 col %2").arg(rRow.Cell(1)).arg(aCol);
        RawRow edited = rRow;
        if (!edit(edited, aCol) || (aStore && !aStore(edited))) return false;
        rRow = edited;
        return true;
    }
};

// Result stays empty unless a test sets it; whileShown runs inside ShowModal, so a test can
// inspect the window while the view is open.
class FakeView : public IViewForm {
public:
    std::optional<int> result;
    std::function<void()> whileShown;
    void Initialize(RawTable& aTable) override { g_calls << QStringLiteral("view of %1 rows").arg(aTable.RowsCount()); }
    void ShowModal() override {
        if (whileShown) whileShown();
    }
    std::optional<int> Result() const override { return result; }
};

// A result the store rejects is reset, so the window then sees no result, as if the user had
// closed the form without writing.
class FakeDealEntry : public IDealEntryForm {
public:
    std::optional<DealEntry> result;
    std::function<void()> whileShown;
    // The user's work, then "Записать в уведомление" and its store.
    void ShowModal(const FormStore<DealEntry>& aStore) override {
        g_calls << QStringLiteral("deal entry");
        if (whileShown) whileShown();
        if (result && aStore && !aStore(*result)) result.reset();
    }
    std::optional<DealEntry> Result() const override { return result; }
};

// Records the mode and pick flag it is given; its result is always a one-element PickArray.
class FakeList : public IListForm {
public:
    void SetMode(const QString& aKind) override { g_calls << QStringLiteral("list mode %1").arg(aKind); }
    void SetPick(bool aPick) override { g_calls << QStringLiteral("list pick %1").arg(aPick ? "true" : "false"); }
    void ShowModal() override {}
    std::optional<PickArray> Result() const override { return PickArray{QStringLiteral("ЮЛ")}; }
};

}  // namespace

// The temporary directory serves as the dictionary database folder for the tests that call
// Set_PathFolderDataBase.
class TestTableEditorFrmHandOffs : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    QTemporaryDir dir;
    FormRegistry::Scoped scoped;

    RawTable& table() { return *w->Table(); }
    // Runs a command key through the window's dispatcher, the path the menus take.
    void run(const char* key) { w->HandleActionCommand(QString::fromLatin1(key)); }
    // Reinitializes the table with n rows marked "r1" to "rn" in column 1, then clears the
    // modified flag so that only the command under test can set it.
    void rows(int n) {
        table().Initialize();
        table().AddNewLines(n);
        for (int r = 1; r <= n; ++r) table().SetCell(r, 1, QStringLiteral("r%1").arg(r));
        table().SetModified(false);
    }
    // Alt+M at the grid, as the user presses it; true when the window used the key up (passed on,
    // it would run the command a second time at the grid's frame, which has the focus afterwards).
    bool pressAltM() {
        QKeyEvent altM(QEvent::KeyPress, Qt::Key_M, Qt::AltModifier);
        return QApplication::sendEvent(w->theTable, &altM);
    }
    // Returns false if the window never becomes active or the grid never takes the focus; callers
    // wrap it in QVERIFY.
    bool focusGrid() {
        if (!QTest::qWaitForWindowActive(w.get())) return false;
        w->theTable->setFocus();
        return QTest::qWaitFor([this] { return w->theTable->hasFocus(); });
    }
    // Drains the recorded messages so each check sees only the messages raised since the last
    // call.
    QStringList shown() {
        QStringList l;
        for (const auto& s : testsupport::Ui().shown) l << s.title + ": " + s.text;
        testsupport::Ui().shown.clear();
        return l;
    }

private slots:
    // Resets the registry to defaults so form factories installed by an earlier test do not carry
    // over.
    void init() {
        FormRegistry::Instance() = FormRegistry();
        g_calls.clear();
        QVERIFY(testsupport::ShowMainWindow(w));
        testsupport::Ui().shown.clear();
    }
    void cleanup() { w.reset(); }
    // The dictionary heap is released once, after the last test.
    void cleanupTestCase() { mxDictsHeap::Release(); }

    // current 0 means the table is reinitialized with no rows, so no current row exists and the
    // editor must never be called, whatever the answer.
    void editLine_data() {
        QTest::addColumn<int>("current");  // 0: no current row
        QTest::addColumn<QString>("answer");  // cancel, same, change
        QTest::addColumn<bool>("modified");
        QTest::newRow("no current row") << 0 << "change" << false;
        QTest::newRow("cancel") << 2 << "cancel" << false;
        QTest::newRow("OK without a change") << 2 << "same" << false;
        QTest::newRow("one change") << 2 << "change" << true;
    }
    void editLine() {
        QFETCH(int, current);
        QFETCH(QString, answer);
        QFETCH(bool, modified);
        rows(3);
        if (current) {
            w->SetCurrentRow(current);
            w->SetCurrentCol(7);
        } else {
            table().Initialize();
        }
        // The editor writes to column 40: "change" stores a new value and reports OK, "same"
        // reports OK with no change (so the table stays unmodified), and "cancel" changes the copy
        // but reports failure.
        FormRegistry::Instance().rowEditor = [answer] {
            auto e = std::make_unique<FakeEditor>();
            e->edit = [answer](RawRow& row, int) {
                if (answer == QLatin1String("change")) row.SetCell(40, QStringLiteral("новое"));
                if (answer == QLatin1String("cancel")) row.SetCell(40, QStringLiteral("брошено"));
                return answer != QLatin1String("cancel");
            };
            return e;
        };
        run("edit_line");
        QCOMPARE(g_calls, current ? QStringList{QStringLiteral("editor r2 col 7")} : QStringList());
        QCOMPARE(table().Modified(), modified);
        if (current) QCOMPARE(table().GetCell(2, 40), modified ? QStringLiteral("новое") : QString());
        QVERIFY(shown().isEmpty());
    }

    // Two of three subject rows appended, the last one current and in view, the selection gone, the
    // grid focused; also with the view far above the end of the table.
    void masterInputData_data() {
        // The second case loads 328 rows with the view centred on row 286, so the appended rows
        // lie below the view and must be scrolled into it.
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("current");
        QTest::newRow("few rows") << 5 << 1;
        QTest::newRow("view far above the end") << 328 << 286;
    }
    void masterInputData() {
        QFETCH(int, loaded);
        QFETCH(int, current);
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(dir.path()));
        rows(loaded);
        w->Grid()->Selection().SetSelectedBlock(1, 2, 3, 4);
        DealEntry deal;
        // The deal fills columns 1 to 35; of its three rows the second is marked deleted, so two
        // rows are appended and last = loaded + 2, for example rows 6 and 7 when 5 rows are
        // loaded.
        for (int c = 1; c <= 35; ++c) deal.deal << QStringLiteral("d%1").arg(c);
        for (int i = 1; i <= 3; ++i) {
            DealEntryRow it;
            it.deleted = i == 2;
            it.quantity = QStringLiteral("3");
            it.price = QStringLiteral("2,5");
            it.participant = PickArray{QStringLiteral("ЮЛ"), QStringLiteral("1")};
            deal.rows << it;
        }
        FormRegistry::Instance().dealEntry = [deal] {
            auto f = std::make_unique<FakeDealEntry>();
            f->result = deal;
            return f;
        };
        w->CentrumEnsureVisible(current);
        QVERIFY(focusGrid());
        QVERIFY(pressAltM());
        const int last = loaded + 2;
        QCOMPARE(g_calls, QStringList{QStringLiteral("deal entry")});
        QCOMPARE(table().RowsCount(), last);
        QCOMPARE(table().GetCell(last - 1, 1), QStringLiteral("d1"));
        QCOMPARE(table().GetCell(last, 35), QStringLiteral("d35"));
        QCOMPARE(table().GetCell(last, 57), QStringLiteral("8"));
        QCOMPARE(table().GetCell(last, 59), QStringLiteral("1"));
        QCOMPARE(w->CurrentRow(), last);
        const TableGrid& grid = *w->Grid();
        // The last row must fall within the half-open range from the first shown row to the first
        // shown row plus the shown count; the message prints the shown range on failure.
        QVERIFY2(grid.FirstShownRow() <= last && last < grid.FirstShownRow() + grid.ShownRowsCount(),
                 qPrintable(QStringLiteral("rows %1 to %2 shown")
                                .arg(grid.FirstShownRow())
                                .arg(grid.FirstShownRow() + grid.ShownRowsCount() - 1)));
        QCOMPARE(w->SelectionKind(), 0);
        QVERIFY(table().Modified());
        QVERIFY(shown().isEmpty());
    }

    // Nothing starts while a command runs: Alt+M inside the deal entry is dropped.
    void masterWhileBusy() {
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(dir.path()));
        // While the deal entry is open, both Alt+M and the add_master0 command are tried; g_calls
        // must still hold a single "deal entry".
        FormRegistry::Instance().dealEntry = [this] {
            auto f = std::make_unique<FakeDealEntry>();
            f->whileShown = [this] {
                pressAltM();
                run("add_master0");
            };
            return f;
        };
        QVERIFY(focusGrid());
        pressAltM();
        QCOMPARE(g_calls, QStringList{QStringLiteral("deal entry")});
    }

    // A result of -1 leaves the fake's result empty; 0 and 1000000 lie outside the 40 rows and
    // must leave the current row at 3, and an empty document opens no view at all.
    void viewExplorer_data() {
        QTest::addColumn<int>("rowsCount");
        QTest::addColumn<int>("result");  // -1: closed without a row
        QTest::addColumn<int>("current");
        QTest::newRow("empty document") << 0 << 17 << 0;
        QTest::newRow("row 17") << 40 << 17 << 17;
        QTest::newRow("closed without a row") << 40 << -1 << 3;
        QTest::newRow("0") << 40 << 0 << 3;
        QTest::newRow("1000000") << 40 << 1000000 << 3;
    }
    void viewExplorer() {
        QFETCH(int, rowsCount);
        QFETCH(int, result);
        QFETCH(int, current);
        rows(rowsCount);
        if (rowsCount) w->SetCurrentRow(3);
        // Captured inside ShowModal; the progress panel must already be hidden while the view is
        // open.
        bool progressDuringView = true;
        FormRegistry::Instance().view = [&] {
            auto v = std::make_unique<FakeView>();
            if (result >= 0) v->result = result;
            v->whileShown = [&] { progressDuringView = w->theStatusBar->theProgressPanel->isVisible(); };
            return v;
        };
        run("view_explorer");
        QCOMPARE(g_calls, rowsCount ? QStringList{QStringLiteral("view of %1 rows").arg(rowsCount)} : QStringList());
        if (rowsCount) QVERIFY(!progressDuringView);
        QCOMPARE(w->CurrentRow(), current);
        QVERIFY(shown().isEmpty());
        QVERIFY(!UiService::instance().busyCursor());
    }

    // A parse that fails is reported once, the progress stopped, no view shown.
    void viewExplorerParseFails() {
        rows(5);
        FormRegistry::Instance().view = [] { return std::make_unique<FakeView>(); };
        // Dropping the Parts table makes the parse fail; the working database is initialized again
        // straight after the command, before the checks.
        mxUtils::WDB().SecondDataBase().Execute(QStringLiteral("DROP TABLE Parts"));
        run("view_explorer");
        mxUtils::WDB().Initialize();
        const QStringList s = shown();
        QCOMPARE(s.size(), 1);
        QVERIFY2(s[0].contains(QStringLiteral("TableEditorFrm.DoViewExplorer")), qPrintable(s[0]));
        QVERIFY(g_calls.isEmpty());
        QVERIFY(!w->theStatusBar->theProgressPanel->isVisible());
        QVERIFY(!UiService::instance().busyCursor());
        QVERIFY(!w->fProcessor);
    }

    // Only the parts commands set a mode (Lp or Np) before the pick flag; every command opens its
    // list in browse mode, with pick false.
    void referenceBookCommands_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("dh_objs") << "dh_objs" << QStringList{"list pick false"};
        QTest::newRow("dh_parts_lp") << "dh_parts_lp" << QStringList{"list mode Lp", "list pick false"};
        QTest::newRow("dh_parts_np") << "dh_parts_np" << QStringList{"list mode Np", "list pick false"};
        QTest::newRow("dh_070100") << "dh_070100" << QStringList{"list pick false"};
    }
    void referenceBookCommands() {
        QFETCH(QString, key);
        QFETCH(QStringList, calls);
        FormRegistry& f = FormRegistry::Instance();
        // One factory serves all three lists, so any list a command opens is logged the same way.
        f.subjectList = f.territorialList = f.participantsList = [] { return std::make_unique<FakeList>(); };
        rows(2);
        w->HandleActionCommand(key);
        QCOMPARE(g_calls, calls);
        // Browsing a reference book must not mark the document modified.
        QVERIFY(!table().Modified());
    }
};

VELMORA_TEST_MAIN(TestTableEditorFrmHandOffs)
#include "tst_table_editor_frm_hand_offs.moc"
