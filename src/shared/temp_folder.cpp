/*
 * Creates or checks the user's private temporary folder and returns its path. On any failure it
 * returns an empty string and leaves the reason in the optional message, as Fail does.
 */
#include "shared/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tempfolder {

namespace {
QString Fail(QString* rErrorMessage, const QString& text) {
    if (rErrorMessage) *rErrorMessage = text;
    return QString();
}
}  // namespace

QString PrivateFolder(QString* rErrorMessage) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    // For uid 1000 under "/tmp" this gives "/tmp/velmora-1000"; cleanPath drops a trailing
    // separator of the base.
    const QString path = QDir::cleanPath(base) + QStringLiteral("/velmora-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(path);

    // EEXIST is not a failure here: the checks below decide whether the existing name is
    // acceptable.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Fail(rErrorMessage, QStringLiteral("Не удалось создать временную папку \"%1\": %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // Someone else may have made the name first: accept only our own real directory.
    struct stat st {};
    // lstat rather than stat, so a symbolic link at the name is refused instead of followed.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return Fail(rErrorMessage,
                    QStringLiteral("Временная папка \"%1\" принадлежит другому пользователю или не является папкой.")
                        .arg(path));
    // mkdir's mode is reduced by the umask, and an existing folder may have wider bits, so the
    // bits are forced back to 0700.
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return Fail(rErrorMessage, QStringLiteral("Не удалось закрыть доступ к временной папке \"%1\": %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return path;
}

}  // namespace tempfolder
