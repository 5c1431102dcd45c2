#pragma once
// Whether another process holds a file's lock (flock), as a writer or a run holds its own: for tests
// that start such a holder and must wait until it really holds the lock.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {

inline bool LockHeldElsewhere(const QString& aPath) {
    const int fd = ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);  // gives back the lock if it was free
    return held;
}

}  // namespace testsupport
