// Scrolling, refetching and relative bookmarks of unbound grids, against a grid that records its calls.
#include "shared/conversions.h"
#include "shared/grid_scroll.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QStringList>

#include <limits>

using namespace mZvTrueDBGrid;

namespace {

// Grid double that returns the values set in its public fields and appends each mutating call to
// calls as text, so a test can compare the exact order of scrolls, selections, refetches and
// reopens in one list.
class FakeGrid : public IUnboundGrid {
public:
    Value first = Value(1);
    int16_t visible = 20;
    int32_t multi = 1;
    // Each entry is a selected bookmark, in the order they were added; removeSelectedBookmarkAt
    // removes by index, not by bookmark.
    QList<int32_t> selected;
    bool refuseScroll = false;
    // Refetching the bookmark equal to this value throws error 5 before anything is recorded, so
    // the failing row never shows up in calls.
    int32_t failOnRefetch = 0;
    QStringList calls;

    Value firstVisibleRow() const override { return first; }
    void setFirstVisibleRow(int32_t b) override {
        calls << QStringLiteral("first %1").arg(b);
        // The attempt is recorded before the throw and first is left unchanged, so code that goes
        // on after a refused scroll still reads the old first row.
        if (refuseScroll) throw ProgramError(6148, QString(), QStringLiteral("Invalid row number"));
        first = Value(b);
    }
    int16_t visibleRowCount() const override { return visible; }
    void setCurrentBookmark(int32_t b) override { calls << QStringLiteral("current %1").arg(b); }
    int32_t multiSelect() const override { return multi; }
    int32_t selectedBookmarkCount() const override { return int32_t(selected.size()); }
    void addSelectedBookmark(int32_t b) override {
        selected << b;
        calls << QStringLiteral("select %1").arg(b);
    }
    void removeSelectedBookmarkAt(int32_t i) override {
        selected.removeAt(i);
        calls << QStringLiteral("unselect %1").arg(i);
    }
    void refetchRow(int32_t b) override {
        if (b == failOnRefetch)
            throw ProgramError(5, QStringLiteral("TrueDBGrid"), QStringLiteral("refetch failed"));
        calls << QStringLiteral("refetch %1").arg(b);
    }
    void refreshRow(int32_t b) override { calls << QStringLiteral("refresh %1").arg(b); }
    void reopen(const Value& b) override {
        calls
            << QStringLiteral("reopen %1").arg(mErrorHandling::ToStringOrDefault(b, QStringLiteral("null")));
    }
};

// Builds "what from" through "what to" inclusive; for example range("refetch", 28, 31) gives four
// entries, and from greater than to gives an empty list.
QStringList range(const char* what, int from, int to) {
    QStringList list;
    for (int b = from; b <= to; ++b)
        list << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(b);
    return list;
}

} // namespace

