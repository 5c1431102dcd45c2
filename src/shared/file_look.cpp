/*
 * Tells what stands at a path by calling lstat and stat directly, so any error the system gives is
 * kept as Refused with its errno rather than read as absence. At looks at the name itself and, for
 * a link, at its target too. Through follows links. ForWriting follows the user's own links to
 * files one readlink at a time to find where a write lands. NearestFolder climbs parent paths
 * until one is a folder.
 */
#include "shared/file_look.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace fileLook {

namespace {

Kind LookKindOf(mode_t aMode) {
    if (S_ISREG(aMode)) return Kind::File;
    if (S_ISDIR(aMode)) return Kind::Folder;
    if (S_ISLNK(aMode)) return Kind::Link;
    return Kind::Other;
}

// ENOENT and ENOTDIR say nothing stands there; every other answer is the system's refusal to say.
Look LookAnswer(int aResult, const struct stat& aSt) {
    Look look;
    if (aResult != 0) {
        // errno is read right after the failed call, before anything else can change it.
        look.error = errno;
        look.kind = look.error == ENOENT || look.error == ENOTDIR ? Kind::Absent : Kind::Refused;
        return look;
    }
    look.kind = LookKindOf(aSt.st_mode);
    // Only permission bits go here; the S_IFMT type bits are kept apart in type.
    look.mode = aSt.st_mode & 07777;
    look.type = aSt.st_mode & S_IFMT;
    look.owner = aSt.st_uid;
    // The seconds and nanoseconds of the change time are combined: 2 s and 5 ns give 2000000005.
    look.modifiedNs = qint64(aSt.st_mtim.tv_sec) * 1000000000 + aSt.st_mtim.tv_nsec;
    if (look.kind == Kind::File) look.size = qint64(aSt.st_size);
    return look;
}

}  // namespace

Look At(const QString& aPath) {
    if (aPath.isEmpty()) return Look{Kind::Absent, ENOENT};
    const QByteArray native = QFile::encodeName(aPath);
    struct stat st {};
    Look look = LookAnswer(::lstat(native.constData(), &st), st);
    if (look.kind != Kind::Link) return look;
    // A second stat on the same name follows the link, and its kind becomes target; a dangling
    // link gives Absent with ENOENT.
    const Look target = LookAnswer(::stat(native.constData(), &st), st);
    look.target = target.kind;
    look.targetError = target.error;
    return look;
}

Look Through(const QString& aPath) {
    if (aPath.isEmpty()) return Look{Kind::Absent, ENOENT};
    struct stat st {};
    return LookAnswer(::stat(QFile::encodeName(aPath).constData(), &st), st);
}

Destination ForWriting(const QString& aPath) {
    // As many links as the system itself follows in one path.
    constexpr int kLinksFollowed = 40;
    Destination d{aPath.isEmpty() ? aPath : QFileInfo(aPath).absoluteFilePath(), At(aPath)};
    for (int followed = 0; d.look.IsLink(); ++followed) {
        // The chain stops at a link owned by another user or leading to anything but a file, and
        // that link is returned as it stands.
        if (d.look.owner != ::geteuid() || d.look.target != Kind::File) return d;
        if (followed == kLinksFollowed) {
            d.look = Look{Kind::Refused, ELOOP};
            return d;
        }
        // The link's own text, read as the system reads it: a relative one starts in the link's folder,
        // and ".." is left to the system.
        const QByteArray native = QFile::encodeName(d.path);
        QByteArray text(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(native.constData(), text.data(), size_t(text.size()));
        // A read that fills the whole buffer may be cut short, so it counts as ENAMETOOLONG, as
        // does an empty read. A failed read keeps its errno.
        if (n <= 0 || n >= text.size()) {
            d.look = Look{Kind::Refused, n < 0 ? errno : ENAMETOOLONG};
            return d;
        }
        text.truncate(n);
        const QString target = QFile::decodeName(text);
        // A relative target is joined to the link's folder: "/a/b/link" pointing to "../c" gives
        // "/a/b/../c".
        d.path = target.startsWith(QLatin1Char('/')) ? target : d.path.left(d.path.lastIndexOf(QLatin1Char('/')) + 1) + target;
        d.look = At(d.path);
    }
    return d;
}

QString NearestFolder(const QString& aPath) {
    QString folder = QDir::cleanPath(QFileInfo(aPath).absoluteFilePath());
    for (;;) {
        const Look look = Through(folder);
        if (look.IsFolder()) return folder;
        const QString parent = QFileInfo(folder).absolutePath();
        // The parent of "/" is "/" itself, so reaching the root without finding a folder gives
        // empty text.
        if (parent == folder) return QString();
        folder = parent;
    }
}

}  // namespace fileLook
