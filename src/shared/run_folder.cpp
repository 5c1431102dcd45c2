#include "shared/run_folder.h"

#include "shared/checked_file.h"
#include "shared/files.h"
#include "shared/program_error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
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
        if (::mkdir(native.constData(), 0700) == 0) {
            // Made here: exactly 0700, since a mask may take the owner's own bits too (0277).
            (void)::chmod(native.constData(), 0700);
        } else if (errno != EEXIST) {
            m_failure.error = errno;
            return;
        }
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0) {
            m_failure.error = errno;
            return;
        }
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
        const QString lock = folder + QLatin1Char('/') + kLockName;
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            m_failure.error = errno;
            return;
        }
        // Its bits explicitly: a mask that takes the owner's reading would keep the next start from
        // asking whether this run still holds it.
        (void)::fchmod(fd, 0600);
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

// The first entry on aPath's way that is there but is no folder: what makes the system answer
// "Not a directory" for the path. The path itself when none is.
QString FileOnTheWay(const QString& aPath) {
    for (qsizetype at = aPath.indexOf(QLatin1Char('/'), 1); at > 0; at = aPath.indexOf(QLatin1Char('/'), at + 1)) {
        const QString part = aPath.left(at);
        struct stat st {};
        if (::stat(QFile::encodeName(part).constData(), &st) == 0 && !S_ISDIR(st.st_mode)) return part;
    }
    return aPath;
}

// The temporary folder the system names (TMPDIR, else /tmp), as named, and why no folder can be made
// in it: it cannot be made absolute (it is not there, its links go round in a loop, a file stands on
// its way, which is named then, or its path is past the system's limit), it is no folder (a file),
// or this user may not make anything in it; no error when it would do.
Refusal TemporaryFolderRefusal() {
    QByteArray named = qgetenv("TMPDIR");
    if (named.isEmpty()) named = "/tmp";
    const QString path = QFile::decodeName(named);
    char* real = ::realpath(named.constData(), nullptr);
    if (!real) {
        const int error = errno;
        return {error == ENOTDIR ? FileOnTheWay(path) : path, error};
    }
    struct stat st {};
    const int error = ::stat(real, &st) != 0        ? errno
                      : !S_ISDIR(st.st_mode)         ? ENOTDIR
                      : ::access(real, W_OK | X_OK) ? errno
                                                     : 0;
    std::free(real);
    return {path, error};
}

// What stands where a folder of this user's own goes: nothing wrong for such a folder; another
// user's entry (any kind: a sticky temporary folder lets only its owner remove it); ENOTDIR for a
// file of this user's, ownLink for a link; else why nothing can be seen there (ENOENT: nothing is).
Refusal AtOwnFolder(const QString& aFolder) {
    struct stat st {};
    if (::lstat(QFile::encodeName(aFolder).constData(), &st) != 0) return {aFolder, errno};
    if (st.st_uid != ::geteuid())
        return {aFolder, 0,
                S_ISDIR(st.st_mode)   ? Refusal::Others::Folder
                : S_ISLNK(st.st_mode) ? Refusal::Others::Link
                                      : Refusal::Others::File};
    if (S_ISLNK(st.st_mode)) return {aFolder, 0, Refusal::Others::None, true};
    return {aFolder, S_ISDIR(st.st_mode) ? 0 : ENOTDIR};
}

// Another user's entry or a file or link of this user's at the place: that is what to name.
bool StandsInTheWay(const Refusal& aState) {
    return aState.others != Refusal::Others::None || aState.ownLink || aState.error == ENOTDIR;
}

}  // namespace

namespace {

// What keeps the private temporary folder from this user, when what stands at its name or the
// temporary folder says it; nothing when the folder is there (aThere) or nothing says why.
std::optional<Refusal> PrivateFolderRefusal(bool& rThere) {
    const QString own = mZvFilesOld::PrivateTempFolderName();
    const Refusal ownState = own.isEmpty() ? Refusal{own, ENOENT} : AtOwnFolder(own);
    rThere = ownState.error == 0 && ownState.others == Refusal::Others::None && !ownState.ownLink;
    // Another user's entry there is what keeps the folder from this user, whatever the temporary
    // folder allows.
    if (ownState.others != Refusal::Others::None || ownState.ownLink) return ownState;
    // The private folder, once there, is all a run needs of the temporary folder: what the temporary
    // folder lacks (rights, say) is told only when the private folder cannot be had. A path past
    // the system's limit is named by the private folder that cannot be made in it.
    if (ownState.error == 0) return std::nullopt;
    const Refusal temporary = TemporaryFolderRefusal();
    if (own.isEmpty() || (temporary.error != 0 && temporary.error != ENAMETOOLONG)) return temporary;
    if (StandsInTheWay(ownState)) return ownState;
    return std::nullopt;
}

}  // namespace

Refusal WhyNotMade() {
    bool there = false;
    if (const std::optional<Refusal> refusal = PrivateFolderRefusal(there)) return *refusal;
    if (!there) return Instance().LastFailure();
    const QString run = mZvFilesOld::PrivateTempFolderName() + QLatin1Char('/') + kPrefix + QString::number(::getpid());
    if (const Refusal runState = AtOwnFolder(run); StandsInTheWay(runState)) return runState;
    return Instance().LastFailure();
}

Refusal WhyNoPrivateFolder(int aErrno) {
    bool there = false;
    if (const std::optional<Refusal> refusal = PrivateFolderRefusal(there)) return *refusal;
    return {mZvFilesOld::PrivateTempFolderName(), aErrno};
}

void RaiseNotMade(int aNumber, const QString& aText, const Refusal& aRefusal) {
    if (aRefusal.others != Refusal::Others::None || aRefusal.ownLink) {
        // Another user's entry is neither a missing right nor a file this user could remove; a
        // link is not followed. No system call refused either.
        ProgramError e(aNumber, QString(), aText);
        e.setShortage(ProgramError::Shortage::Failure, aRefusal.path, mErrorHandling::CurrentOperation());
        e.setCause(aRefusal.ownLink                             ? ProgramError::kOwnLink
                   : aRefusal.others == Refusal::Others::Folder ? ProgramError::kOthersFolder
                   : aRefusal.others == Refusal::Others::Link   ? ProgramError::kOthersLink
                                                                : ProgramError::kOthersFile);
        throw e;
    }
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // A file in the way or links that go round are what to name; otherwise what the disk lacks
    // now (it may have just filled up; there is no disk to look at when TMPDIR names no folder
    // there is), else what the failed call said.
    const bool pathRefused = aRefusal.error == ENOTDIR || aRefusal.error == ELOOP;
    const ProgramError::Shortage now =
        pathRefused || temp.isEmpty() ? ProgramError::Shortage::None : FolderShortage(temp);
    if (now != ProgramError::Shortage::None)
        mErrorHandling::RaiseShortage(aNumber, QString(), aText, now, temp, aRefusal.error);
    const ProgramError::Shortage said = mErrorHandling::ShortageOfErrno(aRefusal.error);
    if (said != ProgramError::Shortage::None)
        mErrorHandling::RaiseShortage(aNumber, QString(), aText, said, aRefusal.path, aRefusal.error);
    mErrorHandling::Raise(aNumber, QString(), aText);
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
