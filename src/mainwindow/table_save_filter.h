#pragma once
// The filter lists ("description|patterns|...") of the save dialog of table files.
#include <QString>

namespace tablesavefilter {

// Workbooks, CSV files, all files: the list of the Save As command.
QString ForSaving();

// The same kinds with aDocument's own first, its extension among that kind's patterns: a copy of
// the document is offered as what it is, and the folder's files of its kind show. ForSaving() for
// a document without a file or of no table kind.
QString ForCopyOf(const QString& aDocument);

}  // namespace tablesavefilter
