#pragma once
// The one writer of every file the program replaces (tables, notifications, the taxpayer file,
// rules files, the settings file, the installer's version file). The new content goes to a
// temporary file beside the target, every write and the final flush are checked, and the target is
// replaced only by a complete file; on any failure the temporary file goes and the old file stays
// byte for byte. The cause of a failure is told in Russian.
//
// The temporary file is ".<name>.XXXXXX" beside the target and stays locked while it is written; an
// unlocked one left by a killed run goes the next time the same name is written. The new file keeps
// the old one's permission bits and group; a new file gets the usual ones, or those its writer asks
// for, before its first byte.
//
// A symbolic link at the name is followed only where it is the user's own and leads to a file (the
// file is replaced, the link stays). Another user's link or file, and a link of the user's own that
// leads to no file, are refused before anything is written (RefusedForWhatStandsThere), for root too:
// a file of another user in a folder all users share is theirs to replace.
#include "shared/program_error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class CheckedFile {
public:
    // aNewFileMode: the permission bits of the file when there was none (-1: a document's, 0666 less
    // the process's mask as the system applies it); an existing file keeps its own.
    explicit CheckedFile(const QString& aPath, int aNewFileMode = -1);
    // Cancels an open write that was not committed: the old file stays.
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    const QString& Path() const { return m_path; }
    bool Open();
    // Writes all of aData or fails; after a failure every later call fails too.
    bool Write(const char* aData, qint64 aSize);
    bool Write(const QByteArray& aData) { return Write(aData.constData(), aData.size()); }
    // Flushes, checks and renames over the target.
    bool Commit();
    // Drops the temporary file; the target is left alone.
    void Cancel();
    bool IsOpen() const;
    // Why the last call failed, in Russian ("На диске недостаточно места." and the like).
    const QString& ErrorText() const { return m_error; }
    // The system's error number of that failure; 0 when no system call failed; for a name refused
    // for what stands there, the cause RefusedForWhatStandsThere gives.
    int ErrorNumber() const { return m_errno; }

private:
    bool Fail(int aErrno);
    bool FlushBuffer(bool aFinal);

    QString m_path;
    int m_newFileMode;
    QString m_error;
    int m_errno = 0;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Why a checked write at aPath would write nothing for what stands at the name: ProgramError::kOthersLink,
// kOwnLink (a link of the user's own that leads to no file) or kOthersFile, as the write's errno tells
// it and mFileRefusal::Text words it; 0 where the write may be tried (it tells any other refusal).
int RefusedForWhatStandsThere(const QString& aPath);

// The whole content in one go; false with the cause in rError (and its errno in *rErrno).
// aNewFileMode: as for CheckedFile.
bool WriteFileChecked(const QString& aPath, const QByteArray& aContent, QString& rError, int* rErrno = nullptr,
                      int aNewFileMode = -1);

// A copy of the file aSource in aTarget's place, through a checked temporary file beside the target;
// aSource stays. False with the cause in rError (and its errno in *rErrno, 0 when unknown); the target
// is then unchanged. aNewFileMode: as for CheckedFile.
bool CopyFileChecked(const QString& aSource, const QString& aTarget, QString& rError, int aNewFileMode = -1,
                     int* rErrno = nullptr);

// Puts the complete file aSource in aTarget's place and removes aSource: renamed when both lie on
// one file system, otherwise copied through a checked temporary file beside the target. The target
// keeps its permission bits; where there was none, the file gets aNewFileMode (as for CheckedFile).
// False with the cause in rError (and its errno in *rErrno, 0 when no system call failed); the target
// is then unchanged and aSource stays.
bool MoveFileChecked(const QString& aSource, const QString& aTarget, QString& rError, int aNewFileMode = -1,
                     int* rErrno = nullptr);

// Makes the entries of aFolder durable (a file renamed or made there survives a crash); best effort.
void SyncFolder(const QString& aFolder);

// The bits the system gives a document made anew in aFolder (0666 less the process's mask, or as the
// folder's default ACL has them), learnt from an empty file made there under the name of one of
// aName's temporaries and removed at once, never by setting the mask; -1 with errno set when
// nothing can be made there.
int NewDocumentBits(const QString& aFolder, const QString& aName);

// The cause of a failed file operation in the folder, in Russian: "На диске недостаточно места."
// for a full disk or quota, "Нет прав на запись в папку "...". " for a refused right, the words of
// mSystemShortage (with what to do) for open files or memory run out, otherwise the system's text.
QString CheckedFileCause(int aErrno, const QString& aFolder);

// What the disk of aFolder (or of its nearest existing parent folder) lacks now: room (no free
// space left to this user) or rights (a read-only disk, a folder this user may not write);
// Shortage::None when neither shows.
ProgramError::Shortage FolderShortage(const QString& aFolder);

// What a file operation in aFolder that failed with aErrno tells of the disk there: room for a full
// disk or quota, rights for a refused right or a read-only disk, resources for open files or memory
// run out (nothing of the disk); for any other cause, FolderShortage.
ProgramError::Shortage FailureShortage(int aErrno, const QString& aFolder);

// Removes the temporaries ".<name>.XXXXXX" in aFolder that no running writer holds, for every name
// that aAccept accepts. XXXXXX are six letters and digits, not all of them small letters.
void RemoveStaleTemporaries(const QString& aFolder, const std::function<bool(const QString& aName)>& aAccept);

// The file operations under the checked writer. Tests put a failing device in place to try the
// writers' failure paths; every call reports a failure as -1 with errno set, as the system does.
class CheckedFileDevice {
public:
    virtual ~CheckedFileDevice() = default;
    // Creates and opens the temporary file with the bits aMode less the process's mask (as open
    // does); aTemplate ends in "XXXXXX", which is filled in.
    virtual int Create(QByteArray& rTemplate, int aMode);
    // Writes up to aSize bytes; aFinal marks the flush that completes the file.
    virtual qint64 Write(int aFd, const char* aData, qint64 aSize, bool aFinal);
    virtual int Sync(int aFd);
    virtual int Close(int aFd);
    virtual int Rename(const char* aFrom, const char* aTo);
};

// The device every checked write of the process uses; nullptr puts the system's back.
void SetCheckedFileDevice(CheckedFileDevice* aDevice);
CheckedFileDevice& CurrentCheckedFileDevice();
