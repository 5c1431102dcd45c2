/*
 * Stateless helpers for unbound grids, working through IUnboundGrid: they scroll a row into view,
 * refetch or redraw the visible rows, clear the selection, and answer relative-bookmark questions.
 * Row numbers serve as bookmarks in 1..count. Sums are formed in 64 bits and pass through checked,
 * so a result beyond 32 bits raises the module's overflow error instead of wrapping. Each public
 * function is wrapped in VM_PROC_BEGIN and VM_PROC_END with its module and function names.
 */
#include "shared/grid_scroll.h"

#include "shared/conversions.h"
#include "shared/program_error.h"

#include <limits>

namespace mZvTrueDBGrid {

namespace {

const QString kGridScrollModule = QStringLiteral("mZvTrueDBGrid");
constexpr int kErrOverflow = 6;

// Bookmark arithmetic stays within 32 bits, as the grid's bookmarks do; beyond is an overflow.
int32_t checked(int64_t value) {
    // Example: a first row of 2147483647 with 2 visible rows makes the last row 2147483648, which
    // raises.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        mErrorHandling::Raise(kErrOverflow, QString(), QStringLiteral("Overflow"));
    return int32_t(value);
}

// Refetch or refresh of the visible rows up to the last row.
template <class Touch> void forVisibleRows(IUnboundGrid& grid, int32_t count, Touch touch) {
    const int32_t first = mErrorHandling::ToLongOrDefault(grid.firstVisibleRow(), -1);
    // A first row that is null or not a number reads as -1; a row of 0 or less touches nothing.
    if (first <= 0) return;
    const int32_t last = checked(int64_t(first) + grid.visibleRowCount() - 1);
    // b <= count stops at the last row when the visible rows reach past it: with first 8, 5
    // visible and count 10, only rows 8, 9 and 10 are touched.
    for (int32_t b = first; b <= last && b <= count; ++b)
        touch(b);
}

} // namespace

void TDBGridArrayed_EnsureVisible(int32_t aRow, IUnboundGrid& aGrid, int32_t aCount, int32_t aFlags) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // An out-of-range row returns before any flag is acted on, so no reopen, refetch or selection
    // happens.
    if (aRow > aCount || aRow < 1) return;
    VM_STEP(110);
    // A first row that does not convert is taken as row 1.
    const int32_t first = mErrorHandling::ToLongOrDefault(aGrid.firstVisibleRow(), 1);
    const int32_t visible = aGrid.visibleRowCount();
    const int32_t last = checked(int64_t(first) + visible - 1);
    if (aRow < first || aRow > last) {
        VM_STEP(120);
        const int32_t margin = visible < 2 ? 0 : 2;
        int64_t newFirst;
        // Example with 10 visible rows, count 100 and first row 20: row 15 lies above, so newFirst
        // is 15 - 2 = 13. Row 40 lies below, so newFirst is 40 + 2 - 10 + 1 = 33, which shows rows
        // 33..42. When every row fits, the view starts at 1.
        if (visible > aCount)
            newFirst = 1;
        else if (aRow < first)
            newFirst = int64_t(aRow) - margin;
        else
            newFirst = int64_t(aRow) + margin - visible + 1;
        if (newFirst < 1) newFirst = 1;
        VM_STEP(130);
        try {
            aGrid.setFirstVisibleRow(int32_t(newFirst));
        } catch (...) {
            // A grid may refuse a first row it cannot show; the row stays where the grid put it.
        }
    }
    VM_STEP(140);
    // reopen is given the first visible row as read after the scroll, so the grid reopens where it
    // now stands.
    if (aFlags & kEnsureReopen) aGrid.reopen(aGrid.firstVisibleRow());
    VM_STEP(150);
    if (aFlags & kEnsureRefetch) TDBGridArrayed_RefetchVisible(aGrid, aCount);
    VM_STEP(160);
    if (aFlags & kEnsureSelect) {
        // Clearing the selection before adding leaves aRow as the only selected row. In a grid
        // that selects no rows, only the current bookmark moves.
        TDBGrid_UnselectAll(aGrid);
        if (aGrid.multiSelect() != 0) aGrid.addSelectedBookmark(aRow);
        aGrid.setCurrentBookmark(aRow);
    }
    VM_PROC_END(kGridScrollModule, QStringLiteral("TDBGridArrayed_EnsureVisible"))
}

void TDBGridArrayed_RefetchVisible(IUnboundGrid& aGrid, int32_t aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    forVisibleRows(aGrid, aCount, [&aGrid](int32_t b) { aGrid.refetchRow(b); });
    VM_PROC_END(kGridScrollModule, QStringLiteral("TDBGridArrayed_RefetchVisible"))
}

void TDBGridArrayed_RepaintVisible(IUnboundGrid& aGrid, int32_t aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    forVisibleRows(aGrid, aCount, [&aGrid](int32_t b) { aGrid.refreshRow(b); });
    VM_PROC_END(kGridScrollModule, QStringLiteral("TDBGridArrayed_RepaintVisible"))
}

void TDBGrid_UnselectAll(IUnboundGrid& aGrid) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Index 0 is always removed until the count reaches 0, so shifting indexes never skip a
    // bookmark.
    while (aGrid.selectedBookmarkCount() > 0)
        aGrid.removeSelectedBookmarkAt(0);
    VM_PROC_END(kGridScrollModule, QStringLiteral("TDBGrid_UnselectAll"))
}

void TDBGridArrayed_OnUnboundGetRelativeBookmark(int32_t aCount, const Value& aStartLocation, int32_t aOffset,
                                                 Value& rNewLocation, int32_t& rApproximatePosition,
                                                 int32_t aFirstBookmark) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A start that does not convert means no start: the two defaults disagree only then.
    const int32_t start = mErrorHandling::ToLongOrDefault(aStartLocation, 0);
    const bool hasStart = start == mErrorHandling::ToLongOrDefault(aStartLocation, 1);
    VM_STEP(110);
    int32_t answer;
    if (!hasStart)
        answer = aOffset >= 0 ? aOffset : checked(int64_t(aCount) + 1 + aOffset);
    else
        answer = checked(int64_t(start) + aOffset);
    VM_STEP(120);
    // An answer outside 1..count returns with a null location and leaves rApproximatePosition
    // untouched.
    if (answer > aCount || answer < 1) {
        rNewLocation = Value::null();
        return;
    }
    rNewLocation = Value(answer);
    // Example: answer 15 gives position 15 when aFirstBookmark is 1, and position 11 when it is 5.
    rApproximatePosition = checked(int64_t(answer) - aFirstBookmark + 1);
    VM_PROC_END(kGridScrollModule, QStringLiteral("TDBGridArrayed_OnUnboundGetRelativeBookmark"))
}

} // namespace mZvTrueDBGrid
