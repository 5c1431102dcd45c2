// Typing into the main window's grid as a user does, key by key into whatever has the focus: the
// cell stores exactly what was typed, in the fixed deal-number column as in the scrolling columns,
// with any of the follow-ups of an edit switched on, and one editor at a time in the pane that
// shows the column.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/program_options.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "main_window_shown.h"
#include "test_sandbox.h"
#include "wait_for.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

enum class Place { NewRow, LoadedRow, ScrollingColumn };

constexpr int kLoadedRows = 5;
constexpr int kEditedRow = 3;
constexpr int kAmountCol = 33;  // rounded, and copied within the deal

void SetOption(const QString& aName, bool aOn) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), aName, Value(int32_t(aOn ? 1 : 0)));
}

}  // namespace

class TestGridTyping : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    TableGrid& grid() { return *w->Grid(); }
    RawTable& table() { return *w->Table(); }
    QModelIndex index(int aRow, int aCol) { return grid().model()->index(aRow - 1, aCol); }

    // The editors open on the cell in either pane; the scrolling pane never holds one on the fixed
    // columns, the fixed pane never one on the scrolling columns.
    int openEditors(int aRow, int aCol) {
        QWidget* inGrid = grid().indexWidget(index(aRow, aCol));
        QWidget* inFrozen = grid().Frozen()->indexWidget(index(aRow, aCol));
        if (aCol < 2 && inGrid) return -1;
        if (aCol >= 2 && inFrozen) return -1;
        return (inGrid ? 1 : 0) + (inFrozen ? 1 : 0);
    }

    void clickCell(int aRow, int aCol) {
        QAbstractItemView* pane = aCol < 2 ? grid().Frozen() : static_cast<QAbstractItemView*>(&grid());
        const QRect cell = grid().CellRect(aRow, aCol);
        const QPoint at = pane->viewport()->mapFrom(&grid(), cell.center() - QPoint(cell.width() / 4, 0));
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Each key to the widget that has the focus at that moment, then Enter. What was typed so far
    // must show in the one editor of the cell: what did not is told back.
    QStringList typeInto(int aRow, int aCol, const QString& aText) {
        QStringList faults;
        QString typed;
        for (const QChar ch : aText) {
            if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, ch.toLatin1());
            typed += ch;
            const int editors = openEditors(aRow, aCol);
            if (editors != 1) faults << QStringLiteral("after \"%1\": %2 editors").arg(typed).arg(editors);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor || !editor->isVisible() || editor->text() != typed)
                faults << QStringLiteral("after \"%1\": the focused editor shows \"%2\"")
                              .arg(typed, editor && editor->isVisible() ? editor->text() : QStringLiteral("nothing"));
        }
        if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return openEditors(aRow, aCol) == 0; })) faults << QStringLiteral("an editor stays open");
        return faults;
    }

private slots:
    void init() {
        testsupport::ClearUserSettings();
        QVERIFY(testsupport::ShowMainWindow(w, QSize(1000, 600)));
    }
    void cleanup() { w.reset(); }

    void typedTextIsStored_data() {
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("options");  // bits: AutoEdit1A, AutoEdit1AOnlyNeighbor, AutoRoundSum, AutoReCheckRow
        const std::pair<Place, const char*> places[] = {{Place::NewRow, "new row, column 1"},
                                                        {Place::LoadedRow, "loaded row, column 1"},
                                                        {Place::ScrollingColumn, "loaded row, column 33"}};
        for (const auto& [place, name] : places)
            for (int options = 0; options < 16; ++options)
                QTest::newRow(qPrintable(QStringLiteral("%1, options %2%3%4%5")
                                             .arg(QLatin1String(name))
                                             .arg(options & 1)
                                             .arg((options >> 1) & 1)
                                             .arg((options >> 2) & 1)
                                             .arg((options >> 3) & 1)))
                    << int(place) << options;
    }
    void typedTextIsStored() {
        QFETCH(int, place);
        QFETCH(int, options);
        SetOption(programOptions::kAutoEdit1A, options & 1);
        SetOption(programOptions::kAutoEdit1AOnlyNeighbor, options & 2);
        SetOption(programOptions::kAutoRoundSum, options & 4);
        SetOption(programOptions::kAutoReCheckRow, options & 8);

        int row = 0, col = 1;
        QString text;
        if (Place(place) == Place::NewRow) {
            // Ctrl+N on an empty table, then the keys straight away.
            grid().setFocus();
            QTRY_VERIFY(w->GridHasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
            QCOMPARE(table().RowsCount(), 1);
            QCOMPARE(w->CurrentRow(), 1);
            QCOMPARE(w->CurrentCol(), 1);
            row = 1;
            text = QStringLiteral("12");
        } else {
            table().AddNewLines(kLoadedRows);
            for (int r = 1; r <= kLoadedRows; ++r) table().SetCell(r, 1, QStringLiteral("7"));
            table().SetModified(false);
            row = kEditedRow;
            if (Place(place) == Place::ScrollingColumn) {
                col = kAmountCol;
                grid().SetLeftmostShownColumn(kAmountCol - 1);
            }
            clickCell(row, col);
            QCOMPARE(w->CurrentRow(), row);
            QCOMPARE(w->CurrentCol(), col);
            text = QStringLiteral("42");
        }
        const QStringList faults = typeInto(row, col, text);
        QVERIFY(testsupport::WaitForQueued());  // the follow-ups run once the edit is done
        QCOMPARE(table().GetCell(row, col), text);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QCOMPARE(grid().Model()->CellText(row, col), text);
        QVERIFY(table().Modified());
        if (col == kAmountCol) {
            // The copy reaches the deal's other rows only when switched on.
            const bool copied = options & 1;
            QCOMPARE(table().GetCell(row - 1, col), copied ? text : QString());
            QCOMPARE(table().GetCell(row + 1, col), copied ? text : QString());
        }
        // With the re-check on, the row's errors are up and the pane shows them.
        QCOMPARE(w->IsSplitting(), (options & 8) ? 1 : 0);

        // The grid goes on taking keys: the next cell down takes the next number.
        if (col == 1) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            if (row < table().RowsCount()) {
                QCOMPARE(w->CurrentRow(), row + 1);
                QCOMPARE(typeInto(row + 1, col, QStringLiteral("5")), QStringList());
                QCOMPARE(table().GetCell(row + 1, col), QStringLiteral("5"));
            }
        }
    }

    // Tab from the deal number of a new row opens the next cell's editor in the scrolling pane at
    // once; the row has been re-checked by then (a keyboard user tabbing along sees its errors), and
    // the new editor takes the keys.
    void tabReChecksTheRowBeforeTheNextCell() {
        SetOption(programOptions::kAutoReCheckRow, true);
        grid().setFocus();
        QTRY_VERIFY(w->GridHasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(table().RowsCount(), 1);
        for (const char key : {'4', '3', '2', '1'}) QTest::keyClick(QApplication::focusWidget(), key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(openEditors(1, 2), 1);
        QCOMPARE(table().GetCell(1, 1), QStringLiteral("4321"));
        QVERIFY(table().errStorage()->RowHasErrors(table().RowNumToRowID(1)));
        QCOMPARE(w->IsSplitting(), 1);
        QCOMPARE(typeInto(1, 2, QStringLiteral("1")), QStringList());
        QCOMPARE(table().GetCell(1, 1), QStringLiteral("4321"));
        QCOMPARE(table().GetCell(1, 2), QStringLiteral("1"));
    }
};

VELMORA_TEST_MAIN(TestGridTyping)
#include "tst_grid_typing.moc"
