#pragma once
// What the bulk-edit tests read back: the document's findings and the last message box.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "test_sandbox.h"

#include <QStringList>

namespace bulkedit {

// "row:col:text" of every stored error in row order (col 0 for a row error).
inline QStringList Errors(RawTable& t) {
    QStringList got;
    for (int r = 1; r <= t.RowsCount(); ++r)
        for (const ErrItem& e : t.errStorage()->GetRowErrors(t.RowNumToRowID(r), true))
            got << QStringLiteral("%1:%2:%3").arg(r).arg(e.ColNum).arg(e.Text);
    return got;
}

// The text of the last message box shown; empty when none was.
inline QString LastShownText() {
    const auto& shown = testsupport::Ui().shown;
    return shown.isEmpty() ? QString() : shown.last().text;
}

}  // namespace bulkedit
