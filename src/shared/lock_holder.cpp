#include "shared/lock_holder.h"

#include "shared/checked_read.h"

#include <QByteArrayList>

#include <cerrno>

LockHolder ReadLockHolder(const QString& aLockFile) {
    LockHolder holder;
    QByteArray bytes;
    int error = 0;
    // A lock file holds a few short lines; anything longer is no lock of the program's.
    constexpr qint64 kLongestLock = 64 * 1024;
    if (!ReadFileChecked(aLockFile, bytes, error, kLongestLock)) {
        if (error != ENOENT && error != EFBIG) holder.error = error;
        return holder;
    }
    // QLockFile's lines: the process number, the program, the computer (then ids of the machine).
    const QByteArrayList lines = bytes.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0) return holder;
    holder.pid = pid;
    holder.program = QString::fromUtf8(lines.value(1));
    holder.host = QString::fromUtf8(lines.value(2));
    return holder;
}
