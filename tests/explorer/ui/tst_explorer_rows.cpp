/*
 * Checks what the explorer shows for each kind of tree node: which table rows the list holds,
 * which columns of its scrolling pane are visible, which column is current, how many rows the card
 * has and its row-number header. It also checks how the card follows the list, how keys move
 * between panes, how rows in error are tinted, and going to a row from a list. Open sizes the form
 * at 1000x700 before Form_Load, then shows and fills it. init reloads the sample rows before each
 * test, since fifthDealsCard loads rows of its own. Show makes a node current by its path of
 * positions.
 */
#include "../explorer_fixture.h"
#include "data/document/err_storage.h"
#include "explorer/node_rows_model.h"
#include "explorer/section_tree.h"
#include "explorer/ui/explorer_form.h"
#include "explorer/ui/rows_grid.h"
#include "explorer/ui/section_tree_model.h"
#include "grid/ui/for_draw_cells.h"
#include "shared/ui/screen_units.h"
#include "test_sandbox.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

using namespace explorerfixture;

namespace {

QModelIndex IndexAt(ExplorerForm& form, const QList<int>& path) {
    SectionTreeModel* model = form.TreeModel();
    QModelIndex index;
    for (int p : path) {
        // Fetches each level before asking for its child, since children may not exist until
        // fetched.
        if (model->canFetchMore(index)) model->fetchMore(index);
        index = model->index(p, 0, index);
    }
    return index;
}

// Lists the visible columns of the scrolling pane, scanning columns 0 to 96.
QList<int> PaneTwoColumns(const RowsGrid& grid) {
    QList<int> cols;
    for (int c = 0; c < 97; ++c)
        if (!grid.isColumnHidden(c)) cols << c;
    return cols;
}

// Column 0 of the card holds each row's caption and column 1 its value.
QString CardText(const ExplorerForm& form, int row, int col) {
    return form.theTable3->model()->data(form.theTable3->model()->index(row, col)).toString();
}

// The value column's header is the table row number the card shows.
QString CardHeader(const ExplorerForm& form) {
    return form.theTable3->model()->headerData(1, Qt::Horizontal).toString();
}

}  // namespace

class TestExplorerRows : public QObject {
    Q_OBJECT
    RawTable m_table;

    std::unique_ptr<ExplorerForm> Open() {
        auto form = std::make_unique<ExplorerForm>();
        form->Initialize(&m_table);
        form->resize(1000, 700);
        form->Form_Load();
        form->show();
        form->theTimer_Timer();
        return form;
    }
    void Show(ExplorerForm& form, const QList<int>& path) { form.theTree->setCurrentIndex(IndexAt(form, path)); }

private slots:
    void init() { Load(m_table, SampleRows()); }

