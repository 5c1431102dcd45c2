#pragma once
// A folder on a small disk of its own (a tmpfs mounted over it, where the machine lets the test mount
// one), which the test fills up to its last byte, makes read-only, and frees again; unmounted with
// the object. Pointed to by TMPDIR, it is a temporary folder without room or rights.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// Grows the file at aPath until its disk has no byte left, then gives back aLeft bytes (by whole
// pages of the disk, so exactly that much can be written again). False when it cannot be opened.
inline bool FillUp(const QByteArray& aPath, qint64 aLeft = 0) {
    const int fd = ::open(aPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return false;
    const QByteArray chunk(1 << 16, 'x');
    for (qsizetype size = chunk.size(); size > 0; size /= 2)
        while (::write(fd, chunk.constData(), size_t(size)) == size) {
        }
    bool ok = true;
    if (aLeft > 0) {
        const off_t end = ::lseek(fd, 0, SEEK_END);
        ok = ::ftruncate(fd, end > aLeft ? end - aLeft : 0) == 0;
    }
    ::close(fd);
    return ok;
}

class TempFolderDisk {
public:
    // aFiles: the most files and folders the disk holds (0: as many as its room allows).
    explicit TempFolderDisk(const QString& aFolder, qint64 aBytes = 4 << 20, int aFiles = 0)
        : m_folder(QFile::encodeName(aFolder)) {
        QDir().mkpath(aFolder);
        QByteArray options = "size=" + QByteArray::number(aBytes);
        if (aFiles > 0) options += ",nr_inodes=" + QByteArray::number(aFiles);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TempFolderDisk() {
        if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    }
    TempFolderDisk(const TempFolderDisk&) = delete;
    TempFolderDisk& operator=(const TempFolderDisk&) = delete;

    bool IsMounted() const { return m_mounted; }

    // Takes every byte left with a file of its own.
    void Fill() { FillUp(Filler()); }
    // Takes every file entry left with empty files: no file can be made there any more, though its
    // files may still grow.
    void TakeEveryEntry() {
        for (int i = 0;; ++i) {
            const int fd = ::open((m_folder + "/entry-" + QByteArray::number(i)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) return;
            ::close(fd);
        }
    }
    // The room the filler took comes back, and the rights.
    void Free() {
        SetReadOnly(false);
        ::unlink(Filler().constData());
    }
    void SetReadOnly(bool aReadOnly) {
        if (m_mounted)
            ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | (aReadOnly ? MS_RDONLY : 0),
                    nullptr);
    }

private:
    QByteArray Filler() const { return m_folder + "/filler"; }

    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace testsupport
