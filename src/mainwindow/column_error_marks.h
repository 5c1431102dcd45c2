#pragma once
// Cell errors follow their cells when a column is inserted or deleted: the errors of columns behind
// the place move by one, those of a deleted column go, and so do those of column 96 when an insert
// pushes its values out. Row and table errors stay.
class RawTable;

namespace ColumnErrorMarks {

void ShiftForInsert(RawTable& aTable, int aColumn);
void ShiftForDelete(RawTable& aTable, int aColumn);

}  // namespace ColumnErrorMarks
