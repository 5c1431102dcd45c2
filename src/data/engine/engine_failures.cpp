/*
 * Sorts a ProgramError from the database engine into a refusal by the disk or system, a damaged
 * file, or a file held locked elsewhere, and words a refusal for the user. SentencesFor picks a
 * why and a remedy sentence by the error's shortage. Failing that, it checks for a path too long,
 * then for something standing at the failed file's name, and otherwise falls back to a failing
 * disk. RefusalText joins the database's words, those sentences and the system's reason and place
 * lines into one text.
 */
#include "data/engine/engine_failures.h"

#include "data/engine/db_engine.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/folder_access.h"
#include "shared/system_shortage.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <utility>

namespace dbe {

namespace {

// What the refusal says and what to do about it; the place it names when that is not the
// database's folder (a folder on the way to it that the user may not enter).
struct RefusalSentences {
    // Place and folder stay empty unless the refusal concerns a folder other than the database's
    // own; RefusalText then falls back to the database's place line and the error's shortage
    // folder.
    RefusalSentences(QString aWhy, QString aRemedy, QString aPlace = QString(), QString aFolder = QString())
        : why(std::move(aWhy)), remedy(std::move(aRemedy)), place(std::move(aPlace)), folder(std::move(aFolder)) {}
    QString why;
    QString remedy;
    QString place;
    QString folder;
};

// What stands where a file of the database goes, when it is no file; a file, too, when aFile was
// refused because something appeared at its name (EEXIST).
enum class Obstacle { None, File, Folder, Link };
// A folder or a link at the name counts whatever the cause. A plain file counts only with EEXIST,
// since a file at a database file's name is normally that file itself.
Obstacle InTheWay(const QString& aPath, int aCause) {
    const fileLook::Look look = fileLook::At(aPath);
    if (look.IsFolder()) return Obstacle::Folder;
    if (look.IsLink()) return Obstacle::Link;
    return look.IsFile() && aCause == EEXIST ? Obstacle::File : Obstacle::None;
}

RefusalSentences SentencesFor(const ProgramError& e, const RefusedDatabase& aDatabase) {
    // The remedy sentences carry no final period; each gets " и ", the database's retry words and
    // a period appended. For example, retry "повторите действие" ends a remedy with " и повторите
    // действие.".
    const QString retry = QStringLiteral(" и ") + aDatabase.retry + QLatin1Char('.');
    switch (e.shortage()) {
    case ProgramError::Shortage::Room:
        return {QStringLiteral("на диске недостаточно места."), QStringLiteral("Освободите место на этом диске") + retry};
    case ProgramError::Shortage::Rights: {
        // A folder the user may not enter: giving the right to write it would not help.
        const QString closed = FirstClosedFolder(e.shortageFolder());
        if (!closed.isEmpty()) {
            // The paths are compared after cleanPath, so "a/b/" and "a/b" match. When the closed
            // folder is the database's own, place and folder stay empty and RefusalText names the
            // shortage folder under the database's place line. Otherwise the closed folder is
            // named under "Папка".
            const bool own = QDir::cleanPath(closed) == QDir::cleanPath(e.shortageFolder());
            return {own ? QStringLiteral("нет прав на доступ к ее папке.")
                        : QStringLiteral("нет прав на доступ к папке на пути к ее папке."),
                    QStringLiteral("Разрешите доступ к этой папке (или попросите об этом администратора)") + retry,
                    own ? QString() : QStringLiteral("Папка"), own ? QString() : closed};
        }
        if (aDatabase.readOnly)
            return {QStringLiteral("нет прав на чтение ее файла."),
                    QStringLiteral("Разрешите чтение этого файла (или попросите об этом администратора)") + retry};
        return {QStringLiteral("нет прав на запись в ее папку или ее файлы (или диск доступен только для чтения)."),
                QStringLiteral("Разрешите запись в эту папку и ее файлы (или попросите об этом администратора)") + retry};
    }
    // The wording comes from mSystemShortage, keyed by the errno in e.cause().
    case ProgramError::Shortage::Resources:
        return {mSystemShortage::What(e.cause()) + QLatin1Char('.'),
                mSystemShortage::Remedy(aDatabase.retry + QLatin1Char('.'))};
    default: break;
    }
    // Reached only when the error carries no shortage. A non-empty shorterPath replaces the whole
    // remedy sentence, retry included.
    if (e.cause() == ENAMETOOLONG)
        return {QStringLiteral("путь к ее папке слишком длинный."),
                aDatabase.shorterPath.isEmpty() ? QStringLiteral("Перенесите эту папку туда, где путь к ней короче,") + retry
                                                : aDatabase.shorterPath};
    // Without a failed file's name there is nothing to look at, so the look is skipped.
    const Obstacle obstacle = e.failedFile().isEmpty() ? Obstacle::None : InTheWay(e.failedFile(), e.cause());
    if (obstacle != Obstacle::None) {
        const QString name = QLatin1Char('"') + QFileInfo(e.failedFile()).fileName() + QLatin1Char('"');
        if (obstacle == Obstacle::File)
            return {QStringLiteral("на месте ее файла %1 появился другой файл.").arg(name),
                    QStringLiteral("Перенесите или переименуйте файл %1").arg(name) + retry};
        if (obstacle == Obstacle::Folder)
            return {QStringLiteral("на месте ее файла %1 стоит папка.").arg(name),
                    QStringLiteral("Удалите или переименуйте папку %1").arg(name) + retry};
        const mFileRefusal::LinkWords link = mFileRefusal::LinkInTheWay(e.failedFile());
        return {QStringLiteral("на месте ее файла %1 стоит %2.").arg(name, link.what), link.removal + retry};
    }
    // Every other case is worded as the disk failing to read or write.
    return {aDatabase.readOnly ? QStringLiteral("диск не смог прочитать ее файл.")
                               : QStringLiteral("диск не смог прочитать или записать ее файлы."),
            QStringLiteral("Проверьте диск, на котором лежит эта папка,") + retry};
}

}  // namespace

// Any shortage kind at all makes the error a refusal.
bool IsRefusal(const ProgramError& e) { return e.shortage() != ProgramError::Shortage::None; }

bool IsDamage(const ProgramError& e) {
    // Engine numbers are SQLite result codes offset by kErrSqliteBase. For example, kErrSqliteBase
    // + SQLITE_CORRUPT gives back SQLITE_CORRUPT here.
    const int code = e.number() - kErrSqliteBase;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool IsHeldElsewhere(const ProgramError& e) {
    const int code = e.number() - kErrSqliteBase;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

int RefusalNumber(const ProgramError& e) {
    switch (e.shortage()) {
    case ProgramError::Shortage::Room: return kErrDiskFull;
    case ProgramError::Shortage::Rights: return kErrNoWriteRights;
    case ProgramError::Shortage::Resources: return kErrSystemResources;
    // Shortage::None also lands here, so every error gets a number.
    default: return kErrDiskFailure;
    }
}

QString RefusalText(const ProgramError& e, const RefusedDatabase& aDatabase) {
    const RefusalSentences sentences = SentencesFor(e, aDatabase);
    const QString place = sentences.place.isEmpty() ? aDatabase.place : sentences.place;
    const QString folder = sentences.folder.isEmpty() ? e.shortageFolder() : sentences.folder;
    return aDatabase.notDone + QStringLiteral(": ") + sentences.why +
           mErrorHandling::ReasonAndPlaceLines(e.systemError(), place, folder) + sentences.remedy;
}

}  // namespace dbe