    void kinds_data() {
        QTest::addColumn<QList<int>>("path");
        // An empty rows list marks a card-only node, whose first value is the node's position plus
        // one.
        QTest::addColumn<QList<int>>("rows");     // listed table rows; empty: the card alone
        QTest::addColumn<int>("firstColumn");     // of the scrolling pane
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("cardRows");
        QTest::addColumn<QString>("header");
        // For example, deals lists table rows 1, 3, 5 and 6, shows scrolling columns 2 to 35 with
        // column 1 current, and gives a 36-row card headed by row 1.
        QTest::newRow("deals") << QList<int>{0} << QList<int>{1, 3, 5, 6} << 2 << 35 << 1 << 36 << "1";
        QTest::newRow("a deal's subjects") << QList<int>{0, 1, 0} << QList<int>{4, 3} << 36 << 58 << 36 << 24 << "4";
        QTest::newRow("organisations") << QList<int>{1} << QList<int>{1, 4} << 41 << 66 << 41 << 10 << "1";
        QTest::newRow("a deal's persons") << QList<int>{0, 0, 2} << QList<int>{2} << 41 << 90 << 41 << 26 << "2";
        QTest::newRow("an organisation's subjects in a deal")
            << QList<int>{0, 1, 1, 1, 0} << QList<int>{4} << 36 << 58 << 36 << 24 << "4";
        QTest::newRow("a deal: its card") << QList<int>{0, 2} << QList<int>{} << 0 << 0 << 0 << 36 << "5";
        QTest::newRow("a subject: its card") << QList<int>{0, 1, 0, 1} << QList<int>{} << 0 << 0 << 0 << 24 << "3";
        QTest::newRow("a person: its card") << QList<int>{2, 0} << QList<int>{} << 0 << 0 << 0 << 26 << "2";
        QTest::newRow("an organisation of a deal: its card")
            << QList<int>{0, 1, 1, 1} << QList<int>{} << 0 << 0 << 0 << 10 << "4";
    }
    void kinds() {
        QFETCH(QList<int>, path);
        QFETCH(QList<int>, rows);
        QFETCH(int, firstColumn);
        QFETCH(int, lastColumn);
        QFETCH(int, current);
        QFETCH(int, cardRows);
        QFETCH(QString, header);
        auto form = Open();
        Show(*form, path);
        RowsGrid& grid = *form->theTable;
        QVERIFY(form->CardShown());
        QVERIFY(form->theGoToGlobalTableHeader->isVisible());
        QCOMPARE(form->theTable3->model()->rowCount(), cardRows);
        QCOMPARE(CardHeader(*form), header);
        QCOMPARE(CardText(*form, 0, 0), QStringLiteral("№ п/п"));
        QCOMPARE(form->theTable3->currentIndex(), form->theTable3->model()->index(0, 1));
        // For a card-only node, the list is hidden and the card's first value is the node's own
        // position plus one.
        if (rows.isEmpty()) {
            QVERIFY(grid.isHidden());
            QCOMPARE(CardText(*form, 0, 1), QString::number(form->CurrentNode()->position + 1));
            return;
        }
        QVERIFY(!grid.isHidden());
        QCOMPARE(QList<int>(form->NodeRows().begin(), form->NodeRows().end()), rows);
        const QList<int> shown = PaneTwoColumns(grid);
        QCOMPARE(shown.first(), firstColumn);
        QCOMPARE(shown.last(), lastColumn);
        // Neither column 0 nor column 91 is shown in the scrolling pane for any list kind.
        QVERIFY(!shown.contains(91));
        QVERIFY(!shown.contains(0));
        // The frozen pane shows column 1 only for the top deals node.
        QCOMPARE(!grid.Frozen()->isColumnHidden(1), path == QList<int>{0});
        QCOMPARE(grid.CurrentPos(), 1);
        QCOMPARE(grid.CurrentCol(), current);
        QCOMPARE(CardText(*form, 0, 1), QStringLiteral("1"));
        // The list numbers its rows 1 to n in column 0, whatever table rows they are.
        for (int p = 1; p <= rows.size(); ++p)
            QCOMPARE(grid.Model()->data(grid.Model()->index(p - 1, 0)).toString(), QString::number(p));
    }

    void anEmptyListHidesTheCardAndTheButton() {
        auto form = Open();
        Show(*form, {0, 1, 2});  // the group has no persons
        // A list node with no rows keeps its list shown but empty, and hides the card together
        // with its go-to button.
        QVERIFY(!form->theTable->isHidden());
        QCOMPARE(form->theTable->Model()->rowCount(), 0);
        QVERIFY(!form->CardShown());
        QVERIFY(!form->theGoToGlobalTableHeader->isVisible());
        // A card node afterwards: the list goes, the card stands alone.
        Show(*form, {0, 1});
        QVERIFY(form->theTable->isHidden());
        QVERIFY(form->CardShown());
    }

    void theCardFollowsTheListsRow() {
        auto form = Open();
        RowsGrid& grid = *form->theTable;
        QCOMPARE(CardHeader(*form), QStringLiteral("1"));
        // List row 2 is table row 3, so the card shows that row: position 2, and its deal number
        // in card row 1.
        grid.SetCurrentCell(2, 1);
        QCOMPARE(CardHeader(*form), QStringLiteral("3"));
        QCOMPARE(CardText(*form, 0, 1), QStringLiteral("2"));
        QCOMPARE(CardText(*form, 1, 0), QStringLiteral("№ сделки (010)"));
        QCOMPARE(CardText(*form, 1, 1), QStringLiteral("20"));
        // Another column in the same row leaves the card as it is.
        grid.SetCurrentCell(2, 5);
        QCOMPARE(CardHeader(*form), QStringLiteral("3"));
        // A second click on the list node rebuilds it at its first row.
        const QModelIndex deals = IndexAt(*form, {0});
        // A click on the already current list node still rebuilds the list at its first row, so
        // the card returns to table row 1.
        QTest::mouseClick(form->theTree->viewport(), Qt::LeftButton, {}, form->theTree->visualRect(deals).center());
        QCOMPARE(grid.CurrentPos(), 1);
        QCOMPARE(CardHeader(*form), QStringLiteral("1"));
    }

    void fifthDealsCard() {
        QList<Cells> rows;
        // Six deals numbered 10 to 60, so the fifth deal's card shows position 5, deal number 50
        // and header 5.
        for (int d = 1; d <= 6; ++d) rows << WithOrganisation(DealRow(QString::number(d * 10), "0", "1"), "1", "АО");
        Load(m_table, rows);
        auto form = Open();
        Show(*form, {0, 4});
        QCOMPARE(form->theTable3->model()->rowCount(), 36);
        QCOMPARE(CardText(*form, 0, 0), QStringLiteral("№ п/п"));
        QCOMPARE(CardText(*form, 0, 1), QStringLiteral("5"));
        QCOMPARE(CardText(*form, 1, 0), QStringLiteral("№ сделки (010)"));
        QCOMPARE(CardText(*form, 1, 1), QStringLiteral("50"));
        QCOMPARE(CardHeader(*form), QStringLiteral("5"));
        QCOMPARE(form->theTable3->model()->columnCount(), 2);
    }

