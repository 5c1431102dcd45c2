#include "data/files/excel_xlsx_close_progress.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace excel {

namespace {

constexpr qint64 kReadAhead = 1 << 20;

QSet<int> OpenFds() {
    QSet<int> fds;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
        fds.insert(name.toInt());
    return fds;
}

bool IsDeletedFile(int fd) {
    char link[4096];
    const ssize_t n =
        ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    return n > 0 && QByteArray(link, int(n)).endsWith(" (deleted)");
}

qint64 SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

// The file offset the kernel keeps for the descriptor.
qint64 PositionOf(int fd) {
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (!info.open(QIODevice::ReadOnly)) return -1;
    const QByteArray first = info.readLine();
    if (!first.startsWith("pos:")) return -1;
    bool ok = false;
    const qint64 pos = first.mid(4).trimmed().toLongLong(&ok);
    return ok ? pos : -1;
}

} // namespace

XlsxCloseProgress::XlsxCloseProgress(FILE* aRowsFile) : m_before(OpenFds()) {
    if (aRowsFile && std::fflush(aRowsFile) == 0) m_rowsSize = SizeOf(::fileno(aRowsFile));
}

double XlsxCloseProgress::Rate() {
    if (m_rowsSize <= 0) return m_rate;
    if (m_sheetFd < 0 || SizeOf(m_sheetFd) < 0) {
        // The sheet part is the largest deleted file opened since the close began.
        m_sheetFd = -1;
        qint64 largest = -1;
        for (int fd : OpenFds()) {
            if (m_before.contains(fd) || !IsDeletedFile(fd)) continue;
            const qint64 size = SizeOf(fd);
            if (size > largest) largest = size, m_sheetFd = fd;
        }
        if (m_sheetFd < 0) return m_rate;
    }
    const qint64 size = SizeOf(m_sheetFd);
    const qint64 pos = PositionOf(m_sheetFd);
    if (size <= 0 || pos < 0) return m_rate;
    // Written, the part's position stays at its end (the two are read a moment apart); once whole,
    // it is read back from the front. Packing takes some nine tenths of the time.
    constexpr double kCopyShare = 0.1;
    if (!m_packing && size >= m_rowsSize && pos + kReadAhead < size) m_packing = true;
    const double rate = m_packing ? kCopyShare + (1 - kCopyShare) * double(pos) / double(size)
                                  : kCopyShare * std::min(1.0, double(size) / double(m_rowsSize));
    m_rate = std::max(m_rate, std::min(rate, 1.0));
    return m_rate;
}

} // namespace excel
