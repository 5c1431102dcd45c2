#pragma once
#include "shared/ui_service.h"

class QFileDialog;

// Message boxes and the mouse pointer on the real screen.
class QtUiService : public UiService {
public:
    MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override;
    void setBusyCursor(bool busy) override;

    FileDialogResult fileDialog(const FileDialogRequest& request) override;
    FolderDialogResult folderDialog(const FolderDialogRequest& request) override;
    MsgAnswer askXmlNotepadForm(bool& rDontAskAgain) override;

    // The dialogs set up as a request asks, before they are shown.
    static void setUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request);
    static void setUpFolderDialog(QFileDialog& dialog, const FolderDialogRequest& request);
};
