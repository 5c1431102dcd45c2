#pragma once
// Who a lock file of QLockFile's making names as its holder (the single-instance lock, the reference
// books' lock), read through the checked reader. QLockFile reads it unchecked and takes a read the
// system refused for a file that names no holder; here a refusal is the system's errno, told as such.
#include <QString>

struct LockHolder {
    // The system's errno of a read that failed (EISDIR: a folder stands at the name); 0 when it was
    // read, or is not there (ENOENT counts as a lock that names nobody: its holder let it go).
    int error = 0;
    // What the file names: the holder's process number (0: none), program and computer.
    qint64 pid = 0;
    QString program;
    QString host;

    bool Refused() const { return error != 0; }
    bool Named() const { return pid > 0; }
};

LockHolder ReadLockHolder(const QString& aLockFile);
