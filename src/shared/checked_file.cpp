#include "shared/checked_file.h"

#include "shared/checked_read.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/files.h"
#include "shared/system_shortage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qint64 kBufferSize = 256 * 1024;
constexpr int kSuffixLength = 6; // the XXXXXX of the temporary name

CheckedFileDevice g_systemDevice;
std::atomic<CheckedFileDevice*> g_device{nullptr};

// The bits of a document made anew: 0666, less the process's mask as the system applies it when the
// file is made (a folder's default ACL takes its place). The mask itself is never read by setting
// it: set even for a moment, it would give the files and folders other threads make meanwhile their
// bits unmasked (0666, 0777).
constexpr mode_t kCheckedDocumentBits = 0666;
// A file that is to be private, or to take bits given afterwards, is made readable by its owner
// alone: whoever opened it before its bits were set could read whatever is written into it later.
constexpr mode_t kCheckedPrivateBits = 0600;

}  // namespace

// Not in the anonymous namespace: CheckedFile::Impl holds one, and in a unity batch a class
// with linkage holding a type private to the file is warned of (-Wsubobject-linkage).
namespace checkedfile {
struct TargetState {
    QString path;   // the file really written
    QString folder; // its folder
    QString name;
    bool exists = false;
    struct stat old {};
};
}  // namespace checkedfile

