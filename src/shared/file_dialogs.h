#pragma once
// Asking the user for file and folder names. The dialogs themselves belong to the UI service;
// this layer turns the callers' filter texts and option flags into a dialog request and the
// answer back into paths.
#include "shared/ui_service.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Option flags of the file dialogs, numbered as the callers pass them.
inline constexpr int32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr int32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr int32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr int32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr int32_t OFN_EXPLORER = 0x80000;
inline constexpr int32_t OFN_NODEREFERENCELINKS = 0x100000;
inline constexpr int32_t OFN_LONGNAMES = 0x200000;
inline constexpr int32_t OFN_ENABLESIZING = 0x800000;
inline constexpr int32_t OFN_FORCESHOWHIDDEN = 0x10000000;
// LastErrorCode of a dialog that could not be shown.
inline constexpr int32_t CDERR_DIALOGFAILURE = 0xFFFF;

// Folder choice flags.
inline constexpr int32_t BIF_RETURNONLYFSDIRS = 0x1;
inline constexpr int32_t BIF_NEWDIALOGSTYLE = 0x40;
inline constexpr int32_t BIF_NONEWFOLDERBUTTON = 0x200;

class FileOpenSaveDialog {
public:
    quintptr hwndOwner = 0;
    QString Title;
    QString Filter;             // "Файлы XML|*.xml|Все файлы|*.*"
    int32_t FilterIndex = 0;    // 1-based; 0 leaves the choice to the dialog
    QString File;
    QString InitialDir;
    int32_t FlagsOfOpenSave = 0;
    QString DefaultExt;
    int32_t LastErrorCode = 0;  // 0 after a choice or a cancel
    QString LastErrorText;

    int32_t FilesCount() const { return int32_t(m_files.size()); }
    QString Files(int32_t aIndex) const;

    bool RunOpenFileDialog();
    bool RunSaveFileDialog();

    // What the dialog is asked to show.
    FileDialogRequest MakeRequest(bool save) const;
    // Takes the chosen paths as the results; false when there are none.
    bool MakeFileResult(const QStringList& chosen);

private:
    bool RunDialog(bool save);

    QStringList m_files;
};

namespace mFileOpenSaveDialog {

// The "description|pattern|..." list (the closing "|" may be left out) as the dialog's name filters,
// each "description (pattern pattern ...)".
QStringList ConvertFilter(const QString& filter);

// The chosen path, or empty text on Cancel; a dialog that cannot be shown raises an error.
QString AskFileNameForOpening(const QString& title, const QString& filter, const QString& fileName,
                              quintptr ownerWindow, int32_t flags, const QString& initialFolder);
QString AskFileNameForSaving(const QString& title, const QString& filter, const QString& fileName,
                             quintptr ownerWindow, int32_t flags, const QString& defaultExt);

// A name given for a file to be written outside the save dialogs (the print dialog's PDF file),
// looked at as they look at it: what stands there that the program would not write (a link that
// leads nowhere or to no file, another user's link or file, a folder) is told in a box titled aTitle,
// and a file there is replaced only when the user says so ("… уже существует. Заменить его?"). False:
// the user is to give another name.
bool TakesNameForWriting(const QString& aTitle, const QString& aName);

}  // namespace mFileOpenSaveDialog

namespace mFolderSelectDialog {

// Opens at rFolder; true and rFolder set when a folder was chosen, false (rFolder kept) on Cancel.
// A dialog that cannot be shown raises an error.
bool RunSHBrowseForFolder(QString& rFolder, quintptr ownerWindow, const QString& title, int32_t flags);

}  // namespace mFolderSelectDialog
