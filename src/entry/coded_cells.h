#pragma once
// Which entry of its code list the row editor shows for a coded cell: the entry of the code the data
// check reads in the cell, so " 1" in a yes/no cell and "01" in the subject type show "1"; a cell the
// check reads no code in shows the entry whose code is its text up to the first blank ("1 - да").
//
//   roweditor::EntryOfCell(36, dealcodes::CodeList::SubjectType, QStringLiteral("01"))   // 1, "1 - товар"
#include "data/document/deal_code_lists.h"

#include <QString>

namespace roweditor {

// The code the data check reads in a coded cell of column aColumn; empty when it reads none.
QString CheckedCode(int aColumn, const QString& aCell);

// The index of the entry that shows aCell (0, the empty entry, when none does).
int EntryOfCell(int aColumn, dealcodes::CodeList aList, const QString& aCell);

}  // namespace roweditor