    void personsCardEndsAtNinety() {
        auto form = Open();
        Show(*form, {2, 0});
        const int n = form->theTable3->model()->rowCount();
        QCOMPARE(n, 26);
        // The person's card has 26 rows and ends with the value of column 90. None of its values
        // may be the string checked in the loop.
        QCOMPARE(CardText(*form, n - 1, 1), QStringLiteral("адрес за рубежом"));  // column 90
        for (int r = 0; r < n; ++r) QVERIFY(CardText(*form, r, 1) != QStringLiteral("не показывается"));
        QCOMPARE(CardText(*form, 1, 1), QStringLiteral("2"));  // column 41
    }

    void keysCrossPanesInTheDealsListOnly() {
        auto form = Open();
        RowsGrid& grid = *form->theTable;
        // The deals list starts with column 1 current in its frozen pane.
        grid.Frozen()->setFocus();
        QCOMPARE(grid.CurrentCol(), 1);
        // Right from the frozen pane crosses into the scrolling pane at column 2, Left goes back,
        // and a further Left reaches column 0.
        QTest::keyClick(grid.Frozen(), Qt::Key_Right);
        QCOMPARE(grid.CurrentCol(), 2);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.CurrentCol(), 1);
        QTest::keyClick(grid.Frozen(), Qt::Key_Left);
        QCOMPARE(grid.CurrentCol(), 0);
        // Down moves to list row 2, and the card follows to table row 3.
        QTest::keyClick(grid.Frozen(), Qt::Key_Down);
        QCOMPARE(grid.CurrentPos(), 2);
        QCOMPARE(CardHeader(*form), QStringLiteral("3"));
        // In a subjects list the keys stay within the scrolling pane.
        Show(*form, {0, 1, 0});
        grid.setFocus();
        QCOMPARE(grid.CurrentCol(), 36);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.CurrentCol(), 36);
        // End goes to the pane's last column, 58; Tab from there wraps to the next row at the
        // first column, 36.
        QTest::keyClick(&grid, Qt::Key_End);
        QCOMPARE(grid.CurrentCol(), 58);
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(grid.CurrentPos(), 2);
        QCOMPARE(grid.CurrentCol(), 36);
    }

    void rowsInErrorAreTinted() {
        // Table row 3 gets an error in column 5; the card and the list carry the table's row
        // numbering.
        m_table.errStorage()->AddCellError(m_table.RowNumToRowID(3), 5, QStringLiteral("x"));
        auto form = Open();
        RowsGrid& grid = *form->theTable;
        grid.resize(900, 300);
        const QImage shot = grid.grab().toImage();
        auto colourAt = [&](int pos, int col) {
            const QRect r = grid.visualRect(grid.Model()->index(pos - 1, col));
            // Samples the grabbed pixel 3 pixels inside the cell's right edge, mapped from
            // viewport to grid coordinates, to read the cell's background.
            const QPoint p = grid.viewport()->mapTo(&grid, QPoint(r.right() - 3, r.center().y()));
            return shot.pixelColor(p);
        };
        auto expected = [](bool rowErr, bool cellErr, int col) {
            return screenunits::ToQColor(mForDrawCells::GetBackColorForCell(false, false, rowErr, cellErr, col));
        };
        // The group's first row (table row 3) is the list's second.
        QCOMPARE(colourAt(2, 5), expected(true, true, 5));
        QCOMPARE(colourAt(2, 6), expected(true, false, 6));
        QCOMPARE(colourAt(1, 5), expected(false, false, 5));
        QCOMPARE(colourAt(3, 6), expected(false, false, 6));
        // Confirms the three colours differ, so the checks above can tell the cases apart.
        QVERIFY(expected(true, true, 5) != expected(true, false, 5));
        QVERIFY(expected(true, false, 5) != expected(false, false, 5));
    }

    void goToFromTheSubjectsList() {
        auto form = Open();
        Show(*form, {0, 1, 0});  // rows 4, 3
        // List row 2 of this subjects list is table row 3, so going from it returns 3.
        form->theTable->SetCurrentCell(2, 36);
        QTest::keyRelease(form->theTable, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(form->Result(), std::optional<int32_t>(3));
    }
};

// Creates the application and runs the test case's slots.
VELMORA_TEST_MAIN(TestExplorerRows)
#include "tst_explorer_rows.moc"
