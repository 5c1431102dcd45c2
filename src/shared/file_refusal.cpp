#include "shared/file_refusal.h"

#include "shared/file_look.h"
#include "shared/system_shortage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mFileRefusal {

namespace {

// What refused, the place named and what to do.
struct RefusalPlace {
    QString what;
    QString place = QStringLiteral("Папка");
    QString where;
    QString remedy = QStringLiteral("Проверьте диск, на котором лежит эта папка, и повторите действие.");
    int reason = 0;
};

QString QuotedFileName(const QString& aText) { return QLatin1Char('"') + aText + QLatin1Char('"'); }

// Whether the file at aPath is there but this user may not aMode it (the rights of the process as it
// runs, not those it started with). A file the system would not look at is not known to refuse.
bool FileItselfRefuses(const QString& aPath, int aMode) {
    const fileLook::Look look = fileLook::Through(aPath);
    if (look.IsAbsent() || look.IsRefused()) return false;
    if (::faccessat(AT_FDCWD, QFile::encodeName(aPath).constData(), aMode, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EPERM;
}

// Open files or memory run out: no fault of the disk (mSystemShortage's words).
bool RanOut(RefusalPlace& r, int aErrno) {
    if (!mSystemShortage::Is(aErrno)) return false;
    r.what = mSystemShortage::What(aErrno);
    r.remedy = mSystemShortage::Remedy();
    return true;
}

RefusalPlace ReadPlace(const QString& aPath, int aErrno) {
    const QString name = QuotedFileName(QFileInfo(aPath).fileName());
    RefusalPlace r;
    r.where = QFileInfo(aPath).absolutePath();
    r.reason = aErrno;
    switch (aErrno) {
    case EACCES:
    case EPERM:
        if (FileItselfRefuses(aPath, R_OK)) {
            r.what = QStringLiteral("нет прав на чтение файла %1").arg(name);
            r.place = QStringLiteral("Файл");
            r.where = QFileInfo(aPath).absoluteFilePath();
            r.remedy = QStringLiteral("Разрешите чтение этого файла (или попросите об этом администратора) и повторите "
                                      "действие.");
        } else {
            r.what = QStringLiteral("нет прав на доступ к папке, в которой лежит файл %1").arg(name);
            r.remedy = QStringLiteral("Разрешите доступ к этой папке (или попросите об этом администратора) и повторите "
                                      "действие.");
        }
        break;
    case EISDIR:
        r.what = QStringLiteral("%1 - это папка, а не файл").arg(name);
        r.remedy = QStringLiteral("Укажите файл и повторите действие.");
        break;
    case EINVAL:
        // The reader refuses what is not a plain file (a pipe, a device) itself: no system call failed.
        r.what = QStringLiteral("%1 - не файл").arg(name);
        r.remedy = QStringLiteral("Укажите файл и повторите действие.");
        r.reason = 0;
        break;
    case ENOENT:
    case ENOTDIR:
        r.what = QStringLiteral("файла %1 нет на диске").arg(name);
        r.remedy = QStringLiteral("Проверьте, где лежит этот файл, и повторите действие.");
        break;
    default:
        if (RanOut(r, aErrno)) break;
        r.what = QStringLiteral("диск не смог прочитать файл %1").arg(name);
        break;
    }
    return r;
}

RefusalPlace WritePlace(const QString& aPath, int aErrno) {
    const QString name = QuotedFileName(QFileInfo(aPath).fileName());
    RefusalPlace r;
    r.where = QFileInfo(aPath).absolutePath();
    r.reason = aErrno;
    switch (aErrno) {
    case ENOSPC:
    case EDQUOT:
        r.what = QStringLiteral("на диске недостаточно места для файла %1").arg(name);
        r.remedy = QStringLiteral("Освободите место на этом диске и повторите действие.");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        if (aErrno != EROFS && FileItselfRefuses(aPath, W_OK)) {
            r.what = QStringLiteral("нет прав на запись в файл %1").arg(name);
            r.place = QStringLiteral("Файл");
            r.where = QFileInfo(aPath).absoluteFilePath();
            r.remedy = QStringLiteral("Разрешите запись в этот файл (или попросите об этом администратора) и "
                                      "повторите действие.");
        } else {
            r.what = QStringLiteral("нет прав на запись в папку, в которой создаётся файл %1 (или диск доступен "
                                    "только для чтения)")
                         .arg(name);
            r.remedy = QStringLiteral("Разрешите запись в эту папку (или попросите об этом администратора) и "
                                      "повторите действие.");
        }
        break;
    case EISDIR:
        r.what = QStringLiteral("на месте файла %1 стоит папка").arg(name);
        r.remedy = QStringLiteral("Укажите другое имя файла и повторите действие.");
        break;
    case ENOTDIR:
    case EEXIST:
        r.what = QStringLiteral("на пути к файлу %1 вместо папки стоит файл").arg(name);
        r.remedy = QStringLiteral("Укажите другую папку и повторите действие.");
        break;
    case ENOENT:
        r.what = QStringLiteral("папки для файла %1 нет на диске").arg(name);
        r.remedy = QStringLiteral("Укажите существующую папку и повторите действие.");
        break;
    case ENAMETOOLONG:
        r.what = QStringLiteral("путь к файлу %1 слишком длинный").arg(name);
        r.remedy = QStringLiteral("Укажите папку с более коротким путём и повторите действие.");
        break;
    case EFBIG:
        r.what = QStringLiteral("файл %1 достиг наибольшего размера, который допускает диск").arg(name);
        r.remedy = QStringLiteral("Укажите папку на другом диске и повторите действие.");
        break;
    default:
        if (RanOut(r, aErrno)) break;
        r.what = QStringLiteral("диск не смог записать файл %1").arg(name);
        break;
    }
    return r;
}

}  // namespace

QString Text(Access aAccess, const QString& aHead, const QString& aPath, int aErrno, const QString& aOutcome) {
    const RefusalPlace r = aAccess == Access::Read ? ReadPlace(aPath, aErrno) : WritePlace(aPath, aErrno);
    QString text = aHead + r.what + QLatin1Char('.') + mErrorHandling::ReasonAndPlaceLines(r.reason, r.place, r.where);
    if (!aOutcome.isEmpty()) text += aOutcome + QStringLiteral("\r\n");
    return text + r.remedy;
}

QString WrittenFileOutcome(const QString& aPath) {
    const QString name = QuotedFileName(QFileInfo(aPath).fileName());
    // The checked writer never touches the file it would replace before it is complete.
    switch (fileLook::Through(aPath).kind) {
    case fileLook::Kind::Absent: return QStringLiteral("Файл %1 не создан.").arg(name);
    case fileLook::Kind::Refused: return QStringLiteral("Прежний файл %1, если он был, остался без изменений.").arg(name);
    default: return QStringLiteral("Прежний файл %1 остался без изменений.").arg(name);
    }
}

void Raise(int aNumber, const QString& aSource, const QString& aTitle, Access aAccess, const QString& aPath,
           int aErrno, const QString& aOutcome) {
    const QString operation = mErrorHandling::CurrentOperation();
    mErrorHandling::RaiseForUser(aNumber, aSource, operation.isEmpty() ? aTitle : operation,
                                 Text(aAccess, mErrorHandling::NotDoneHead(operation), aPath, aErrno, aOutcome));
}

}  // namespace mFileRefusal
