// A cell the working data refuses to store (no rights to write it, no room in the rows' file) waits in
// its editor with what was typed. Each attempt to store it tells the refusal once, whatever closes
// the editor on the way; the editor keeps the keys when the window comes back from another one; and
// closing the window asks before the typed value is given up.
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "main_window_shown.h"
#include "rows_file_full.h"
#include "test_sandbox.h"
#include "wait_for.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

constexpr int kRows = 5;
constexpr int kRow = 3;
constexpr int kCol = 5;
const QString kTitle = QStringLiteral("Изменение ячейки");

enum class Failure { Rights, Room };

// The rows' database refuses the cell's write while it lives.
class Refusal {
public:
    explicit Refusal(Failure aFailure) {
        if (aFailure == Failure::Room) m_full = std::make_unique<testsupport::RowsFileFull>();
        else SetQueryOnly(true);
    }
    ~Refusal() {
        if (!m_full) SetQueryOnly(false);
    }

private:
    static void SetQueryOnly(bool aOn) {
        mxUtils::WDB().RowsDataBase().Execute(QStringLiteral("PRAGMA query_only = %1").arg(aOn ? 1 : 0));
    }
    std::unique_ptr<testsupport::RowsFileFull> m_full;
};

}  // namespace

class TestRefusedCellEdit : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    TableGrid& grid() { return *w->Grid(); }
    RawTable& table() { return *w->Table(); }

    void load() {
        table().Initialize();
        table().AddNewLines(kRows);
        for (int r = 1; r <= kRows; ++r) table().SetCell(r, 1, QString::number(r));
        table().SetModified(false);
    }

    void clickCell(int aRow, int aCol) {
        QAbstractItemView* pane = aCol < 2 ? grid().Frozen() : static_cast<QAbstractItemView*>(&grid());
        const QRect cell = grid().CellRect(aRow, aCol);
        const QPoint at = pane->viewport()->mapFrom(&grid(), cell.center() - QPoint(cell.width() / 4, 0));
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static void key(int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(aKey), aModifiers);
    }
    static void type(const QString& aText) {
        for (const QChar ch : aText) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }

    // A long value, so that it needs pages of its own (within the editor's 32767 characters).
    static QString typed(Failure aFailure) {
        return aFailure == Failure::Room ? QStringLiteral("42").repeated(15000) : QStringLiteral("42");
    }

    // The editor that has the keys, on the refused cell; null when the keys go elsewhere.
    QLineEdit* focusedEditor() {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor || !grid().isAncestorOf(editor) || !grid().CellEditorOpen()) return nullptr;
        if (w->CurrentRow() != kRow || w->CurrentCol() != kCol) return nullptr;
        return editor;
    }

    int warnings() const {
        int n = 0;
        for (const auto& box : testsupport::Ui().shown)
            if (box.title == kTitle && box.icon == MsgIcon::Warning) ++n;
        return n;
    }

    // Types into the cell and lets the working data refuse it, by Tab: the editor waits.
    void refusedAndWaiting(Failure aFailure, std::unique_ptr<Refusal>& rRefusal) {
        clickCell(kRow, kCol);
        type(QStringLiteral("4"));
        QVERIFY(grid().CellEditorOpen());
        focusedEditor()->setText(typed(aFailure));
        rRefusal = std::make_unique<Refusal>(aFailure);
        key(Qt::Key_Tab);
        QCOMPARE(warnings(), 1);
        QVERIFY(focusedEditor());
        QCOMPARE(focusedEditor()->text(), typed(aFailure));
        QVERIFY(table().GetCell(kRow, kCol).isEmpty());
        // The user's next move comes after the event loop has gone round.
        QCoreApplication::processEvents();
    }

