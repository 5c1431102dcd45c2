// The window's own selection driven through a plain grid: the gestures, the hit test, the row
// flags and what happens to the selection when rows go.
#include "data/taxpayer/org_data.h"
#include "mainwindow/grid/grid_selection.h"
#include "mainwindow/grid/status_bar_stats.h"
#include "test_sandbox.h"

namespace {

// A grid of 20-pixel rows under a 30-pixel header; columns 0 and 1 (40 and 50 pixels) stay at the
// left, the scrolling part starts at x 90 with column leftCol; every other column is 60 wide.
class FakeGrid : public IGridSelectionHost {
public:
    // widths holds one entry for each of columns 0..96, matching ColumnsCount; columns 0 and 1 are
    // set to 40 and 50 so that the scrolling part starts at x 90.
    FakeGrid() : widths(97, 60) {
        widths[0] = 40;
        widths[1] = 50;
    }
    int32_t RowsCount() const override { return rows; }
    int32_t CurrentRow() const override { return curRow; }
    int32_t CurrentCol() const override { return curCol; }
    void SetCurrentCell(int32_t r, int32_t c) override {
        curRow = r;
        curCol = c;
        log << QStringLiteral("current %1 %2").arg(r).arg(c);
    }
    int32_t ColumnsCount() const override { return 97; }
    bool EditorOpen() const override { return editing; }
    // Any point above y 30 is header; negative coordinates and x past 100000 hit nothing.
    int32_t HitTest(int32_t x, int32_t y) const override {
        if (x < 0 || y < 0 || x > 100000) return kHitNone;
        return y < 30 ? kHitHeader : kHitData;
    }
    // A data hit counts as a cell only when CoordsToCell finds a row inside the document and a
    // real column.
    bool CellTest(int32_t x, int32_t y) const override {
        int32_t r = 0, c = -1;
        return HitTest(x, y) == kHitData && GridSelection::CoordsToCell(Geometry(), rows, x, y, r, c) && r <= rows &&
               c >= 0;
    }
    GridGeometry Geometry() const override {
        GridGeometry g;
        // With no rows, the first visible row is 0.
        g.firstRow = rows > 0 ? first : 0;
        g.topY = 30;
        g.rowHeight = 20;
        g.leftCol = leftCol;
        g.leftX = 90;
        g.frozenCols = 2;
        g.frozenX = 0;
        g.widths = &widths;
        return g;
    }
    bool LeftButtonDown() const override { return buttonDown; }
    void RepaintTable() override { ++repaints; }
    void SelectionChanged() override { ++changes; }
    void ShowErrorsPage() override { log << QStringLiteral("errors page"); }
    void PopupOnCell() override { log << QStringLiteral("popup"); }

    // The centre of a cell on screen.
    int32_t X(int32_t col) const {
        // Column 0 spans x 0..39 and column 1 spans 40..89; a scrolling column spans 60 pixels
        // from 90 + (col - leftCol) * 60, so column 5 with leftCol 2 centres at 300.
        if (col == 0) return 20;
        if (col == 1) return 65;
        return 90 + (col - leftCol) * 60 + 30;
    }
    // Row first spans y 30..49, so row 5 with first 1 centres at 30 + 4 * 20 + 10 = 120.
    int32_t Y(int32_t row) const { return 30 + (row - first) * 20 + 10; }

    std::vector<int32_t> widths;
    int32_t rows = 100, first = 1, leftCol = 2, curRow = 1, curCol = 1;
    bool editing = false, buttonDown = false;
    int repaints = 0, changes = 0;
    QStringList log;
};

// Left-button code passed to the mouse calls.
constexpr int32_t L = GridSelection::kLeft;

}  // namespace

class TestGridSelection : public QObject {
    Q_OBJECT

