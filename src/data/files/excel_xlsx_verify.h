#pragma once
// The check a finished workbook passes before it replaces anything. libxlsxwriter does not notice
// a failed write of its temporary files (a full disk) and would pack a cut sheet; a cut or damaged
// package shows in its central directory, the sizes and CRCs of its parts, in a part other than the
// sheet whose XML does not parse, or in a sheet that does not hold every cell written or does not
// end. The sheet is not parsed here: it is inflated once on a worker thread and its cells counted by
// their tags; its cells are compared when it is read back (excel_xlsx_read_back.h).
#include <QString>

namespace excel {

// False with rReason (a sentence for the user) when the workbook at aPath is not whole; rRefused,
// when given, tells whether the system refused reading it (rReason then names the folder and what to do).
bool VerifyWrittenWorkbook(const QString& aPath, const QString& aSheetPart, qint64 aCellsWritten, QString& rReason,
                           bool* rRefused = nullptr);

}  // namespace excel