namespace {
using checkedfile::TargetState;

// What stands at the name keeps anything from being written there: another user's link or file
// (in a folder all users share, a link the kernel would not follow for this user), or a link of the
// user's own that leads to no file, which would make the file wherever it points.
int InTheWayOfWriting(const fileLook::Destination& aThere) {
    const fileLook::Look& look = aThere.look;
    if (look.IsLink()) {
        if (look.owner != ::geteuid()) return ProgramError::kOthersLink;
        // A look at its target the system refused is told as that refusal.
        return look.target == fileLook::Kind::Refused ? 0 : ProgramError::kOwnLink;
    }
    return !look.IsAbsent() && !look.IsRefused() && !look.IsFolder() && look.owner != ::geteuid()
               ? ProgramError::kOthersFile
               : 0;
}

// Refuses a target that is a folder, a file the user may not write (root may: it keeps its bits), or
// one that stands in the way (InTheWayOfWriting), and one the system would not say anything of:
// only what a look found there is replaced. The user's own links that lead to a file are followed:
// the file they lead to is replaced and the links stay.
bool CheckTarget(const QString& aPath, TargetState& rState, QString& rError, int& rErrno) {
    const fileLook::Destination there = fileLook::ForWriting(aPath);
    rState.path = there.path;
    const qsizetype slash = there.path.lastIndexOf(QLatin1Char('/'));
    rState.folder = slash > 0 ? there.path.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
    rState.name = there.path.mid(slash + 1);
    if (const int inTheWay = InTheWayOfWriting(there); inTheWay != 0) {
        rErrno = inTheWay;
        rError = mFileRefusal::Text(mFileRefusal::Access::Write, QString(), aPath, inTheWay);
        rError[0] = rError[0].toUpper();
        return false;
    }
    const fileLook::Look& look = there.look;
    const QByteArray native = QFile::encodeName(rState.path);
    int unknown = look.IsRefused() ? look.error : look.IsLink() ? look.targetError : 0;
    if (unknown == 0 && ::stat(native.constData(), &rState.old) != 0) {
        unknown = errno;
        // Nothing there: the file is new.
        if (unknown == ENOENT || unknown == ENOTDIR) return true;
    }
    if (unknown != 0) {
        rErrno = unknown;
        rError = CheckedFileCause(unknown, rState.folder);
        return false;
    }
    rState.exists = true;
    if (S_ISDIR(rState.old.st_mode)) {
        rErrno = EISDIR;
        rError = CheckedFileCause(EISDIR, rState.folder);
        return false;
    }
    if (::access(native.constData(), W_OK) != 0) {
        const int code = errno;
        rErrno = code;
        rError = code == EACCES || code == EPERM ? QStringLiteral("Нет прав на запись в файл \"%1\".")
                                                       .arg(QDir::toNativeSeparators(rState.path))
                                                 : CheckedFileCause(code, rState.folder);
        return false;
    }
    return true;
}

// The bits the temporary of a new file is made with: a document's (the system applies the mask, and
// the temporary keeps them), else private ones until its own are set.
mode_t CreationBits(const TargetState& state, int aNewFileMode) {
    return !state.exists && aNewFileMode < 0 ? kCheckedDocumentBits : kCheckedPrivateBits;
}

// The new file takes the old one's bits (and, for root, its owner and group); aNewFileMode when there
// was none; a document (aNewFileMode < 0) keeps those it was made with.
void TakeOldPermissions(int fd, const TargetState& state, int aNewFileMode) {
    if (!state.exists) {
        if (aNewFileMode >= 0) (void)::fchmod(fd, mode_t(aNewFileMode));
        return;
    }
    if (state.old.st_uid != ::geteuid() || state.old.st_gid != ::getegid())
        (void)::fchown(fd, ::geteuid() == 0 ? state.old.st_uid : uid_t(-1), state.old.st_gid);
    (void)::fchmod(fd, state.old.st_mode & 07777);
}

bool IsTemporaryOf(const QString& entry, QString& rName) {
    if (entry.size() < kSuffixLength + 3 || !entry.startsWith(QLatin1Char('.'))) return false;
    const qsizetype dot = entry.size() - kSuffixLength - 1;
    if (entry.at(dot) != QLatin1Char('.')) return false;
    // Six random letters and digits; a word of small letters (".t.csv.backup") is somebody's file.
    bool mixed = false;
    for (qsizetype i = dot + 1; i < entry.size(); ++i) {
        const char16_t c = entry.at(i).unicode();
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            mixed = true;
        else if (c < u'a' || c > u'z')
            return false;
    }
    if (!mixed) return false;
    rName = entry.mid(1, dot - 1);
    return !rName.isEmpty();
}

// Opens a temporary for its lock. One its owner may not read (made under a mask that takes the
// owner's bits, 0777) is made readable for as long as it takes to learn whether a writer holds it;
// rBits then holds the bits to give back to a file still held (-1: none to give back).
int OpenTemporary(const QByteArray& aPath, int& rBits) {
    rBits = -1;
    const int fd = ::open(aPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != EACCES) return fd;
    struct stat st {};
    if (::lstat(aPath.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & S_IRUSR) || ::chmod(aPath.constData(), (st.st_mode & 07777) | S_IRUSR) != 0)
        return -1;
    const int opened = ::open(aPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0)
        (void)::chmod(aPath.constData(), st.st_mode & 07777);
    else
        rBits = int(st.st_mode & 07777);
    return opened;
}

void RemoveStaleTemporariesOf(const QString& aFolder, const std::function<bool(const QString&)>& aAccept) {
    DIR* dir = ::opendir(QFile::encodeName(aFolder).constData());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const QString entry = QFile::decodeName(e->d_name);
        QString name;
        if (!IsTemporaryOf(entry, name) || !aAccept(name)) continue;
        const QByteArray path = QFile::encodeName(aFolder + QLatin1Char('/') + entry);
        int madeReadable = -1;
        const int fd = OpenTemporary(path, madeReadable);
        if (fd < 0) continue;
        struct stat st {};
        // A writer holds its temporary locked: only what nobody holds is left over.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        else if (madeReadable >= 0)
            (void)::fchmod(fd, mode_t(madeReadable));
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

// --- The device.

// As mkstemp, with a digit always among the six characters, so that a leftover is told from a
// file somebody named.
int CheckedFileDevice::Create(QByteArray& rTemplate, int aMode) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const qsizetype at = rTemplate.size() - kSuffixLength;
    if (at < 0 || !rTemplate.endsWith("XXXXXX")) {
        errno = EINVAL;
        return -1;
    }
    QRandomGenerator& random = *QRandomGenerator::global();
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (int i = 0; i < kSuffixLength; ++i)
            rTemplate[at + i] = kChars[random.bounded(62)];
        rTemplate[at + random.bounded(kSuffixLength)] = char('0' + random.bounded(10));
        const int fd = ::open(rTemplate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(aMode));
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

qint64 CheckedFileDevice::Write(int aFd, const char* aData, qint64 aSize, bool) {
    return ::write(aFd, aData, size_t(aSize));
}

int CheckedFileDevice::Sync(int aFd) {
    return ::fsync(aFd);
}

int CheckedFileDevice::Close(int aFd) {
    return ::close(aFd);
}

int CheckedFileDevice::Rename(const char* aFrom, const char* aTo) {
    return std::rename(aFrom, aTo);
}

void SetCheckedFileDevice(CheckedFileDevice* aDevice) {
    g_device = aDevice;
}

CheckedFileDevice& CurrentCheckedFileDevice() {
    CheckedFileDevice* device = g_device;
    return device ? *device : g_systemDevice;
}

// --- Causes and leftovers.

QString CheckedFileCause(int aErrno, const QString& aFolder) {
    switch (aErrno) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("На диске недостаточно места.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет прав на запись в папку \"%1\".").arg(QDir::toNativeSeparators(aFolder));
    default:
        return mSystemShortage::Is(aErrno) ? mSystemShortage::Sentences(aErrno) : mApiErrors::GetApiErrorText(aErrno);
    }
}

ProgramError::Shortage FolderShortage(const QString& aFolder) {
    const QString folder = fileLook::NearestFolder(aFolder);
    if (folder.isEmpty()) return ProgramError::Shortage::None;
    const QByteArray native = QFile::encodeName(folder);
    struct statvfs fs {};
    if (::statvfs(native.constData(), &fs) != 0) return ProgramError::Shortage::None;
    if (fs.f_flag & ST_RDONLY) return ProgramError::Shortage::Rights;
    // Less than a few pages left is no room for any file; so is no file entry left (a file system
    // that counts none has no limit).
    if (fs.f_bavail * fs.f_frsize < 16 * 1024 || (fs.f_files > 0 && fs.f_favail == 0))
        return ProgramError::Shortage::Room;
    if (::access(native.constData(), W_OK | X_OK) != 0) return ProgramError::Shortage::Rights;
    return ProgramError::Shortage::None;
}

ProgramError::Shortage FailureShortage(int aErrno, const QString& aFolder) {
    const ProgramError::Shortage kind = mErrorHandling::ShortageOfErrno(aErrno);
    // Open files or memory run out say nothing of the disk, whatever room is left on it.
    return kind == ProgramError::Shortage::Room || kind == ProgramError::Shortage::Rights ||
                   kind == ProgramError::Shortage::Resources
               ? kind
               : FolderShortage(aFolder);
}

void RemoveStaleTemporaries(const QString& aFolder, const std::function<bool(const QString&)>& aAccept) {
    if (aAccept) RemoveStaleTemporariesOf(aFolder, aAccept);
}

// --- The writer.

struct CheckedFile::Impl {
    TargetState target;
    QByteArray tempPath;
    int fd = -1;
    bool failed = false;
    QByteArray buffer;
    qint64 used = 0;

