/*
 * Places the grid's view by pure row arithmetic.
 */
#include "mainwindow/grid/grid_view_plan.h"

#include "shared/common_calc.h"

using mZvCommonCalc::LimitToRange;

namespace gridplan {

int32_t CentredFirstRow(int32_t aRow, int32_t aShown, int32_t aRows) {
    // E.g. row 50, 20 shown over 55 rows: 40 would run past the end, so 36.
    int32_t first = aRow - aShown / 2;
    if (first < 1)
        first = 1;
    else if (int64_t(first) + aShown > aRows)
        first = aRows - aShown + 1;
    return LimitToRange(first, 1, aRows);
}

ShrunkView ViewAfterShrink(int32_t aRows, int32_t aShown, int32_t aCurrentRow) {
    // The last page's first row; the current row is pulled onto it.
    const int32_t first = LimitToRange(aRows - aShown + 1, 1, aRows);
    const int32_t current = LimitToRange(aCurrentRow, first, first + aShown - 1);
    // A current row past the end stays on the last row.
    return {first, LimitToRange(current, 1, aRows)};
}

}  // namespace gridplan
