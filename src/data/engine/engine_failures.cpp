#include "data/engine/engine_failures.h"

#include "data/engine/db_engine.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

namespace dbe {

namespace {

// What the refusal says and what to do about it.
struct RefusalSentences {
    QString why;
    QString remedy;
};

// What stands where a file of the database goes, when it is no file.
enum class Obstacle { None, Folder, Link };
Obstacle InTheWay(const QString& aPath) {
    struct stat st {};
    if (aPath.isEmpty() || ::lstat(QFile::encodeName(aPath).constData(), &st) != 0) return Obstacle::None;
    if (S_ISDIR(st.st_mode)) return Obstacle::Folder;
    return S_ISLNK(st.st_mode) ? Obstacle::Link : Obstacle::None;
}

RefusalSentences SentencesFor(const ProgramError& e, const RefusedDatabase& aDatabase) {
    const QString retry = QStringLiteral(" и ") + aDatabase.retry + QLatin1Char('.');
    switch (e.shortage()) {
    case ProgramError::Shortage::Room:
        return {QStringLiteral("на диске недостаточно места."), QStringLiteral("Освободите место на этом диске") + retry};
    case ProgramError::Shortage::Rights:
        if (aDatabase.readOnly)
            return {QStringLiteral("нет прав на чтение ее файла."),
                    QStringLiteral("Разрешите чтение этого файла (или попросите об этом администратора)") + retry};
        return {QStringLiteral("нет прав на запись в ее папку или ее файлы (или диск доступен только для чтения)."),
                QStringLiteral("Разрешите запись в эту папку и ее файлы (или попросите об этом администратора)") + retry};
    default: break;
    }
    const Obstacle obstacle = InTheWay(e.failedFile());
    if (obstacle != Obstacle::None) {
        const QString name = QLatin1Char('"') + QFileInfo(e.failedFile()).fileName() + QLatin1Char('"');
        const bool folder = obstacle == Obstacle::Folder;
        return {QStringLiteral("на месте ее файла %1 стоит %2.")
                    .arg(name, folder ? QStringLiteral("папка") : QStringLiteral("символическая ссылка")),
                QStringLiteral("Удалите или переименуйте %1 %2").arg(folder ? QStringLiteral("папку") : QStringLiteral("ссылку"), name) +
                    retry};
    }
    return {aDatabase.readOnly ? QStringLiteral("диск не смог прочитать ее файл.")
                               : QStringLiteral("диск не смог прочитать или записать ее файлы."),
            QStringLiteral("Проверьте диск, на котором лежит эта папка,") + retry};
}

}  // namespace

bool IsRefusal(const ProgramError& e) { return e.shortage() != ProgramError::Shortage::None; }

bool IsDamage(const ProgramError& e) {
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
    default: return kErrDiskFailure;
    }
}

QString RefusalText(const ProgramError& e, const RefusedDatabase& aDatabase) {
    const RefusalSentences sentences = SentencesFor(e, aDatabase);
    return aDatabase.notDone + QStringLiteral(": ") + sentences.why +
           mErrorHandling::ReasonAndPlaceLines(e.systemError(), aDatabase.place, e.shortageFolder()) + sentences.remedy;
}

}  // namespace dbe