    void Drop() {
        if (fd >= 0) CurrentCheckedFileDevice().Close(fd);
        fd = -1;
        if (!tempPath.isEmpty()) ::unlink(tempPath.constData());
        tempPath.clear();
        buffer = QByteArray();
        used = 0;
    }
};

CheckedFile::CheckedFile(const QString& aPath, int aNewFileMode)
    : m_path(aPath), m_newFileMode(aNewFileMode), m_impl(std::make_unique<Impl>()) {}

CheckedFile::~CheckedFile() { Cancel(); }

bool CheckedFile::Open() {
    Cancel();
    m_error.clear();
    m_errno = 0;
    m_impl->failed = false;
    if (!CheckTarget(m_path, m_impl->target, m_error, m_errno)) return false;
    const TargetState& target = m_impl->target;
    // Leftovers of this name from a run that was killed while writing it.
    RemoveStaleTemporaries(target.folder, [&target](const QString& name) { return name == target.name; });
    QByteArray temp = QFile::encodeName(target.folder + QStringLiteral("/.") + target.name + QStringLiteral(".XXXXXX"));
    const int fd = CurrentCheckedFileDevice().Create(temp, int(CreationBits(target, m_newFileMode)));
    if (fd < 0) return Fail(errno);
    m_impl->fd = fd;
    m_impl->tempPath = temp;
    (void)::flock(fd, LOCK_EX | LOCK_NB); // tells the next writer that this file is in use
    TakeOldPermissions(fd, target, m_newFileMode);
    m_impl->buffer.resize(kBufferSize);
    m_impl->used = 0;
    return true;
}

bool CheckedFile::IsOpen() const {
    return m_impl->fd >= 0;
}

bool CheckedFile::Fail(int aErrno) {
    m_errno = aErrno;
    m_error = CheckedFileCause(aErrno, m_impl->target.folder);
    m_impl->failed = true;
    m_impl->Drop();
    return false;
}

bool CheckedFile::FlushBuffer(bool aFinal) {
    qint64 done = 0;
    while (done < m_impl->used) {
        const qint64 n = CurrentCheckedFileDevice().Write(m_impl->fd, m_impl->buffer.constData() + done,
                                                          m_impl->used - done, aFinal);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) return Fail(ENOSPC);
        done += n;
    }
    m_impl->used = 0;
    return true;
}

