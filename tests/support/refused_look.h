#pragma once
// A look at a file (its stat) that the system refuses, as a failing disk or a folder on the way that
// the user may list but not enter refuses it, for the readers that must tell it as a refused read,
// never as a missing file; and the words every refused read says of such a file.
#include "as_ordinary_user.h"
#include "refused_calls.h"
#include "shared/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <cerrno>
#include <functional>
#include <limits>

namespace testsupport {

// Runs aBody while the look at aPath is refused: by rights (the folder holding it made 0644, the body
// run as an ordinary user) when aByRights, else by a failing disk (the first look at it fails with
// EIO, or with aEveryLook each look while the body runs: a step that looks more than once, as a save
// whose dialog looks at the name it takes). False when the body failed.
inline bool WhileLookRefused(const QString& aPath, bool aByRights, const std::function<void()>& aBody,
                             bool aEveryLook = false) {
    if (aByRights) {
        const QString folder = QFileInfo(aPath).absolutePath();
        const QFile::Permissions open = QFile::permissions(folder);
        const bool passed =
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther) &&
            AsOrdinaryUser(aBody);
        QFile::setPermissions(folder, open);
        return passed;
    }
    const RefusedCalls disk(QLatin1Char('/') + QFileInfo(aPath).fileName(), RefusedCalls::Look, 0,
                            aEveryLook ? std::numeric_limits<int>::max() : 1, EIO);
    aBody();
    return !QTest::currentTestFailed() && (aEveryLook ? disk.refused() > 0 : disk.refused() == 1);
}

// What a refused read of the file at aPath so refused says after its head: what refused, the
// system's reason, the folder and what to do.
inline QString RefusedLookWords(const QString& aPath, bool aByRights) {
    const QString name = QFileInfo(aPath).fileName();
    const QString folder = QDir::toNativeSeparators(QFileInfo(aPath).absolutePath());
    if (aByRights)
        return QStringLiteral("нет прав на доступ к папке, в которой лежит файл \"%1\".\r\nПричина: %2.\r\nПапка: "
                              "\"%3\"\r\nРазрешите доступ к этой папке (или попросите об этом администратора) и "
                              "повторите действие.")
            .arg(name, mApiErrors::SystemErrorText(EACCES), folder);
    return QStringLiteral("диск не смог прочитать файл \"%1\".\r\nПричина: %2.\r\nПапка: \"%3\"\r\nПроверьте диск, на "
                          "котором лежит эта папка, и повторите действие.")
        .arg(name, mApiErrors::SystemErrorText(EIO), folder);
}

}  // namespace testsupport
