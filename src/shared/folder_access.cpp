/*
 * Asks faccessat about the process's effective ids, then walks an absolute path from its first
 * folder down, needing entry on the way and listing too at the end.
 */
#include "shared/folder_access.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool RightRefused(const QString& aPath, int aMode) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(aPath).constData(), aMode, AT_EACCESS) == 0) return false;
    // Other failures, such as a missing part, count as no refusal.
    return errno == EACCES || errno == EPERM;
}

QString FirstClosedFolder(const QString& aFolder) {
    const QString folder = QDir::cleanPath(aFolder);
    if (!QDir::isAbsolutePath(folder)) return QString();
    for (qsizetype at = folder.indexOf(QLatin1Char('/'), 1);; at = folder.indexOf(QLatin1Char('/'), at + 1)) {
        const QString part = at < 0 ? folder : folder.left(at);
        // The folders on the way are only entered; the last one is listed, too.
        const int wanted = at < 0 ? X_OK | R_OK : X_OK;
        if (RightRefused(part, wanted)) return part;
        if (at < 0) return QString();
    }
}