    void click(GridSelection& s, FakeGrid& g, int32_t row, int32_t col, int32_t shift = 0) {
        // A press and a release at one point make a click with no movement.
        s.MouseDown(L, shift, g.X(col), g.Y(row));
        s.MouseUp(L, shift, g.X(col), g.Y(row));
    }
    void clickHeader(GridSelection& s, FakeGrid& g, int32_t col, int32_t shift = 0) {
        // y 10 lies inside the 30-pixel header.
        s.MouseDown(L, shift, g.X(col), 10);
        s.MouseUp(L, shift, g.X(col), 10);
    }

private slots:
    void coordsToCell_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("leftCol");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        // y 31 is one pixel into row 1, and x 5 is in the row-number column.
        QTest::newRow("row-number column") << 5 << 31 << 2 << 1 << 0;
        // x 89 is the last pixel of column 1, and y 49 is the last pixel of row 1.
        QTest::newRow("deal number") << 89 << 49 << 2 << 1 << 1;
        QTest::newRow("first scrolling column") << 90 << 50 << 2 << 2 << 2;
        // (151 - 90) / 60 = 1 column past leftCol 40 gives 41; (70 - 30) / 20 = 2 rows past row 1
        // gives 3.
        QTest::newRow("scrolled right") << 151 << 70 << 40 << 3 << 41;
        QTest::newRow("column 96 is reached") << 90 + 5 * 60 + 1 << 70 << 91 << 3 << 96;
        // Six widths past leftCol 91 would be column 97, which does not exist, so the column comes
        // back as -1 while CoordsToCell still succeeds.
        QTest::newRow("beyond column 96") << 90 + 6 * 60 + 1 << 70 << 91 << 3 << -1;
        // In the header the row is 0, and the column still follows x.
        QTest::newRow("header row") << 100 << 10 << 2 << 0 << 2;
    }
    void coordsToCell() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, leftCol);
        QFETCH(int, row);
        QFETCH(int, col);
        FakeGrid g;
        g.leftCol = leftCol;
        GridSelection s(g);
        int32_t r = -5, c = -5;
        QVERIFY(s.CoordsToCell(x, y, r, c));
        QCOMPARE(r, row);
        QCOMPARE(c, col);
    }

    void noDocumentNoCells() {
        FakeGrid g;
        g.rows = 0;
        GridSelection s(g);
        int32_t r = 0, c = 0;
        // With no rows, CoordsToCell fails and leaves r at 0 and c at -1; clicks then neither
        // select anything nor notify the host.
        QVERIFY(!s.CoordsToCell(100, 100, r, c));
        QCOMPARE(r, 0);
        QCOMPARE(c, -1);
        click(s, g, 3, 4);
        clickHeader(s, g, 5);
        QCOMPARE(s.SelKind(), int(GridSelection::kNone));
        QCOMPARE(g.changes, 0);
    }

    void aClickWithoutMovingSelectsNothing() {
        FakeGrid g;
        GridSelection s(g);
        s.SetSelectedBlock(2, 2, 4, 4);
        // A plain click clears the block, starts no drag, and asks the host for the errors page.
        click(s, g, 5, 5);
        QCOMPARE(s.SelKind(), int(GridSelection::kNone));
        QCOMPARE(s.DragKind(), int(GridSelection::kDragNone));
        QVERIFY(g.log.contains("errors page"));
        QVERIFY(s.LastUpOnCell());
    }

    void dragStartsABlock_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("kind");
        // Movement must pass 10 pixels before a drag starts; 11 pixels in either direction makes a
        // one-cell block at the pressed cell.
        QTest::newRow("10 pixels: still a click") << 10 << 0 << int(GridSelection::kNone);
        QTest::newRow("11 pixels in the same cell") << 11 << 0 << int(GridSelection::kBlock);
        QTest::newRow("11 pixels down") << 0 << -11 << int(GridSelection::kBlock);
    }
    void dragStartsABlock() {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, kind);
        FakeGrid g;
        GridSelection s(g);
        // The press is 15 pixels left of and 5 pixels below the centre of cell (5, 5), so moves of
        // 11 pixels stay inside that cell.
        const int x = g.X(5) - 15, y = g.Y(5) + 5;
        s.MouseDown(L, 0, x, y);
        s.MouseMove(L, 0, x + dx, y + dy);
        QCOMPARE(s.SelKind(), kind);
        if (kind == GridSelection::kBlock) {
            QCOMPARE(s.BlockTop(), 5);
            QCOMPARE(s.BlockBottom(), 5);
            QCOMPARE(s.BlockLeft(), 5);
            QCOMPARE(s.BlockRight(), 5);
        }
    }

    void reachingANeighbourMakesTwoCells() {
        FakeGrid g;
        GridSelection s(g);
        s.MouseDown(L, 0, g.X(5), g.Y(5) + 8);
        s.MouseMove(L, 0, g.X(5), g.Y(6) - 8);  // 4 pixels, but the next row
        // Crossing into another cell starts a block even below the 10-pixel threshold.
        QCOMPARE(s.SelKind(), int(GridSelection::kBlock));
        QCOMPARE(s.BlockTop(), 5);
        QCOMPARE(s.BlockBottom(), 6);
        s.MouseMove(L, 0, g.X(3), g.Y(2));
        s.MouseUp(L, 0, g.X(3), g.Y(2));
        // The block spans from the pressed cell (5, 5) to the release cell (2, 3), sorted into top
        // 2, bottom 5, left 3 and right 5.
        QCOMPARE(s.BlockTop(), 2);
        QCOMPARE(s.BlockBottom(), 5);
        QCOMPARE(s.BlockLeft(), 3);
        QCOMPARE(s.BlockRight(), 5);
    }

    void aBlockOverTheRowNumbersStartsAtColumn1() {
        FakeGrid g;
        GridSelection s(g);
        // SetSelectedBlock takes two corners as row, column, row, column in either order, and
        // column 0 is moved to 1.
        s.SetSelectedBlock(3, 4, 6, 0);
        QCOMPARE(s.BlockLeft(), 1);
        QCOMPARE(s.BlockRight(), 4);
    }

    void aBlockNeverPassesTheLastRow() {
        FakeGrid g;
        g.rows = 8;
        GridSelection s(g);
        s.MouseDown(L, 0, g.X(3), g.Y(6));
        s.MouseMove(L, 0, g.X(4), g.Y(12));
        // A drag to row 12 of 8 stops the bottom at 8, and a release below the rows is not on a
        // cell.
        QCOMPARE(s.BlockBottom(), 8);
        s.MouseUp(L, 0, g.X(4), g.Y(12));
        QVERIFY(!s.LastUpOnCell());
        // A press below the last row starts nothing.
        s.MouseDown(L, 0, g.X(3), g.Y(11));
        s.MouseMove(L, 0, g.X(6), g.Y(13));
        // The earlier block, rows 6..8, is kept.
        QCOMPARE(s.DragKind(), int(GridSelection::kDragNone));
        QCOMPARE(s.BlockTop(), 6);
        QCOMPARE(s.BlockBottom(), 8);
    }

    void shiftClickExtendsFromTheCurrentCell() {
        FakeGrid g;
        g.curRow = 4;
        g.curCol = 3;
        GridSelection s(g);
        click(s, g, 7, 6, GridSelection::kShift);
        // The block runs from the current cell (4, 3) to the clicked cell (7, 6).
        QCOMPARE(s.SelKind(), int(GridSelection::kBlock));
        QCOMPARE(s.BlockTop(), 4);
        QCOMPARE(s.BlockBottom(), 7);
        QCOMPARE(s.BlockLeft(), 3);
        QCOMPARE(s.BlockRight(), 6);
        // Again: the first anchor stays.
        g.curRow = 7;
        g.curCol = 6;
        click(s, g, 2, 2, GridSelection::kShift);
        // The anchor row stays 4 although the current row is now 7, so the block becomes rows
        // 2..4.
        QCOMPARE(s.BlockAnchorRow(), 4);
        QCOMPARE(s.BlockTop(), 2);
        QCOMPARE(s.BlockBottom(), 4);
        // With rows selected, Shift+click starts afresh: no block.
        s.SetRowSelectionRange(3, 4, true);
        click(s, g, 9, 9, GridSelection::kShift);
        // A Shift+click on a data cell while rows are selected drops the selection and makes no
        // block.
        QCOMPARE(s.SelKind(), int(GridSelection::kNone));
    }

    void rowDragWithCtrlAndShift() {
        FakeGrid g;
        GridSelection s(g);
        s.MouseDown(L, 0, g.X(0), g.Y(5));
        // During a drag on the row numbers, rows 5..7 show as selected in every column, checked
        // here at column 40.
        s.MouseMove(L, 0, g.X(0), g.Y(7));
        QVERIFY(s.IsCellSelected(6, 40));  // shown under the drag
        s.MouseMove(L, 0, g.X(0), g.Y(9));
        s.MouseUp(L, 0, g.X(0), g.Y(9));
        QCOMPARE(s.SelKind(), int(GridSelection::kRows));
        // The release at row 9 commits rows 5..9, five rows.
        QCOMPARE(s.SelRowsCount(), 5);
        // A Ctrl+click on a row number adds just that row.
        click(s, g, 12, 0, GridSelection::kCtrl);
        QCOMPARE(s.SelRowsCount(), 6);
        QVERIFY(s.IsRowSelected(12));
        QVERIFY(!s.IsRowSelected(11));
        // A Shift+click runs from the last anchor, row 12, to row 3 and adds to the selection,
        // giving rows 3..12, ten in all.
        click(s, g, 3, 0, GridSelection::kShift);
        // Rows 3 to 12 join the others.
        QCOMPARE(s.SelRowsCount(), 10);
        for (int r = 3; r <= 12; ++r) QVERIFY(s.IsRowSelected(r));
        QVERIFY(!s.IsRowSelected(2));
        QVERIFY(!s.IsRowSelected(13));
    }

    void headers_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::newRow("column 40") << 40 << int(GridSelection::kColumns) << 1;
        QTest::newRow("column 96") << 96 << int(GridSelection::kColumns) << 1;
        // A click on the row-number header clears the selection.
        QTest::newRow("row-number header clears") << 0 << int(GridSelection::kNone) << 0;
    }
    void headers() {
        QFETCH(int, col);
        QFETCH(int, kind);
        QFETCH(int, count);
        FakeGrid g;
        // Column 96 is on screen only once the scrolling part starts at column 91.
        g.leftCol = col == 96 ? 91 : 2;
        GridSelection s(g);
        // Columns 92 and 93 are selected first, and a plain header click replaces them.
        s.SetColSelectionRange(92, 93, true);
        clickHeader(s, g, col);
        QCOMPARE(s.SelKind(), kind);
        QCOMPARE(s.SelColsCount(), count);
        if (count) QVERIFY(s.IsColSelected(col));
        QVERIFY(!s.IsColSelected(92));
    }

    void columnRangesWithShiftAndCtrl() {
        FakeGrid g;
        GridSelection s(g);
        s.MouseDown(L, 0, g.X(3), 10);
        s.MouseMove(L, 0, g.X(5), 10);
        // During a header drag from column 3 to column 5, every cell in those columns shows as
        // selected.
        QVERIFY(s.IsCellSelected(50, 4));
        s.MouseUp(L, 0, g.X(5), 10);
        // A Ctrl+click adds column 8 to columns 3..5, making four.
        clickHeader(s, g, 8, GridSelection::kCtrl);
        QCOMPARE(s.SelColsCount(), 4);
        clickHeader(s, g, 1, GridSelection::kShift);  // from the last anchor (8) to 1
        // Columns 1..8 are now selected, eight in all, and column 0 never joins.
        QCOMPARE(s.SelColsCount(), 8);
        QVERIFY(!s.IsColSelected(0));
        // Beyond the last column nothing happens.
        g.leftCol = 91;
        // With leftCol 91, this x lies beyond column 96, and the press leaves the columns alone.
        s.MouseDown(L, 0, 90 + 6 * 60 + 1, 10);
        QCOMPARE(s.SelColsCount(), 8);
    }

    void watchdogEndsAGestureReleasedOutside() {
        FakeGrid g;
        GridSelection s(g);
        s.MouseDown(L, 0, g.X(0), g.Y(5));
        s.MouseMove(L, 0, g.X(0), g.Y(8));
        g.buttonDown = true;
        // While the host reports the left button held, a tick keeps the row drag going; once the
        // button is released, the next tick ends the drag and keeps rows 5..8.
        s.WatchdogTick();
        QCOMPARE(s.DragKind(), int(GridSelection::kDragRows));
        g.buttonDown = false;
        s.WatchdogTick();
        QCOMPARE(s.DragKind(), int(GridSelection::kDragNone));
        QCOMPARE(s.SelKind(), int(GridSelection::kRows));
        QCOMPARE(s.SelRowsCount(), 4);
    }

    void rightClickMakesTheCellCurrentAndKeepsTheSelection() {
        FakeGrid g;
        GridSelection s(g);
        s.SetSelectedBlock(2, 2, 3, 3);
        // A right press first makes the cell current and then opens the popup, without touching
        // the block.
        s.MouseDown(GridSelection::kRight, 0, g.X(6), g.Y(9));
        QCOMPARE(g.log, (QStringList{"current 9 6", "popup"}));
        QCOMPARE(s.SelKind(), int(GridSelection::kBlock));
        g.log.clear();
        g.rows = 8;
        // Below the last row, a right press does nothing.
        s.MouseDown(GridSelection::kRight, 0, g.X(6), g.Y(9));  // below the last row
        QVERIFY(g.log.isEmpty());
        g.editing = true;
        // With an editor open, a left press on the row numbers leaves the block as it is.
        s.MouseDown(L, 0, g.X(0), g.Y(3));
        QCOMPARE(s.SelKind(), int(GridSelection::kBlock));
    }

    void rowFlagsGrowByDoubling() {
        FakeGrid g;
        g.rows = 10000;
        GridSelection s(g);
        // Row-flag storage starts empty. Row 1500 gives a capacity of 2048 and row 5000 gives
        // 8192, each the smallest power of two that holds the row, while RowSelUsed follows the
        // highest row set.
        QCOMPARE(s.RowSelCapacity(), 0);
        s.SetRowSelectionRange(1500, 1500, true);
        QCOMPARE(s.RowSelCapacity(), 2048);
        s.SetRowSelectionRange(5000, 5000, true);
        QCOMPARE(s.RowSelCapacity(), 8192);
        QVERIFY(s.IsRowSelected(1500));
        QCOMPARE(s.SelRowsCount(), 2);
        QCOMPARE(s.RowSelUsed(), 5000);
    }

    void rowsPastTheEndLeaveTheSelection() {
        FakeGrid g;
        GridSelection s(g);
        s.SetRowSelectionRange(5, 9, true);
        // Rows 5..9 and row 40 are selected; limiting to 7 rows keeps 5, 6 and 7.
        s.SetRowSelectionRange(40, 40, true);
        g.rows = 7;
        s.LimitToRows(7);
        QCOMPARE(s.SelRowsCount(), 3);
        QVERIFY(!s.IsRowSelected(8));
        g.rows = 3;
        s.LimitToRows(3);
        // With no selected row left, the kind falls back to none.
        QCOMPARE(s.SelKind(), int(GridSelection::kNone));
        g.rows = 100;
        s.SetSelectedBlock(5, 2, 20, 4);
        // A block is cut at the new last row, and once its top lies past that row the block goes.
        s.LimitToRows(12);
        QCOMPARE(s.BlockBottom(), 12);
        QCOMPARE(s.BlockTop(), 5);
        s.LimitToRows(4);
        QCOMPARE(s.SelKind(), int(GridSelection::kNone));
    }

    void resetRepaintsAndNotifiesOnlyWhenSomethingWasSelected() {
        FakeGrid g;
        GridSelection s(g);
        // Nothing is selected, so a reset neither notifies nor repaints.
        s.ResetSelection(true);
        QCOMPARE(g.changes, 0);
        QCOMPARE(g.repaints, 0);
        s.SetColSelectionRange(3, 5, true);
        const int changes = g.changes;
        s.ResetSelection(false);
        // With columns selected, a reset sends one change notice and clears the columns.
        QCOMPARE(g.changes, changes + 1);
        QCOMPARE(s.SelColsCount(), 0);
        QVERIFY(!s.IsColSelected(4));
    }

    void statusBarCounts() {
        FakeGrid g;
        GridSelection s(g);
        OrgData org;
        org.RepYear = 2019;
        org.CorrNumber = 2;
        org.Inn = QStringLiteral("7701234567");
        org.Kpp = QStringLiteral("770101001");
        org.OrgName = QStringLiteral("ООО \"Ромашка\"");
        // No document is passed, so hasDocument is false; the end text reads year (correction) /
        // Inn / Kpp / name.
        StatusBarStats st = gridstats::Make(100, 4, 7, s, nullptr, org);
        QCOMPARE(st.selKind, 0);
        QVERIFY(!st.hasDocument);
        QCOMPARE(st.endText, QStringLiteral("2019 (2) / 7701234567 / 770101001 / ООО \"Ромашка\""));
        // Corners (10, 3) and (4, 8) make rows 4..10 and columns 3..8, so selCount1 holds the 6
        // columns and selCount2 the 7 rows.
        s.SetSelectedBlock(10, 3, 4, 8);
        st = gridstats::Make(100, 4, 7, s, nullptr, org);
        QCOMPARE(st.selKind, 1);
        QCOMPARE(st.selCount1, 6);  // columns first
        QCOMPARE(st.selCount2, 7);
        s.SetRowSelectionRange(20, 22, true);
        // A row selection of 20..22 reports 3 in selCount1.
        QCOMPARE(gridstats::Make(100, 4, 7, s, nullptr, org).selCount1, 3);
        s.SetColSelectionRange(95, 96, true);
        st = gridstats::Make(100, 4, 7, s, nullptr, org);
        // Column selections report kind 3, blocks kind 1, and no selection kind 0.
        QCOMPARE(st.selKind, 3);
        QCOMPARE(st.selCount1, 2);
        // Empty organisation data gives zeros and empty fields between the separators.
        QCOMPARE(gridstats::StatusBarEndText(OrgData()), QStringLiteral("0 (0) /  /  / "));
    }
};

VELMORA_TEST_MAIN(TestGridSelection)
#include "tst_grid_selection.moc"
