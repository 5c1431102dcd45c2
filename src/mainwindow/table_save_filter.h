#pragma once
// The filter list ("description|patterns|...") of the save dialog of table files, for both saves that
// ask for a name: Save As (with its overwrite guard) and the backup copy before the sums.
#include <QString>

namespace tablesavefilter {

// Workbooks, CSV files and all files, the kind of aName first, with its extension among that kind's
// patterns: the document is offered as what it is, and the folder's files of its kind show. Workbooks
// first for an empty name or one of no table kind.
QString ForName(const QString& aName);

}  // namespace tablesavefilter
