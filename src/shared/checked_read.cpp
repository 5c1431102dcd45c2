/*
 * Reads a regular file through a swappable CheckedReadDevice. Open opens it without blocking and
 * checks its kind and size with fstat. Read loops until the count asked for or the end, and
 * ReadAll grows one buffer until a read gives nothing. Any failure keeps errno and closes the
 * descriptor, so later calls fail and the first cause stays. ReadFileChecked runs Open and ReadAll
 * in turn and hands back the error number.
 */
#include "shared/checked_read.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CheckedReadDevice g_systemReadDevice;
// Loaded once in CurrentCheckedReadDevice, so the null test and the use see the same pointer even
// if a test swaps devices meanwhile.
std::atomic<CheckedReadDevice*> g_readDevice{nullptr};

// 1 MiB, the step by which ReadAll grows its buffer once the reserved room is used up.
constexpr qint64 kReadBlock = 1 << 20;

}  // namespace

int CheckedReadDevice::Open(const QByteArray& aPath) {
    // Not blocking: a pipe picked instead of a file is refused below, not waited on.
    return ::open(aPath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

qint64 CheckedReadDevice::Read(int aFd, char* aData, qint64 aSize) { return ::read(aFd, aData, size_t(aSize)); }

int CheckedReadDevice::Close(int aFd) { return ::close(aFd); }

void SetCheckedReadDevice(CheckedReadDevice* aDevice) { g_readDevice = aDevice; }

CheckedReadDevice& CurrentCheckedReadDevice() {
    CheckedReadDevice* device = g_readDevice;
    return device ? *device : g_systemReadDevice;
}

CheckedReadFile::CheckedReadFile(QString aPath) : m_path(std::move(aPath)) {}

CheckedReadFile::~CheckedReadFile() { Close(); }

bool CheckedReadFile::Fail(int aErrno) {
    m_errno = aErrno;
    Close();
    return false;
}

bool CheckedReadFile::Open() {
    // Reopening drops any earlier descriptor and clears the error, so a failed file can be tried
    // again.
    Close();
    m_errno = 0;
    m_position = m_size = 0;
    const int fd = CurrentCheckedReadDevice().Open(QFile::encodeName(m_path));
    if (fd < 0) return Fail(errno);
    m_fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Fail(errno);
    // A directory is reported as EISDIR; a pipe, device or socket as EINVAL, before any read could
    // block or never end.
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (!S_ISREG(st.st_mode)) return Fail(EINVAL);
    m_size = qint64(st.st_size);
    return true;
}

qint64 CheckedReadFile::Read(char* aData, qint64 aSize) {
    // After Fail has closed the file, the error of that failure stays; EBADF is set only for a
    // file never opened.
    if (m_fd < 0) {
        if (m_errno == 0) m_errno = EBADF;
        return -1;
    }
    qint64 done = 0;
    while (done < aSize) {
        const qint64 n = CurrentCheckedReadDevice().Read(m_fd, aData + done, aSize - done);
        // An interrupted read is retried, and a short count loops for the rest, so fewer than
        // aSize bytes come back only at the end.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(errno);
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    m_position += done;
    return done;
}

bool CheckedReadFile::Seek(qint64 aOffset) {
    if (m_fd < 0) {
        if (m_errno == 0) m_errno = EBADF;
        return false;
    }
    if (::lseek(m_fd, off_t(aOffset), SEEK_SET) < 0) return Fail(errno);
    m_position = aOffset;
    return true;
}

bool CheckedReadFile::ReadAll(QByteArray& rBytes, qint64 aMaxSize) {
    QByteArray bytes;
    // The size the file had: it may grow or shrink meanwhile, so the end is where a read gives none.
    const qint64 expected = aMaxSize >= 0 ? std::min(m_size, aMaxSize + 1) : m_size;
    // The reserve is the expected rest plus one byte, so the first read can meet the end in the
    // same buffer. With a limit, aMaxSize + 1 bytes prove it passed: a 100-byte file with aMaxSize
    // 10 reserves at least 12, reads them all and fails with EFBIG.
    bytes.reserve(qsizetype(std::max<qint64>(expected - m_position, 0)) + 1);
    for (;;) {
        const qsizetype had = bytes.size();
        // The room reserved first (the file's size and one byte more, which meets the end without
        // growing the buffer); beyond it, a block at a time.
        const qint64 room = bytes.capacity() - had;
        const qint64 block = room > 0 ? room : kReadBlock;
        // The size is raised to the block before reading and cut back to what came, so the
        // buffer's size always equals the bytes read.
        bytes.resize(had + qsizetype(block));
        const qint64 n = Read(bytes.data() + had, block);
        if (n < 0) return false;
        bytes.resize(had + qsizetype(n));
        // Checked after every read, so a file that grew past the limit since Open fails too.
        if (aMaxSize >= 0 && bytes.size() > aMaxSize) return Fail(EFBIG);
        if (n == 0) break;
    }
    // rBytes changes only on success.
    rBytes = std::move(bytes);
    return true;
}

void CheckedReadFile::Close() {
    if (m_fd < 0) return;
    // m_fd goes to -1 so a second Close, and the destructor, do nothing.
    CurrentCheckedReadDevice().Close(m_fd);
    m_fd = -1;
}

bool ReadFileChecked(const QString& aPath, QByteArray& rBytes, int& rErrno, qint64 aMaxSize) {
    CheckedReadFile file(aPath);
    const bool ok = file.Open() && file.ReadAll(rBytes, aMaxSize);
    // Set on success too, where it is 0.
    rErrno = file.ErrorNumber();
    return ok;
}
