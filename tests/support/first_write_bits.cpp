/*
 * Records the permission bits each file had when SQLite's unix layer first wrote to it, by putting
 * RecordingPwrite64 in place of that layer's pwrite64 call. Install makes the swap once per
 * process and never undoes it. A FirstWriteBits clears the map and turns recording on, its
 * destructor turns recording off, and In reads the map; one mutex guards the flag and the map.
 */
#include "first_write_bits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

namespace {

using PositionedWrite = ssize_t (*)(int, const void*, size_t, off_t);
PositionedWrite g_pwrite64 = nullptr;

std::mutex g_lock;
bool g_recording = false;
// Only a path's first entry is kept, so a chmod and a later write leave its bits as they were.
QMap<QString, int> g_bits;  // by the file's full path

// /proc gives the path with its symbolic links resolved. readlink writes no terminating null,
// hence the truncate to n; empty when the link cannot be read.
QString PathOf(int aFd) {
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(aFd);
    QByteArray path(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.constData(), path.data(), size_t(path.size()));
    if (n <= 0) return QString();
    path.truncate(n);
    return QFile::decodeName(path);
}

ssize_t RecordingPwrite64(int aFd, const void* aBuf, size_t aCount, off_t aOffset) {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        struct stat st {};
        // The bits are read before the original write runs, and the lock is let go before that
        // write, so the writes themselves are not serialized.
        if (g_recording && ::fstat(aFd, &st) == 0) {
            const QString path = PathOf(aFd);
            if (!path.isEmpty() && !g_bits.contains(path)) g_bits.insert(path, int(st.st_mode & 07777));
        }
    }
    return g_pwrite64(aFd, aBuf, aCount, aOffset);
}

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* layer = sqlite3_vfs_find("unix");
        // Every unix layer writes through the one pwrite64 entry.
        g_pwrite64 = reinterpret_cast<PositionedWrite>(layer->xGetSystemCall(layer, "pwrite64"));
        if (!g_pwrite64) qFatal("SQLite's unix layer does not write through pwrite64");
        layer->xSetSystemCall(layer, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&RecordingPwrite64));
    });
}

}  // namespace

FirstWriteBits::FirstWriteBits() {
    Install();
    std::lock_guard<std::mutex> hold(g_lock);
    g_bits.clear();
    g_recording = true;
}

FirstWriteBits::~FirstWriteBits() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_recording = false;
    g_bits.clear();
}

QMap<QString, int> FirstWriteBits::In(const QString& aFolder) const {
    // Made canonical because recorded paths come resolved from /proc. Only direct children match,
    // and a folder that is not there matches nothing.
    const QString folder = QFileInfo(aFolder).canonicalFilePath();
    std::lock_guard<std::mutex> hold(g_lock);
    QMap<QString, int> found;
    for (auto it = g_bits.cbegin(); it != g_bits.cend(); ++it) {
        const QFileInfo file(it.key());
        if (file.absolutePath() == folder) found.insert(file.fileName(), it.value());
    }
    return found;
}

}  // namespace testsupport
