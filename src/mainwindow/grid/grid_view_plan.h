#pragma once
// Where the grid's view goes after a jump or after the document's row count changed: plain
// arithmetic on row numbers, so the widget only applies the answer.
#include <cstdint>

namespace gridplan {

// The first shown row that puts aRow in the middle of a view of aShown rows over aRows rows.
int32_t CentredFirstRow(int32_t aRow, int32_t aShown, int32_t aRows);

// The document now ends before the first shown row: the last page is shown from FirstRow, and the
// current row is kept on it.
struct ShrunkView {
    int32_t firstRow;
    int32_t currentRow;
};
ShrunkView ViewAfterShrink(int32_t aRows, int32_t aShown, int32_t aCurrentRow);

}  // namespace gridplan
