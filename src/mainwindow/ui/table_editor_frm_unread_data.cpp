// What the window shows while the disk does not give the working data back: after a failure whose
// undoing it refused too, the rows or the error marks stay unread until it answers. Meanwhile the
// window shows what it has (the marks as they were before the failure, the rows without cells),
// says once in the errors pane that the marks' texts cannot be read, raises no box for a move or a
// paint, and tries again every few seconds and at the end of every command.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "shared/program_error.h"

#include <QTimer>

namespace {
constexpr int kRetryMs = 2000;
}

void TableEditorFrm::ReadUnreadData() {
    try {
        if (!fTable || !fTable->errStorage()) return;
        ErrStorage& marks = *fTable->errStorage();
        const bool marksUnread = marks.IsStale(), rowsUnread = fTable->RowsUnread();
        if (!marksUnread && !rowsUnread && !theErrors->ErrorsUnread()) return;
        // Rows read back tell the grid themselves; marks read back change the picture it paints.
        if (rowsUnread) fTable->ReadRowsAgain();
        if (marksUnread && marks.Refresh()) RepaintTable();
        ShowDocumentErrorsCount();
        RefreshStatusBarStats();
        RefreshErrorsText(true);
        if (!marks.IsStale() && !fTable->RowsUnread() && !theErrors->ErrorsUnread()) {
            theUnreadDataTimer->stop();
            return;
        }
        if (!theUnreadDataTimer->isActive()) theUnreadDataTimer->start(kRetryMs);
    } catch (...) {
        // Never a box from here: the next try, or the next command, says what fails.
    }
}

void TableEditorFrm::ShowErrorsUnread() {
    fErrorsRowID = 0;
    ClearErrorsText();
    theErrors->SetErrorsUnread(true);
    if (!theUnreadDataTimer->isActive()) theUnreadDataTimer->start(kRetryMs);
}
