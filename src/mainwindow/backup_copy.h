#pragma once
// The copy of the document saved before the sums per deal: the name proposed for it, and the one
// file it may never replace, the document's own.
#include <QString>

namespace backupcopy {

// "<name>_копия.<ext>" in the document's folder (the last extension only); empty for a document
// without a file.
QString ProposedName(const QString& aDocument);

// aPath is the document's own file: the same file under any name (links, linked folders), or the
// same path when either does not exist.
bool IsDocumentFile(const QString& aPath, const QString& aDocument);

}  // namespace backupcopy