class TestGridScroll : public QObject {
    Q_OBJECT
private slots:
    void ensureVisible_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("calls");
        // The view keeps a two-row margin: row 50 with 20 visible rows needs first = 50 + 2 - 20 +
        // 1 = 33, so that row 50 sits two rows above the view's bottom.
        QTest::newRow("below the view") << 100 << 20 << 1 << 50 << QStringList{"first 33"};
        // Above the view the margin applies on top: 30 - 2 = 28.
        QTest::newRow("above the view") << 100 << 20 << 33 << 30 << QStringList{"first 28"};
        // The view 28..47, less its two-row margins, still covers row 40, so no call is made.
        QTest::newRow("already in view") << 100 << 20 << 28 << 40 << QStringList{};
        // First becomes 83 (100 + 2 - 20 + 1), not 81, so the view may reach past the last row.
        QTest::newRow("last row, no upper limit") << 100 << 20 << 1 << 100 << QStringList{"first 83"};
        // Row 2 is above first row 4, and 2 - 2 = 0 is raised to 1.
        QTest::newRow("all rows fit") << 5 << 20 << 4 << 2 << QStringList{"first 1"};
        // With one visible row the margin is dropped, and the row itself becomes the first row.
        QTest::newRow("one visible row, no margin") << 100 << 1 << 1 << 7 << QStringList{"first 7"};
        QTest::newRow("margin stops at row 1") << 100 << 20 << 50 << 2 << QStringList{"first 1"};
        // Rows outside 1..count make no call at all, as the next case shows for count + 1.
        QTest::newRow("row 0") << 100 << 20 << 50 << 0 << QStringList{};
        QTest::newRow("row count + 1") << 100 << 20 << 1 << 101 << QStringList{};
    }
    void ensureVisible() {
        QFETCH(int, count);
        QFETCH(int, visible);
        QFETCH(int, first);
        QFETCH(int, row);
        QFETCH(QStringList, calls);
        FakeGrid grid;
        grid.visible = int16_t(visible);
        grid.first = Value(first);
        // The last argument 0 passes no flags, so the scroll is the only effect that can be
        // recorded.
        TDBGridArrayed_EnsureVisible(row, grid, count, 0);
        QCOMPARE(grid.calls, calls);
    }

    void rowOutsideIgnoresFlags() {
        FakeGrid grid;
        grid.selected = {3};
        // The selection is preset so the test can show that, for a row outside the table, even the
        // unselect step is skipped.
        TDBGridArrayed_EnsureVisible(0, grid, 10, kEnsureRefetch | kEnsureReopen | kEnsureSelect);
        TDBGridArrayed_EnsureVisible(11, grid, 10, kEnsureRefetch | kEnsureReopen | kEnsureSelect);
        QCOMPARE(grid.calls, QStringList());
        QCOMPARE(grid.selected, QList<int32_t>{3});
    }

    void flagsActInOrder_data() {
        QTest::addColumn<int>("multiSelect");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("row selection")
            << 1 << QStringList{"unselect 0", "unselect 0", "select 30", "current 30"};
        // With multiSelect 0 both old selections are still removed, but row 30 is not added; the
        // current bookmark is set either way and comes last.
        QTest::newRow("no row selection") << 0 << QStringList{"unselect 0", "unselect 0", "current 30"};
    }
    void flagsActInOrder() {
        QFETCH(int, multiSelect);
        QFETCH(QStringList, tail);
        FakeGrid grid;
        grid.visible = 5;
        grid.multi = multiSelect;
        grid.selected = {4, 9};
        TDBGridArrayed_EnsureVisible(30, grid, 31, kEnsureRefetch | kEnsureReopen | kEnsureSelect);
        // Scrolled to 28 (30 + 2 - 5 + 1), reopened there, refetched up to the last row 31, then selected.
        QCOMPARE(grid.calls, (QStringList{"first 28", "reopen 28"} + range("refetch", 28, 31) + tail));
    }

    // A scroll that throws is swallowed: refetching goes on from the unchanged first row 1 through
    // row 3, the visible count.
    void refusedScrollIsIgnored() {
        FakeGrid grid;
        grid.refuseScroll = true;
        grid.visible = 3;
        TDBGridArrayed_EnsureVisible(50, grid, 100, kEnsureRefetch);
        QCOMPARE(grid.calls, (QStringList{"first 50"} + range("refetch", 1, 3)));
    }

    void unreadableFirstRowCountsAsOne() {
        FakeGrid grid;
        // A null first row is taken as row 1, so the result matches the "below the view" case:
        // first 33.
        grid.first = Value::null();
        TDBGridArrayed_EnsureVisible(50, grid, 100, 0);
        QCOMPARE(grid.calls, QStringList{"first 33"});
    }

    void refetchAndRepaintStopAtTheLastRow() {
        FakeGrid grid;
        grid.first = Value(95);
        TDBGridArrayed_RefetchVisible(grid, 100);
        TDBGridArrayed_RepaintVisible(grid, 100);
        // Both routines start at the first visible row, 95, and stop at the row count, 100, even
        // though 20 rows are visible.
        QCOMPARE(grid.calls, range("refetch", 95, 100) + range("refresh", 95, 100));
    }

    void refetchWithoutFirstRowDoesNothing_data() {
        QTest::addColumn<Value>("first");
        // Null, non-numeric text and zero all count as having no first visible row, so neither
        // refetch nor repaint makes any call.
        QTest::newRow("null") << Value::null();
        QTest::newRow("text") << Value("abc");
        QTest::newRow("zero") << Value(0);
    }
    void refetchWithoutFirstRowDoesNothing() {
        QFETCH(Value, first);
        FakeGrid grid;
        grid.first = first;
        TDBGridArrayed_RefetchVisible(grid, 100);
        TDBGridArrayed_RepaintVisible(grid, 100);
        QCOMPARE(grid.calls, QStringList());
    }

    void unselectAllEmptiesTheSelection() {
        FakeGrid grid;
        grid.selected = {1, 5, 7};
        TDBGrid_UnselectAll(grid);
        QVERIFY(grid.selected.isEmpty());
        // Each removal takes index 0, so emptying three entries records "unselect 0" three times.
        QCOMPARE(grid.calls, QStringList(3, QStringLiteral("unselect 0")));
    }

    void gridFailureIsPassedUpWithTrace() {
        FakeGrid grid;
        grid.failOnRefetch = 3;
        try {
            TDBGridArrayed_EnsureVisible(2, grid, 10, kEnsureRefetch);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 5);
            // The error number and the source's text pass through unchanged, and each routine the
            // error crosses adds a bracketed line on top, innermost last above the source.
            QCOMPARE(e.description(),
                     QStringLiteral("[Velmora::mZvTrueDBGrid.TDBGridArrayed_EnsureVisible (150)]\r\n"
                                    "[Velmora::mZvTrueDBGrid.TDBGridArrayed_RefetchVisible (100)]\r\n"
                                    "[TrueDBGrid]\r\nrefetch failed"));
        }
    }

    void relativeBookmark_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<Value>("start");
        QTest::addColumn<int>("offset");
        QTest::addColumn<Value>("answer");
        QTest::addColumn<int>("approximate");
        const Value null = Value::null();
        // The answer is start plus offset when it lands in 1..count, and position is set to the
        // same number.
        QTest::newRow("forward from a start") << 10 << Value(3) << 2 << Value(5) << 5;
        // When the result falls outside 1..count, location becomes null and position keeps its
        // prior value, -99.
        QTest::newRow("past the last row") << 10 << Value(9) << 2 << null << -99;
        QTest::newRow("backward from a start") << 10 << Value(3) << -2 << Value(1) << 1;
        QTest::newRow("before the first row") << 10 << Value(3) << -3 << null << -99;
        // With no start, moving forward counts from 0, so offset 1 gives row 1.
        QTest::newRow("no start, forward") << 10 << null << 1 << Value(1) << 1;
        // Moving backward with no start counts from count + 1: 11 - 1 = 10.
        QTest::newRow("no start, backward") << 10 << null << -1 << Value(10) << 10;
        QTest::newRow("no start, too far back") << 10 << null << -11 << null << -99;
        QTest::newRow("no start, offset 0") << 10 << null << 0 << null << -99;
        QTest::newRow("start as text") << 10 << Value("4") << 1 << Value(5) << 5;
        // Text that is not a number is treated like no start, so 0 + 2 = 2.
        QTest::newRow("start not a number") << 10 << Value("abc") << 2 << Value(2) << 2;
        QTest::newRow("empty table, no start") << 0 << null << 1 << null << -99;
        QTest::newRow("empty table, backward") << 0 << null << -1 << null << -99;
        QTest::newRow("empty table, start") << 0 << Value(1) << 0 << null << -99;
    }
    void relativeBookmark() {
        QFETCH(int, count);
        QFETCH(Value, start);
        QFETCH(int, offset);
        QFETCH(Value, answer);
        QFETCH(int, approximate);
        // Starting from text makes sure that a null answer was actually written by the routine and
        // was not already there.
        Value location(QStringLiteral("unset"));
        int32_t position = -99;
        TDBGridArrayed_OnUnboundGetRelativeBookmark(count, start, offset, location, position, 1);
        QCOMPARE(location.kind(), answer.kind());
        QCOMPARE(location.number(), answer.number());
        QCOMPARE(position, approximate);
    }

    void bookmarkOverflowIsRaised() {
        Value location;
        int32_t position = 0;
        try {
            // The largest int32 plus 1 would overflow, so error 6 is raised with the routine's
            // trace line in front.
            TDBGridArrayed_OnUnboundGetRelativeBookmark(10, Value(std::numeric_limits<int32_t>::max()), 1,
                                                        location, position, 1);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 6);
            QVERIFY(e.description().startsWith(QStringLiteral(
                "[Velmora::mZvTrueDBGrid.TDBGridArrayed_OnUnboundGetRelativeBookmark (110)]")));
        }
    }
};

VELMORA_TEST_MAIN(TestGridScroll)
#include "tst_grid_scroll.moc"
