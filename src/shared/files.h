#pragma once
// Files and folders on the local file system ("/" paths), and the system's texts of error codes.
// Expected failures come back as false or as an error text; unexpected ones pass up with the trace.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace mZvFilesOld {

// Folder up to and including the last "/", the name without and with its extension. The
// extension is looked for in the last part of the path only.
void SplitFileName(const QString& path, QString& rFolder, QString& rName, QString& rExtension,
                   QString& rNameWithExtension);
// Names of the files in the folder that match the mask ("*.xml", letter case ignored); with
// recursive, those of the sub-folders after them, depth first; without full paths the names of
// sub-folders' files start with "./sub/". A missing folder gives an empty list.
QStringList CollectFileNamesInFolder(const QString& folder, const QString& mask, bool recursive, bool fullPaths);
// The absolute form of the path split into its root ("/") and the rest.
bool SplitPathToRootFolderAndSubFolders(const QString& path, QString& rRoot, QString& rSubFolders);
// The bits of a folder the program makes for the data it keeps (the reference books, the settings):
// its user's alone, as the XDG base directory rules ask of a data folder made on first write.
constexpr int kPrivateFolderMode = 0700;
// Asks before creating a missing folder; warns when the name is bad or creating fails. aMode: as
// for MakeFolders.
bool CheckAndCreateFolder(const QString& path, int aMode);
// False for * ? < > " | and for parts "." or "..".
bool IsFolderNameCorrectForCreating(const QString& path);
// Creates the folder with all missing parents; on failure false and the reason in rErrorText.
// aMode: as for MakeFolders.
bool CreateFolderWithAnyDeep(const QString& path, QString& rErrorText, int aMode = -1);
// Creates the absolute folder with all missing parents: 0, or the errno of the mkdir that failed
// (EEXIST: something other than a folder stands there) with the folder it could not make. Each
// folder made gets exactly aMode whatever the process's mask, or with -1 0777 less the mask (a
// folder for documents); folders that were there keep their bits.
int MakeFolders(const QString& path, QString& rNotMade, int aMode = -1);
QString GetAbsoluteFileName(const QString& path);
// The user's private temporary folder (mode 0700), ending in "/", or empty text.
QString GetTempPath();
// Where that folder goes ("velmora-<uid>" in the system's temporary folder), whatever is there.
QString PrivateTempFolderName();
// Without quiet a failure raises the system's error code with its text.
bool DeleteFile(const QString& path, bool quiet);
// One file, or every file matching a mask in one folder (not its sub-folders).
void DeleteFiles(const QString& pathOrMask, bool quiet);
// Raises the code (1001 for 0) with text followed by the system's message.
[[noreturn]] void RaiseApiError(int32_t code, const QString& text);
// The system's message of an error code, or "Unknown API error {code} (0x{hex})".
QString GetApiErrorMessage(int32_t code);

}  // namespace mZvFilesOld

namespace mApiErrors {

// The system's message of an error code, or "Неизвестная ошибка API {code} (0x{hex})".
// Module names have no meaning here; they are accepted for the callers' sake.
QString GetApiErrorText(int32_t code, const QString& modules = QString());
// The system's own message, or empty text for a code it does not know.
QString SystemErrorText(int32_t code);
// "{code} (0x{hex})" as the fallback texts write it.
QString CodeWithHex(int32_t code);

}  // namespace mApiErrors
