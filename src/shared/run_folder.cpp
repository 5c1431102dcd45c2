#include "shared/run_folder.h"

#include "shared/checked_file.h"
#include "shared/files.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mxRunFolder {

namespace {

const QString kPrefix = QStringLiteral("run-");
const QString kLockName = QStringLiteral(".lock");
// What earlier versions kept directly in the private folder.
const char* const kLegacyFiles[] = {"Velmora.tmp.mdb", "Velmora.tmp.mdb-journal", "Velmora.tmp0.mdb",
                                    "Velmora.tmp0.mdb-journal", "Результаты проверки.xlsx"};

// The folder of this run and the lock that tells other runs it is in use. Destroyed at the end of
// the program, which takes the folder with it.
class RunFolder {
public:
    ~RunFolder() { Remove(); }

    QString Path() {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_path.isEmpty()) Make();
        return m_path;
    }

    void Remove() {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_path.isEmpty()) return;
        QDir(m_path).removeRecursively();
        if (m_lockFd >= 0) ::close(m_lockFd);
        m_lockFd = -1;
        m_path.clear();
    }

    // The folder and the error of the last call that failed to make it.
    Refusal LastFailure() {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_failure;
    }

private:
    void Make() {
        errno = 0;
        const QString base = mZvFilesOld::GetTempPath();
        if (base.isEmpty()) {
            // Taken before naming the folder: that asks the file system again and leaves its own errno.
            const int error = errno;
            m_failure = {mZvFilesOld::PrivateTempFolderName(), error};
            return;
        }
        const QString folder = base + kPrefix + QString::number(::getpid());
        m_failure = {folder, 0};
        const QByteArray native = QFile::encodeName(folder);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            m_failure.error = errno;
            return;
        }
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
        const QString lock = folder + QLatin1Char('/') + kLockName;
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            m_failure.error = errno;
            return;
        }
        (void)::flock(fd, LOCK_EX | LOCK_NB);
        m_lockFd = fd;
        m_path = folder + QLatin1Char('/');
        m_failure = {};
    }

    std::mutex m_lock;
    QString m_path;
    int m_lockFd = -1;
    Refusal m_failure;
};

RunFolder& Instance() {
    static RunFolder folder;
    return folder;
}

// A run's folder is left over when nobody holds its lock, or, without a lock file, when its
// process is gone.
bool HasEnded(const QString& folder, qint64 pid) {
    const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + kLockName).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

QString Path() {
    return Instance().Path();
}

namespace {

// The temporary folder the system names (TMPDIR, else /tmp), as named, and why no folder can be made
// in it: it cannot be made absolute (it is not there, or its path is past the system's limit), it is
// no folder (a file), or this user may not make anything in it; no error when it would do.
struct TemporaryFolder {
    Refusal refusal;
    bool resolved = false;  // made absolute: the folder, or the file, is there
};

TemporaryFolder TemporaryFolderRefusal() {
    QByteArray named = qgetenv("TMPDIR");
    if (named.isEmpty()) named = "/tmp";
    const QString path = QFile::decodeName(named);
    char* real = ::realpath(named.constData(), nullptr);
    if (!real) return {{path, errno}, false};
    struct stat st {};
    const int error = ::stat(real, &st) != 0        ? errno
                      : !S_ISDIR(st.st_mode)         ? ENOTDIR
                      : ::access(real, W_OK | X_OK) ? errno
                                                     : 0;
    std::free(real);
    return {{path, error}, true};
}

}  // namespace

Refusal WhyNotMade() {
    const TemporaryFolder temporary = TemporaryFolderRefusal();
    const QString own = mZvFilesOld::PrivateTempFolderName();
    if (own.isEmpty() || (temporary.resolved && temporary.refusal.error != 0)) return temporary.refusal;
    for (const QString& folder : {own, own + QLatin1Char('/') + kPrefix + QString::number(::getpid())}) {
        struct stat st {};
        if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) break;
        if (!S_ISDIR(st.st_mode)) return {folder, ENOTDIR};
        if (st.st_uid != ::geteuid()) return {folder, EACCES};
    }
    return Instance().LastFailure();
}

void RemoveOwnFolder() {
    Instance().Remove();
}

void RemoveLeftoversOfEndedRuns() {
    const QString base = mZvFilesOld::GetTempPath();
    if (base.isEmpty()) return;
    const QDir dir(base);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!name.startsWith(kPrefix)) continue;
        bool ok = false;
        const qint64 pid = name.mid(kPrefix.size()).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid()) continue;
        const QString folder = dir.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (HasEnded(folder, pid)) QDir(folder).removeRecursively();
    }
    for (const char* legacy : kLegacyFiles)
        ::unlink(QFile::encodeName(base + QString::fromUtf8(legacy)).constData());
    const QString workbook = QString::fromUtf8(kLegacyFiles[4]);
    RemoveStaleTemporaries(base, [&workbook](const QString& name) { return name == workbook; });
}

} // namespace mxRunFolder
