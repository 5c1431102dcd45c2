#pragma once
// The PDF file a print dialog is given. Qt's own dialog looks at it by opening it for appending,
// through any symbolic link at its name (a link that leads nowhere leaves an empty file where it
// leads, and the link itself is removed), and asks of a file there whether to replace it, also of
// another user's. The program looks at the name instead, as its save dialogs do, before the dialog
// closes (mFileOpenSaveDialog::TakesNameForWriting); the file itself is written by the checked writer.
class QPrintDialog;

// Takes over the check of the dialog's file name; a dialog not laid out as Qt's own keeps its checks.
void LookAtPrintFileNameBeforeClosing(QPrintDialog& aDialog);