bool CheckedFile::Write(const char* aData, qint64 aSize) {
    if (m_impl->fd < 0 || m_impl->failed) {
        if (m_error.isEmpty()) m_error = QStringLiteral("Файл \"%1\" не открыт для записи.").arg(m_path);
        return false;
    }
    while (aSize > 0) {
        const qint64 room = kBufferSize - m_impl->used;
        const qint64 n = std::min(room, aSize);
        std::copy(aData, aData + n, m_impl->buffer.data() + m_impl->used);
        m_impl->used += n;
        aData += n;
        aSize -= n;
        if (m_impl->used == kBufferSize && !FlushBuffer(false)) return false;
    }
    return true;
}

bool CheckedFile::Commit() {
    if (m_impl->fd < 0 || m_impl->failed) {
        if (m_error.isEmpty()) m_error = QStringLiteral("Файл \"%1\" не открыт для записи.").arg(m_path);
        return false;
    }
    CheckedFileDevice& device = CurrentCheckedFileDevice();
    if (!FlushBuffer(true)) return false;
    if (device.Sync(m_impl->fd) != 0) return Fail(errno);
    const int fd = m_impl->fd;
    m_impl->fd = -1;
    // A network file system may tell of a failed write only now.
    if (device.Close(fd) != 0) return Fail(errno);
    if (device.Rename(m_impl->tempPath.constData(), QFile::encodeName(m_impl->target.path).constData()) != 0)
        return Fail(errno);
    m_impl->tempPath.clear();
    m_impl->buffer = QByteArray();
    SyncFolder(m_impl->target.folder);
    return true;
}

void CheckedFile::Cancel() {
    m_impl->Drop();
}

int RefusedForWhatStandsThere(const QString& aPath) {
    return InTheWayOfWriting(fileLook::ForWriting(aPath));
}

bool WriteFileChecked(const QString& aPath, const QByteArray& aContent, QString& rError, int* rErrno,
                      int aNewFileMode) {
    CheckedFile file(aPath, aNewFileMode);
    const bool ok = file.Open() && file.Write(aContent) && file.Commit();
    if (!ok) rError = file.ErrorText();
    if (!ok && rErrno) *rErrno = file.ErrorNumber();
    return ok;
}

