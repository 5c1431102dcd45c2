#pragma once
// Operations shared by the program's unbound grids: the grid holds no data, its owner numbers the rows
// 1..count (a row's number is its bookmark) and answers for cell values and relative row positions.
// The operations keep no state; they work on a grid through the small interface below, so a widget
// adapter serves the real grids and a plain object serves tests.
#include "shared/value.h"

#include <cstdint>

namespace mZvTrueDBGrid {

// What the operations need of a grid. Calls may throw; the operations pass such failures up.
class IUnboundGrid {
public:
    virtual ~IUnboundGrid() = default;

    // Bookmark of the first visible row (may be null or not a number).
    virtual Value firstVisibleRow() const = 0;
    virtual void setFirstVisibleRow(int32_t bookmark) = 0;
    // Number of rows the grid shows at once.
    virtual int16_t visibleRowCount() const = 0;
    virtual void setCurrentBookmark(int32_t bookmark) = 0;
    // Row-selection mode; 0 means the grid selects no rows.
    virtual int32_t multiSelect() const = 0;
    virtual int32_t selectedBookmarkCount() const = 0;
    virtual void addSelectedBookmark(int32_t bookmark) = 0;
    // Removes the selected bookmark at index (0 = the first).
    virtual void removeSelectedBookmarkAt(int32_t index) = 0;
    // Asks the owner again for the row's cells and redraws it.
    virtual void refetchRow(int32_t bookmark) = 0;
    // Redraws the row from what the grid already holds.
    virtual void refreshRow(int32_t bookmark) = 0;
    // Drops what the grid holds, reads its rows again and positions at the bookmark.
    virtual void reopen(const Value& bookmark) = 0;
};

// Flags of TDBGridArrayed_EnsureVisible, acted on in the order reopen, refetch, select.
enum EnsureVisibleFlags : int32_t {
    kEnsureRefetch = 1, // refetch the visible rows
    kEnsureReopen = 2,  // reopen the grid at its first visible row
    kEnsureSelect = 4,  // make the row the only selected and the current row
};

// Scrolls the row into view with a margin of two rows; a row outside 1..count does nothing at all.
void TDBGridArrayed_EnsureVisible(int32_t aRow, IUnboundGrid& aGrid, int32_t aCount, int32_t aFlags);
// Refetches (or repaints) the visible rows, never one beyond the last row.
void TDBGridArrayed_RefetchVisible(IUnboundGrid& aGrid, int32_t aCount);
void TDBGridArrayed_RepaintVisible(IUnboundGrid& aGrid, int32_t aCount);
void TDBGrid_UnselectAll(IUnboundGrid& aGrid);
// The answer to the grid's question for the row aOffset rows from aStartLocation (null: from before the
// first row for offsets >= 0, from after the last for negative ones). rNewLocation becomes that bookmark
// or null; rApproximatePosition its row position when there is one.
void TDBGridArrayed_OnUnboundGetRelativeBookmark(int32_t aCount, const Value& aStartLocation, int32_t aOffset,
                                                 Value& rNewLocation, int32_t& rApproximatePosition,
                                                 int32_t aFirstBookmark);

} // namespace mZvTrueDBGrid
