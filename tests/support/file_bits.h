#pragma once
// Permission bits in tests: those of a file or folder, and the process's mask for a scope.
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

// A file's or a folder's permission bits (st_mode & 07777); -1 when it is not there.
inline int FileBits(const QString& aPath) {
    struct stat st {};
    return ::stat(QFile::encodeName(aPath).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The process's mask aMask (022 as most desktops have it) while it lives.
class ScopedMask {
public:
    explicit ScopedMask(int aMask = 022) : m_old(::umask(mode_t(aMask))) {}
    ~ScopedMask() { ::umask(m_old); }
    ScopedMask(const ScopedMask&) = delete;
    ScopedMask& operator=(const ScopedMask&) = delete;

private:
    mode_t m_old;
};

}  // namespace testsupport