bool CopyFileChecked(const QString& aSource, const QString& aTarget, QString& rError, int aNewFileMode,
                     int* rErrno) {
    if (rErrno) *rErrno = 0;
    // A source the system would not read is told in the program's words, as the target's refusals are.
    const auto unread = [&aSource](int aErrno) {
        return QStringLiteral("Не удалось прочитать файл \"%1\": %2.")
            .arg(QDir::toNativeSeparators(aSource), mApiErrors::GetApiErrorText(aErrno));
    };
    CheckedReadFile in(aSource);
    if (!in.Open()) {
        rError = unread(in.ErrorNumber());
        return false;
    }
    CheckedFile out(aTarget, aNewFileMode);
    if (!out.Open()) {
        rError = out.ErrorText();
        if (rErrno) *rErrno = out.ErrorNumber();
        return false;
    }
    QByteArray chunk(int(kBufferSize) * 4, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.Read(chunk.data(), chunk.size());
        if (n < 0) {
            rError = unread(in.ErrorNumber());
            return false;
        }
        if (n == 0) break;
        if (!out.Write(chunk.constData(), n)) {
            rError = out.ErrorText();
            if (rErrno) *rErrno = out.ErrorNumber();
            return false;
        }
    }
    if (!out.Commit()) {
        rError = out.ErrorText();
        if (rErrno) *rErrno = out.ErrorNumber();
        return false;
    }
    return true;
}

void SyncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

int NewDocumentBits(const QString& aFolder, const QString& aName) {
    QByteArray probe = QFile::encodeName(aFolder + QStringLiteral("/.") + aName + QStringLiteral(".XXXXXX"));
    const int fd = CurrentCheckedFileDevice().Create(probe, int(kCheckedDocumentBits));
    if (fd < 0) return -1;
    struct stat st {};
    const bool seen = ::fstat(fd, &st) == 0;
    const int error = errno;
    CurrentCheckedFileDevice().Close(fd);
    ::unlink(probe.constData());
    errno = error;
    return seen ? int(st.st_mode & 07777) : -1;
}

bool MoveFileChecked(const QString& aSource, const QString& aTarget, QString& rError, int aNewFileMode, int* rErrno) {
    TargetState target;
    int refused = 0;
    const auto refusedBy = [&](int aErrno) {
        if (rErrno) *rErrno = aErrno;
        return false;
    };
    if (!CheckTarget(aTarget, target, rError, refused)) return refusedBy(refused);
    const QByteArray source = QFile::encodeName(aSource);
    struct stat src {};
    struct stat folder {};
    if (::stat(source.constData(), &src) != 0) {
        const int error = errno;  // before the folder's name, which may ask the system again
        rError = CheckedFileCause(error, QFileInfo(aSource).absolutePath());
        return refusedBy(error);
    }
    if (::stat(QFile::encodeName(target.folder).constData(), &folder) == 0 && folder.st_dev == src.st_dev) {
        const int fd = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || CurrentCheckedFileDevice().Sync(fd) != 0) {
            const int error = errno;
            rError = CheckedFileCause(error, target.folder);
            if (fd >= 0) ::close(fd);
            return refusedBy(error);
        }
        const int bits =
            target.exists || aNewFileMode >= 0 ? aNewFileMode : NewDocumentBits(target.folder, target.name);
        if (!target.exists && bits < 0) {
            const int error = errno;
            rError = CheckedFileCause(error, target.folder);
            ::close(fd);
            return refusedBy(error);
        }
        TakeOldPermissions(fd, target, bits);
        ::close(fd);
        if (CurrentCheckedFileDevice().Rename(source.constData(), QFile::encodeName(target.path).constData()) == 0) {
            SyncFolder(target.folder);
            return true;
        }
        if (errno != EXDEV) {
            const int error = errno;
            rError = CheckedFileCause(error, target.folder);
            return refusedBy(error);
        }
    }
    // Another file system: copied beside the target first, renamed only when complete.
    if (!CopyFileChecked(aSource, target.path, rError, aNewFileMode, rErrno)) return false;
    QFile::remove(aSource);
    return true;
}
