// What the window shows while the disk does not give the working data back: after a failure whose
// undoing it refused too, the rows or the error marks stay unread until it answers. Meanwhile the
// window shows what it has (the marks as they were before the failure, the rows without cells),
// says once in the errors pane that the marks' texts cannot be read, raises no box for a move or a
// paint, and tries again every few seconds and at the end of every command. Rows that a damaged
// rows' file left unread are no refusal of the disk: they are told once (TellRowsFault).
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

#include <QTimer>

namespace {
constexpr int kRetryMs = 2000;
const QString kTableEditorFrmUnreadModule = QStringLiteral("TableEditorFrm");
}

void TableEditorFrm::ReadUnreadData(bool aReCheckNow) {
    try {
        const bool haveMarks = fTable && fTable->errStorage();
        if (haveMarks) {
            ErrStorage& marks = *fTable->errStorage();
            bool changed = false;
            if (marks.IsStale() || fTable->RowsUnread() || theErrors->ErrorsUnread()) {
                // Rows read back tell the grid themselves; marks read back change the picture it paints.
                if (fTable->RowsUnread()) fTable->ReadRowsAgain();
                if (marks.IsStale() && marks.Refresh()) RepaintTable();
                changed = true;
            }
            // An edited row whose re-check the disk refused is re-checked once the marks can be read.
            if (aReCheckNow && fReCheckPendingRowID != 0 && !marks.IsStale() && !fTable->RowsUnread() &&
                RunPendingReCheck())
                changed = true;
            if (changed) {
                ShowDocumentErrorsCount();
                RefreshStatusBarStats();
                RefreshErrorsText(true);
            }
        }
        const bool waiting = haveMarks && (fTable->errStorage()->IsStale() || fTable->RowsUnread() ||
                                           theErrors->ErrorsUnread() || fReCheckPendingRowID != 0);
        // Tries again only while something waits for the disk.
        if (!waiting)
            theUnreadDataTimer->stop();
        else if (!theUnreadDataTimer->isActive())
            theUnreadDataTimer->start(kRetryMs);
    } catch (...) {
        // Never a box from here: the next try, or the next command, says what fails.
    }
    TellRowsFault();
}

void TableEditorFrm::TellRowsFault() {
    if (!fTable || !fTable->RowsUnread()) {
        // Rows that read again: a later fault is another one.
        fRowsFaultTold = false;
        return;
    }
    const ProgramError* fault = fTable->RowsFault();
    if (fBusy || !fault || fRowsFaultTold) return;
    // Marked before the box: the retry timer and the grid's paints go on behind it.
    fRowsFaultTold = true;
    try {
        const ProgramError e = *fault;
        if (!e.damagedFile().isEmpty()) {
            // A damage is no fault of the program: the file named, then what the grid shows and allows.
            QString text = mWorkingDamage::DamagedFileText(e.damagedFile());
            text[0] = text[0].toUpper();
            UiService::instance().messageBox(MsgIcon::Warning, mxGlobals::kProgramName, text + fTable->RowsUnsureText(),
                                             MsgButtons::Ok);
            return;
        }
        const QString text = mErrorHandling::BuildTraceDescription(kTableEditorFrmUnreadModule, QStringLiteral("ReadUnreadData"),
                                                                   0, QString(), e.source(), e.description()) +
                             QStringLiteral("\r\n\r\n");
        UiService::instance().showProgramError(text + fTable->RowsUnsureText(), e.source(), e.number());
    } catch (...) {
        // Telling never fails.
    }
}

void TableEditorFrm::ShowErrorsUnread(ProgramError::Shortage aCause) {
    fErrorsRowID = 0;
    ClearErrorsText();
    theErrors->SetErrorsUnread(true, aCause);
    if (!theUnreadDataTimer->isActive()) theUnreadDataTimer->start(kRetryMs);
}
