#pragma once
// This run's own scratch folder: "run-<pid>" inside the user's private temporary folder
// (mZvFilesOld::GetTempPath). The working databases, the error workbook and every other temporary
// file holding the taxpayer's data live there, so two processes of one user never share them and
// the whole folder goes when the program ends. A run that was killed leaves its folder behind; the
// next start removes it (RemoveLeftoversOfEndedRuns).
#include <QString>

namespace mxRunFolder {

// The folder, ending in "/", made (mode 0700) on the first call; empty text when it cannot be made.
QString Path();

// Why Path() came back empty: the place to name and what the system said of it (errno). While this
// user's private temporary folder is there, the temporary folder (TMPDIR, else /tmp) is not asked
// about. Another user's folder, link or file standing where the private temporary folder or this
// run's folder goes gives that place and what it is (others; error 0): the program never uses it.
// Otherwise a temporary folder that is not there, whose links go round in a loop, whose path is too
// long, that is a file or that this user may not write gives it, as named, and ENOENT, ELOOP,
// ENAMETOOLONG, ENOTDIR or EACCES; a path running through a plain file gives that file and ENOTDIR.
// A file of this user's standing where the private temporary folder or this run's folder goes gives
// it and ENOTDIR, a link of this user's gives it and ownLink (error 0: no call refused anything, the
// program does not follow it); otherwise the folder that could not be made and the error of the call
// that failed (0 when none failed).
struct Refusal {
    enum class Others { None, Folder, Link, File };
    QString path;
    int error = 0;
    Others others = Others::None;
    bool ownLink = false;
};
Refusal WhyNotMade();

// Why mZvFilesOld::GetTempPath() came back empty after aErrno (the error it left), in the same terms:
// what stands at the private temporary folder's name or what the temporary folder lacks, else that
// folder and aErrno.
Refusal WhyNoPrivateFolder(int aErrno);

// Raises aRefusal (WhyNotMade's or WhyNoPrivateFolder's answer) for a folder of the working data that
// could not be had, under aNumber and aText: another user's entry or a link of the user's own as that,
// otherwise as the disk's refusal (what it lacks now in the temporary folder, else what the system
// said), each told with its folder, the system's reason and what to do; a fault of the program only
// where nothing says why.
[[noreturn]] void RaiseNotMade(int aNumber, const QString& aText, const Refusal& aRefusal);

// Removes the folders of runs that have ended, and the working files that earlier versions kept
// directly in the private folder (the working databases with their journals, the error workbook).
// Called once the single-instance lock is held.
void RemoveLeftoversOfEndedRuns();

// Removes this run's folder with everything in it; the next Path() makes a new one. The end of the
// program does it by itself.
void RemoveOwnFolder();

} // namespace mxRunFolder
