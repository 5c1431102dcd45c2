#include "shared/settings_words.h"

#include "shared/checked_file.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/program_error.h"
#include "shared/system_shortage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace settingsWords {

namespace {

// A file at aPath that its bits keep from the user (aMode: R_OK or W_OK): the file itself is then
// the place to open up. A look the system refused says no such thing.
bool ForbidsItsUser(const QString& aPath, int aMode) {
    if (!fileLook::Through(aPath).IsFile()) return false;
    if (::access(QFile::encodeName(aPath).constData(), aMode) == 0) return false;
    return mErrorHandling::ShortageOfErrno(errno) == ProgramError::Shortage::Rights;
}

QString Capitalized(const QString& aText) {
    return aText.isEmpty() ? aText : aText.front().toUpper() + aText.mid(1);
}

}  // namespace

QString StoreUnread() {
    return QStringLiteral("Не удалось прочитать файл настроек \"%1\".");
}

QString CopyUnread() {
    return QStringLiteral("Не удалось прочитать копию файла настроек \"%1\".");
}

QString Refusal(int aErrno, const QString& aFolder, const QString& aWhat, const QString& aPlace, const QString& aRemedy,
                const Outcome& aOutcome) {
    QString what, place = aPlace, remedy;
    const QString& again = aOutcome.again;
    switch (mErrorHandling::ShortageOfErrno(aErrno)) {
    case ProgramError::Shortage::Room:
        what = QStringLiteral("На диске недостаточно места.");
        remedy = QStringLiteral("Освободите место на этом диске и ") + again;
        break;
    case ProgramError::Shortage::Rights:
        what = QStringLiteral("Нет прав на запись в папку настроек (или диск доступен только для чтения).");
        remedy = QStringLiteral("Разрешите запись в эту папку (или попросите об этом администратора) и ") + again;
        break;
    case ProgramError::Shortage::Resources:
        // Open files or memory run out: the disk is not at fault, closing other programs may help.
        what = mSystemShortage::What(aErrno);
        what = Capitalized(what) + QLatin1Char('.');
        remedy = mSystemShortage::Remedy(again);
        break;
    case ProgramError::Shortage::None:
        if (aErrno != 0) {
            // Not the disk's answer (descriptors or memory run out, say): the system's own words.
            what = CheckedFileCause(aErrno, aFolder);
            remedy = Capitalized(again);
            break;
        }
        [[fallthrough]];
    default:
        if (aErrno == ENOTDIR || aErrno == EEXIST) {
            what = QStringLiteral("На месте папки настроек стоит файл.");
            place = QStringLiteral("Файл");
            remedy = QStringLiteral("Удалите или переименуйте этот файл и ") + again;
        } else if (aErrno == ENAMETOOLONG) {
            what = QStringLiteral("Путь к папке настроек слишком длинный.");
            remedy = QStringLiteral("Задайте папку настроек с более коротким путём (переменная окружения "
                                    "XDG_CONFIG_HOME) и перезапустите программу.");
        } else {
            what = QStringLiteral("Диск не смог прочитать или записать файл настроек.");
            remedy = QStringLiteral("Проверьте диск, на котором лежит эта папка, и ") + again;
        }
    }
    return (aWhat.isEmpty() ? what : aWhat) + mErrorHandling::ReasonAndPlaceLines(aErrno, place, QDir::cleanPath(aFolder)) +
           aOutcome.outcome + QStringLiteral("\r\n") + (aRemedy.isEmpty() ? remedy : aRemedy);
}

ReadPlace ReadRefusalPlace(const QString& aPath, int aErrno) {
    const QString own = QDir::cleanPath(QFileInfo(aPath).absolutePath());
    if (mErrorHandling::ShortageOfErrno(aErrno) != ProgramError::Shortage::Rights) return {own, QStringLiteral("Папка настроек"), QString()};
    if (ForbidsItsUser(aPath, R_OK))
        return {aPath, QStringLiteral("Файл настроек"), QStringLiteral("Разрешите чтение этого файла (или попросите об этом администратора) и ")};
    // The folder the system would not let the user into: the settings' own, or one above it (its
    // nearest one the system shows).
    const QString closed = fileLook::NearestFolder(aPath);
    return {closed.isEmpty() ? own : closed,
            closed.isEmpty() || closed == own ? QStringLiteral("Папка настроек") : QStringLiteral("Папка"),
            QStringLiteral("Разрешите доступ к этой папке (или попросите об этом администратора) и ")};
}

QString SettingsReadRefusal(const QString& aPath, int aErrno, const QString& aWhat, const Outcome& aOutcome,
                            const ReadPlace* aPlace) {
    const ReadPlace place = aPlace ? *aPlace : ReadRefusalPlace(aPath, aErrno);
    return Refusal(aErrno, place.folder, aWhat.arg(QDir::toNativeSeparators(aPath)), place.place,
                   place.remedy.isEmpty() ? QString() : place.remedy + aOutcome.again, aOutcome);
}

