/*
 * Turns a failed read or write of a user's file into a message: a head, what went wrong, the
 * reason and place lines, an optional outcome line and what to do. Text chooses ReadPlace or
 * WritePlace by access, and each maps the error number to a RefusalPlace. For a rights error it
 * looks at the file again to tell whether the file itself or its folder refuses. Write failures
 * caused by what stands at the name go to InTheWayPlace, which asks fileLook::ForWriting where the
 * writer stopped. Raise adds the current operation's title and head.
 */
#include "shared/file_refusal.h"

#include "shared/file_look.h"
#include "shared/folder_access.h"
#include "shared/system_shortage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mFileRefusal {

namespace {

// What refused, the place named and what to do.
struct RefusalPlace {
    QString what;
    // Defaults for a folder-level failure: each case overrides only what differs.
    QString place = QStringLiteral("Папка");
    QString where;
    QString remedy = QStringLiteral("Проверьте диск, на котором лежит эта папка, и повторите действие.");
    // Passed with place and where to ReasonAndPlaceLines. Cases that do not come from a system
    // call set it to 0.
    int reason = 0;
};

QString QuotedFileName(const QString& aText) { return QLatin1Char('"') + aText + QLatin1Char('"'); }

// The user aOwner as the system names them (the number where it knows no name).
QString NameOfUser(uid_t aOwner) {
    passwd entry {};
    passwd* found = nullptr;
    // Fixed 16 KiB buffer. If the lookup fails, finds no entry or the entry does not fit, the
    // numeric user id is shown instead.
    QByteArray buffer(16384, Qt::Uninitialized);
    if (::getpwuid_r(aOwner, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(aOwner);
}

// What the user's own link leads to instead of a file.
QString LinkLeadsTo(const QString& aLink) {
    const fileLook::Look target = fileLook::Through(aLink);
    // Through follows the link. Refused and any kind not listed fall to the generic "not a file"
    // wording.
    switch (target.kind) {
    case fileLook::Kind::Absent: return QStringLiteral("ничего нет");
    case fileLook::Kind::Folder: return QStringLiteral("папка");
    case fileLook::Kind::Other: return OtherKindName(unsigned(target.type));
    default: return QStringLiteral("не файл");
    }
}

// A write at aPath refused for what stands at the name (IsInTheWay), named where the writer stopped:
// the link not followed, or the file not replaced.
void InTheWayPlace(const QString& aPath, int aCause, RefusalPlace& r) {
    // Looks again the way the writer would, so where names the link or file the writer stopped at,
    // which may differ from aPath.
    const fileLook::Destination there = fileLook::ForWriting(aPath);
    const QString name = QuotedFileName(QFileInfo(there.path).fileName());
    // The cause is one of the program's own codes, not a system error number, so no reason is
    // given.
    r.reason = 0;
    r.where = there.path;
    if (aCause == ProgramError::kOthersFile) {
        r.what = QStringLiteral("файл %1 принадлежит другому пользователю (%2); чужой файл программа не заменяет")
                     .arg(name, NameOfUser(there.look.owner));
        r.place = QStringLiteral("Файл");
        r.remedy = QStringLiteral("Укажите другое имя файла и повторите действие.");
        return;
    }
    // The remaining causes are links, the user's own or another's; the remedy reuses
    // LinkInTheWay's removal wording.
    const LinkWords link = LinkInTheWay(there.path);
    r.place = QStringLiteral("Ссылка");
    r.remedy = link.removal + QStringLiteral(" либо укажите другое имя файла и повторите действие.");
    if (aCause == ProgramError::kOthersLink)
        r.what = QStringLiteral("на месте файла %1 стоит %2; по чужой ссылке программа файл не записывает").arg(name, link.what);
    else
        r.what = QStringLiteral("на месте файла %1 стоит %2 на %3, а там %4")
                     .arg(name, link.what, QuotedFileName(QDir::toNativeSeparators(QFileInfo(there.path).symLinkTarget())),
                          LinkLeadsTo(there.path));
}

// Whether the file at aPath is there but this user may not aMode it (the rights of the process as it
// runs, not those it started with). A file the system would not look at is not known to refuse.
bool FileItselfRefuses(const QString& aPath, int aMode) {
    const fileLook::Look look = fileLook::Through(aPath);
    // A file that is absent, or whose look was refused, does not count. So EACCES for a missing
    // file blames the folder instead.
    return !look.IsAbsent() && !look.IsRefused() && RightRefused(aPath, aMode);
}

// Open files or memory run out: no fault of the disk (mSystemShortage's words).
bool RanOut(RefusalPlace& r, int aErrno) {
    // Shortage errors take mSystemShortage's wording and remedy but keep the folder as the place.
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
        // EACCES and EPERM can come from the file or from a folder on the way; the file's own
        // rights decide which message is given.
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
    case EINVAL: {
        // The reader refuses what is not a plain file (a pipe, a device) itself: no system call failed.
        const fileLook::Look look = fileLook::Through(aPath);
        // A named pipe, for example, is named as such; any other kind gets the plain "not a file"
        // wording.
        r.what = look.kind == fileLook::Kind::Other
                     ? QStringLiteral("%1 - это %2, а не файл").arg(name, OtherKindName(unsigned(look.type)))
                     : QStringLiteral("%1 - не файл").arg(name);
        r.remedy = QStringLiteral("Укажите файл и повторите действие.");
        r.reason = 0;
        break;
    }
    case ENOENT:
    case ENOTDIR:
        // ENOTDIR is told like a missing file, matching how fileLook counts it as Absent.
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
    // Checked before the switch because these are the program's own codes, not system error
    // numbers.
    if (IsInTheWay(aErrno)) {
        InTheWayPlace(aPath, aErrno, r);
        return r;
    }
    switch (aErrno) {
    case ENOSPC:
    case EDQUOT:
        r.what = QStringLiteral("на диске недостаточно места для файла %1").arg(name);
        r.remedy = QStringLiteral("Освободите место на этом диске и повторите действие.");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        // EROFS always gets the folder-or-read-only-disk wording, since the file's own rights
        // cannot explain a read-only disk.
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
    // EEXIST is grouped with ENOTDIR: both are told as a file standing where a folder on the path
    // is needed.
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

bool IsInTheWay(int aErrno) {
    return aErrno == ProgramError::kOthersLink || aErrno == ProgramError::kOwnLink || aErrno == ProgramError::kOthersFile;
}

LinkWords LinkInTheWay(const QString& aLink) {
    const QString name = QuotedFileName(QFileInfo(aLink).fileName());
    const fileLook::Look look = fileLook::At(aLink);
    // Only its owner, or the administrator, may remove another user's link from a folder all users
    // share.
    if (look.IsLink() && look.owner != ::geteuid())
        return {QStringLiteral("символическая ссылка другого пользователя (%1)").arg(NameOfUser(look.owner)),
                QStringLiteral("Попросите ее владельца или администратора удалить ссылку %1").arg(name)};
    return {QStringLiteral("символическая ссылка"), QStringLiteral("Удалите или переименуйте ссылку %1").arg(name)};
}

QString OtherKindName(unsigned aType) {
    // aType holds S_IFMT bits as kept in Look::type; character and block devices share one word.
    switch (aType) {
    case S_IFIFO: return QStringLiteral("именованный канал");
    case S_IFSOCK: return QStringLiteral("сокет");
    case S_IFCHR:
    case S_IFBLK: return QStringLiteral("устройство");
    default: return QStringLiteral("не файл и не папка");
    }
}

QString Text(Access aAccess, const QString& aHead, const QString& aPath, int aErrno, const QString& aOutcome) {
    const RefusalPlace r = aAccess == Access::Read ? ReadPlace(aPath, aErrno) : WritePlace(aPath, aErrno);
    // Built in this order: head, what, a full stop, then the reason and place lines, the outcome
    // line ending in CRLF, and finally the remedy.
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
    // When an operation is current, its name replaces aTitle and also shapes the message head
    // through NotDoneHead.
    const QString operation = mErrorHandling::CurrentOperation();
    mErrorHandling::RaiseForUser(aNumber, aSource, operation.isEmpty() ? aTitle : operation,
                                 Text(aAccess, mErrorHandling::NotDoneHead(operation), aPath, aErrno, aOutcome));
}

}  // namespace mFileRefusal