private slots:
    void init() {
        testsupport::ClearUserSettings();
        QVERIFY(testsupport::ShowMainWindow(w, QSize(1100, 650)));
        load();
        testsupport::Ui().shown.clear();
    }
    void cleanup() { w.reset(); }

    // Every way of leaving the cell is one attempt: one warning each, the editor back on the cell
    // with the typing and the keys; with room again Enter stores it.
    void oneWarningPerAttempt_data() {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<int>("failure");
        const char* const attempts[] = {"click on a cell", "click on the deal number", "Down", "Up", "Tab", "Enter",
                                        "Ctrl+L"};
        for (const char* attempt : attempts) {
            QTest::addRow("%s, no rights", attempt) << QString::fromLatin1(attempt) << int(Failure::Rights);
            QTest::addRow("%s, no room", attempt) << QString::fromLatin1(attempt) << int(Failure::Room);
        }
    }
    void oneWarningPerAttempt() {
        QFETCH(QString, attempt);
        QFETCH(int, failure);
        std::unique_ptr<Refusal> refusal;
        refusedAndWaiting(Failure(failure), refusal);
        for (int n = 2; n <= 3; ++n) {
            if (attempt == QLatin1String("click on a cell")) clickCell(kRow + 1, kCol + 1);
            else if (attempt == QLatin1String("click on the deal number")) clickCell(1, 1);
            else if (attempt == QLatin1String("Down")) key(Qt::Key_Down);
            else if (attempt == QLatin1String("Up")) key(Qt::Key_Up);
            else if (attempt == QLatin1String("Tab")) key(Qt::Key_Tab);
            else if (attempt == QLatin1String("Enter")) key(Qt::Key_Return);
            else if (attempt == QLatin1String("Ctrl+L")) key(Qt::Key_L, Qt::ControlModifier);
            // Enter closes the editor once the key is through: what the key queued runs first.
            QVERIFY(testsupport::WaitForQueued());
            QCOMPARE(warnings(), n);
            QVERIFY2(focusedEditor(), qPrintable(QStringLiteral("current cell %1, %2").arg(w->CurrentRow()).arg(w->CurrentCol())));
            QCOMPARE(focusedEditor()->text(), typed(Failure(failure)));
            QCOMPARE(table().RowsCount(), kRows);
            QVERIFY(table().GetCell(kRow, kCol).isEmpty());
        }
        QCOMPARE(testsupport::Ui().shown.size(), warnings());
        refusal.reset();
        key(Qt::Key_Return);
        QTRY_VERIFY(!grid().CellEditorOpen());
        QCOMPARE(table().GetCell(kRow, kCol), typed(Failure(failure)));
        QCOMPARE(warnings(), 3);
    }

    // Escape gives the waiting edit up: the cell keeps its stored value and the keys move the
    // current cell again, with no further warning.
    void escapeGivesTheEditUpAndKeepsTheKeys() {
        std::unique_ptr<Refusal> refusal;
        refusedAndWaiting(Failure::Rights, refusal);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!grid().CellEditorOpen());
        refusal.reset();
        QVERIFY(table().GetCell(kRow, kCol).isEmpty());
        key(Qt::Key_Down);
        QCOMPARE(w->CurrentRow(), kRow + 1);
        QCOMPARE(w->CurrentCol(), kCol);
        QCOMPARE(warnings(), 1);
    }

    // Away to another window (to free room) and back: for an edit that waits already that is no
    // attempt; an edit still being typed is tried as the window loses its activation (and told).
    // Either way the editor has the keys again, so typing goes on in it and Enter stores it.
    void editorKeepsTheKeysAcrossWindows_data() {
        QTest::addColumn<bool>("waiting");
        QTest::newRow("the edit waits already") << true;
        QTest::newRow("the edit tried by the switch") << false;
    }
    void editorKeepsTheKeysAcrossWindows() {
        QFETCH(bool, waiting);
        std::unique_ptr<Refusal> refusal;
        if (waiting) {
            refusedAndWaiting(Failure::Rights, refusal);
        } else {
            clickCell(kRow, kCol);
            type(QStringLiteral("42"));
            refusal = std::make_unique<Refusal>(Failure::Rights);
        }
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(testsupport::WaitForQueued());
        QCOMPARE(warnings(), 1);
        refusal.reset();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_VERIFY(focusedEditor());
        QCOMPARE(focusedEditor()->text(), QStringLiteral("42"));
        type(QStringLiteral("7"));
        QCOMPARE(focusedEditor()->text(), QStringLiteral("427"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!grid().CellEditorOpen());
        QCOMPARE(table().GetCell(kRow, kCol), QStringLiteral("427"));
        QCOMPARE(warnings(), 1);
    }

    // Closing the window while the edit waits asks first, whether the document was changed or not:
    // Отмена keeps the editor with its text, OK closes without the value (after the save question
    // when the document has other changes).
    void closingAsksBeforeTheTypedValueGoes_data() {
        QTest::addColumn<bool>("modified");
        QTest::newRow("document unchanged") << false;
        QTest::newRow("document changed") << true;
    }
    void closingAsksBeforeTheTypedValueGoes() {
        QFETCH(bool, modified);
        if (modified) table().SetCell(1, 2, QStringLiteral("x"));
        std::unique_ptr<Refusal> refusal;
        refusedAndWaiting(Failure::Rights, refusal);
        auto& shown = testsupport::Ui().shown;
        shown.clear();
        testsupport::Ui().pushAnswer(MsgAnswer::Cancel);
        QVERIFY(!w->close());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, MsgIcon::Question);
        QCOMPARE(shown[0].buttons, MsgButtons::OkCancel);
        QCOMPARE(shown[0].text, TableEditorFrm::kDropRefusedEditQuestion);
        QVERIFY(w->isVisible());
        QVERIFY(focusedEditor());
        QCOMPARE(focusedEditor()->text(), QStringLiteral("42"));

        shown.clear();
        testsupport::Ui().pushAnswer(MsgAnswer::Ok);
        if (modified) testsupport::Ui().pushAnswer(MsgAnswer::No);
        QVERIFY(w->close());
        QCOMPARE(shown.size(), modified ? 2 : 1);
        QCOMPARE(shown[0].text, TableEditorFrm::kDropRefusedEditQuestion);
        if (modified) QCOMPARE(shown[1].text, QStringLiteral("Данные были изменены. Сохранить изменения в файл?"));
        QVERIFY(table().GetCell(kRow, kCol).isEmpty());
    }
};

VELMORA_TEST_MAIN(TestRefusedCellEdit)
#include "tst_refused_cell_edit.moc"
