#include "shared/ui/print_file_name.h"

#include "shared/file_dialogs.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>

void LookAtPrintFileNameBeforeClosing(QPrintDialog& aDialog) {
    auto* buttons = aDialog.findChild<QDialogButtonBox*>();
    auto* name = aDialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !name) return;
    // The dialog's own check runs on the same signal: it goes, and the dialog's accept() (which checks
    // the pages) follows ours.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &aDialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &aDialog, [&aDialog, name] {
        // The name box is enabled only while the output is a file.
        if (name->isEnabled() && !mFileOpenSaveDialog::TakesNameForWriting(aDialog.windowTitle(), name->text())) return;
        aDialog.accept();
    });
}