QString FolderNotMade(int aErrno, const QString& aNotMade) {
    // The system refused it in the folder above it, which exists: that one is named (the one not made
    // is no place to open up), but for a file standing where the folder goes and a path too long,
    // where the name itself is at fault.
    if (aErrno == EEXIST || aErrno == ENOTDIR || aErrno == ENAMETOOLONG)
        return Refusal(aErrno == EEXIST ? ENOTDIR : aErrno, aNotMade);
    const QString what = mErrorHandling::ShortageOfErrno(aErrno) == ProgramError::Shortage::Rights
                             ? QStringLiteral("Нет прав на запись в папку, в которой создаётся папка настроек (или "
                                              "диск доступен только для чтения).")
                             : QString();
    return QStringLiteral("Не удалось создать папку \"%1\".\r\n").arg(QDir::toNativeSeparators(QDir::cleanPath(aNotMade))) +
           Refusal(aErrno, QFileInfo(aNotMade).absolutePath(), what, QStringLiteral("Папка"));
}

QString WriteRefusal(const QString& aPath, const QString& aWriterText, int aErrno) {
    // What stands at the name kept the writer from writing (a link that leads nowhere): no system
    // reason to give, the link or file named in the words every write shares.
    if (mFileRefusal::IsInTheWay(aErrno))
        return Capitalized(mFileRefusal::Text(mFileRefusal::Access::Write, QString(), aPath, aErrno, Outcome().outcome));
    // For a refused right the writer's own words (they name the file or the folder refused) and,
    // when the file itself may not be written, that file as the place to open up.
    const bool refusedRight = aErrno == EACCES || aErrno == EPERM;
    if (refusedRight && ForbidsItsUser(aPath, W_OK))
        return Refusal(aErrno, aPath, aWriterText, QStringLiteral("Файл настроек"),
                       QStringLiteral("Разрешите запись в этот файл (или попросите об этом администратора) и "
                                      "повторите действие."));
    return Refusal(aErrno, QFileInfo(aPath).absolutePath(), refusedRight ? aWriterText : QString());
}

QString OthersPlace(Others aWhat, const QString& aPath, const Outcome& aOutcome) {
    // Asking the system again changes nothing, and in a shared folder only the owner or the
    // administrator may remove another user's entry; a folder of the user's own is the way out.
    struct Words {
        const char* what;
        const char* place;
        const char* remove;
    };
    static const Words kWords[] = {
        {"На месте папки настроек стоит папка другого пользователя; чужую папку программа не использует.",
         "Папка другого пользователя", "её владельца или администратора удалить эту папку"},
        {"На месте папки настроек стоит символическая ссылка другого пользователя; чужую ссылку программа не использует.",
         "Ссылка другого пользователя", "её владельца или администратора удалить эту ссылку"},
        {"На месте файла настроек стоит файл другого пользователя; чужой файл программа не использует.",
         "Файл другого пользователя", "его владельца или администратора удалить этот файл"},
        {"На месте файла настроек стоит символическая ссылка другого пользователя; чужую ссылку программа не использует.",
         "Ссылка другого пользователя", "её владельца или администратора удалить эту ссылку"},
    };
    const Words& words = kWords[int(aWhat)];
    return QString::fromUtf8(words.what) +
           mErrorHandling::ReasonAndPlaceLines(0, QString::fromUtf8(words.place), QDir::cleanPath(aPath)) +
           aOutcome.outcome + QStringLiteral("\r\nПопросите ") + QString::fromUtf8(words.remove) +
           QStringLiteral(" либо задайте для настроек свою папку (переменная окружения XDG_CONFIG_HOME) и "
                          "перезапустите программу.");
}

QString Changing(const QString& aPath, bool aWriting, const Outcome& aOutcome) {
    return (aWriting ? QStringLiteral("Файл настроек изменился, пока записывались настройки: ")
                     : QStringLiteral("Файл настроек изменился, пока читались настройки: ")) +
           QStringLiteral("в нём меньше значений, чем программа прочитала из него раньше, а сама она их не удаляла "
                          "(его, похоже, сейчас записывает другая программа).") +
           mErrorHandling::ReasonAndPlaceLines(0, QStringLiteral("Файл настроек"), QDir::cleanPath(aPath)) +
           aOutcome.outcome + QStringLiteral("\r\nДождитесь, пока другая программа закончит запись этого файла, и ") +
           aOutcome.again + QStringLiteral(" Если значения удалены из файла намеренно, перезапустите программу.");
}

}  // namespace settingsWords
