/*
 * Checks that MakeSelectionInfo turns a GridSelection into a TSelectionInfo descriptor and that
 * ApplySelectionInfo puts a descriptor back into a selection. The stub Host answers the selection
 * setters with 40 rows and 97 columns. ranges() flattens a descriptor into text such as "r3-6
 * c2-5", so each case compares one string. Each kind is built and described, then applied over
 * another selection holding a different block and described again, and both descriptions must
 * match.
 */
#include "mainwindow/grid/grid_selection.h"
#include "mainwindow/selection_info_grid.h"
#include "test_sandbox.h"

namespace {

// Only what the selection setters ask of their host.
class Host : public IGridSelectionHost {
public:
    int32_t RowsCount() const override { return rows; }
    int32_t CurrentRow() const override { return 1; }
    int32_t CurrentCol() const override { return 1; }
    void SetCurrentCell(int32_t, int32_t) override {}
    // Ninety-seven columns make a whole-row selection come out as c1-96 in the expected texts.
    int32_t ColumnsCount() const override { return 97; }
    bool EditorOpen() const override { return false; }
    int32_t HitTest(int32_t, int32_t) const override { return kHitNone; }
    bool CellTest(int32_t, int32_t) const override { return false; }
    GridGeometry Geometry() const override { return GridGeometry(); }
    bool LeftButtonDown() const override { return false; }
    void RepaintTable() override {}
    void SelectionChanged() override {}
    void ShowErrorsPage() override {}
    void PopupOnCell() override {}
    int32_t rows = 40;
};

// Rows come before columns, each range written as first-last; "none" when GetRangesTo reports no
// ranges.
QString ranges(const TSelectionInfo& s) {
    SelRanges r, c;
    if (!s.GetRangesTo(r, c)) return QStringLiteral("none");
    QStringList l;
    for (const SelRange& x : r) l << QStringLiteral("r%1-%2").arg(x.first).arg(x.second);
    for (const SelRange& x : c) l << QStringLiteral("c%1-%2").arg(x.first).arg(x.second);
    return l.join(' ');
}

}  // namespace

class TestSelectionInfoGrid : public QObject {
    Q_OBJECT
private slots:
    void emptyDocumentGivesNothing() {
        Host h;
        GridSelection g(h);
        // Zero rows give no descriptor at all, whatever the current cell.
        QVERIFY(!MakeSelectionInfo(g, 0, 0, 1));
    }

    void currentCellInTheRowNumberColumn() {
        Host h;
        GridSelection g(h);
        // With nothing selected the type is 0 and the current cell becomes Left and Top, column 0
        // kept as it is.
        const auto s = MakeSelectionInfo(g, 40, 7, 0);
        QVERIFY(s);
        QCOMPARE(s->SelectionType, 0);
        QCOMPARE(s->Left, 0);
        QCOMPARE(s->Top, 7);
    }

    void eachKindBothWays_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        // The block's corners are given high first, yet the ranges come out ordered: rows 3 to 6
        // and columns 2 to 5.
        QTest::newRow("block") << 1 << "r3-6 c2-5";
        // Separate row ranges stay separate rather than merging into one 3-8 range.
        QTest::newRow("rows") << 2 << "r3-5 r8-8 c1-96";
        QTest::newRow("columns 3 and 4, and 96") << 3 << "r1-40 c3-4 c96-96";
    }
    void eachKindBothWays() {
        QFETCH(int, kind);
        Host h;
        GridSelection g(h);
        if (kind == 1) g.SetSelectedBlock(6, 5, 3, 2);
        if (kind == 2) {
            g.SetRowSelectionRange(3, 5, true);
            g.SetRowSelectionRange(8, 8, true);
        }
        if (kind == 3) {
            g.SetColSelectionRange(3, 4, true);
            g.SetColSelectionRange(96, 96, true);
        }
        const auto s = MakeSelectionInfo(g, 40, 1, 1);
        QCOMPARE(s->SelectionType, kind);
        QCOMPARE(s->TotalRowsCount, 40);
        QTEST(ranges(*s), "expected");

        // Another selection, then the descriptor put back.
        GridSelection other(h);
        // The applied descriptor must replace this block, not add to it.
        other.SetSelectedBlock(1, 1, 2, 2);
        ApplySelectionInfo(other, *s);
        QCOMPARE(other.SelKind(), kind);
        QTEST(ranges(*MakeSelectionInfo(other, 40, 1, 1)), "expected");
    }

    void rowsPastTheEndAreLeftOut() {
        Host h;
        GridSelection g(h);
        // Row 40 lies past the 39 rows passed below, so the range is cut to r38-39.
        g.SetRowSelectionRange(38, 40, true);
        const auto s = MakeSelectionInfo(g, 39, 1, 1);
        QCOMPARE(ranges(*s), QStringLiteral("r38-39 c1-96"));
    }

    void noneClearsTheGrid() {
        Host h;
        GridSelection g(h);
        g.SetRowSelectionRange(2, 3, true);
        // A default-built descriptor is the no-selection case.
        TSelectionInfo none;
        ApplySelectionInfo(g, none);
        QCOMPARE(g.SelKind(), 0);
    }
};

VELMORA_TEST_MAIN(TestSelectionInfoGrid)
#include "tst_selection_info_grid.moc"
