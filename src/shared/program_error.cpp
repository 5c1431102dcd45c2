/*
 * ProgramError carries a numbered failure, with its source and text, plus optional parts used by
 * the report: a message meant for the user word for word, a working-data shortage with its folder
 * and operation, a system error, an outcome and a damaged file. mErrorHandling raises these, and
 * each catching procedure re-raises them with a bracketed trace frame put in front. At the top,
 * ReportError chooses among four kinds of message. Thread-local state keeps the stack of named
 * operations and an outcome noted during them, which ReportError takes once. A global callback
 * supplies what the visible table shows.
 */
#include "shared/program_error.h"

#include "shared/files.h"
#include "shared/mx_globals.h"
#include "shared/system_shortage.h"
#include "shared/ui_service.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <new>
#include <utility>
#include <vector>

// m_what holds the description as a standard string; retraced rebuilds it together with the
// description.
ProgramError::ProgramError(int number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
      m_what(m_description.toStdString()) {}

void ProgramError::setUserMessage(const QString& title, const QString& text) {
    m_userTitle = title;
    m_userText = text;
}

void ProgramError::setShortage(Shortage kind, const QString& folder, const QString& operation) {
    m_shortage = kind;
    m_shortageFolder = folder;
    m_operation = operation;
}

// The copy keeps the number, shortage, user message and every other part; only the source,
// description and m_what are replaced.
ProgramError ProgramError::retraced(const QString& source, const QString& description) const {
    ProgramError e = *this;
    e.m_source = source;
    e.m_description = description;
    e.m_what = description.toStdString();
    return e;
}

namespace mErrorHandling {

namespace {
// Numbers for failures that did not come as program errors.
constexpr int kOutOfMemory = 7;
constexpr int kInternalError = 51;
}  // namespace

void Raise(int number, const QString& source, const QString& description) {
    throw ProgramError(number, source, description);
}

void RaiseForUser(int number, const QString& source, const QString& title, const QString& text) {
    // The user text doubles as the description, so a trace built from the error still says what
    // went wrong.
    ProgramError e(number, source, text);
    e.setUserMessage(title, text);
    throw e;
}

namespace {
// The operations running on this thread, outermost first.
thread_local std::vector<QString> t_operations;
thread_local QString t_notedOutcome;
}  // namespace

OperationScope::OperationScope(const QString& title) {
    // When an outermost scope starts, an outcome left over from an earlier top-level operation is
    // cleared.
    if (t_operations.empty()) t_notedOutcome.clear();
    t_operations.push_back(title);
}

void NoteOutcome(const QString& aText) { t_notedOutcome = aText; }

namespace {
std::function<QString()> g_shownTableOutcome;
}  // namespace

void SetShownTableOutcome(std::function<QString()> aOutcome) { g_shownTableOutcome = std::move(aOutcome); }

// Returns the noted outcome and clears it, so it is reported at most once.
QString TakeNotedOutcome() { return std::exchange(t_notedOutcome, QString()); }

// Pops the last title pushed, so scopes on a thread must end in the reverse order they began.
OperationScope::~OperationScope() { t_operations.pop_back(); }

QString CurrentOperation() { return t_operations.empty() ? QString() : t_operations.back(); }

void RaiseShortage(int number, const QString& source, const QString& description, ProgramError::Shortage kind,
                   const QString& folder, int aSystemError) {
    ProgramError e(number, source, description);
    // The operation recorded is the innermost one running on the raising thread; it is empty on a
    // thread that named none, and ReRaiseWithTrace fills it later.
    e.setShortage(kind, folder, CurrentOperation());
    e.setSystemError(aSystemError);
    throw e;
}

namespace {

// What a refusal of the working data keeps from being done, the line that names its place, and what
// the user can do about it.
struct RefusalWords {
    QString what;
    QString place = QStringLiteral("Папка рабочих данных");
    QString remedy;
};

// Whether aPath is the temporary folder the environment names (TMPDIR) or a file or folder on its
// path: what stands there is mended by naming another folder, not by removing it.
bool IsOnNamedTemporaryPath(const QString& aPath) {
    // An unset TMPDIR gives an empty name, and then the answer is false. Worked: with
    // TMPDIR=/var/tmp/me, aPath /var/tmp is on its path, but /var/tmpx is not, because a slash is
    // added before comparing.
    const QString named = QDir::cleanPath(QFile::decodeName(qgetenv("TMPDIR")));
    const QString place = QDir::cleanPath(aPath);
    return !named.isEmpty() && !place.isEmpty() &&
           (named == place || named.startsWith(place.endsWith(QLatin1Char('/')) ? place : place + QLatin1Char('/')));
}

// What to do about the temporary folder itself.
QString NameAnotherTemporaryFolder() {
    return QStringLiteral("Задайте для временных файлов папку (переменная окружения TMPDIR) и перезапустите программу.");
}

// First chosen by shortage kind; Failure and None fall through to the choice by code below.
RefusalWords WordsFor(ProgramError::Shortage aKind, int aErrno, const QString& aPlace) {
    switch (aKind) {
    case ProgramError::Shortage::Room:
        return {QStringLiteral("на диске недостаточно места для рабочих данных программы."), QStringLiteral("Папка рабочих данных"),
                QStringLiteral("Освободите место на этом диске и повторите действие.")};
    case ProgramError::Shortage::Rights:
        return {QStringLiteral("нет прав на запись рабочих данных программы (или диск доступен только для чтения)."),
                QStringLiteral("Папка рабочих данных"),
                QStringLiteral("Разрешите запись в эту папку (или попросите об этом администратора) и повторите действие.")};
    case ProgramError::Shortage::Resources:
        return {mSystemShortage::What(aErrno) + QLatin1Char('.'), QStringLiteral("Папка рабочих данных"),
                mSystemShortage::Remedy()};
    default: break;
    }
    // Another user's entry: asking the system again changes nothing, and in a shared temporary
    // folder only its owner or the administrator may remove it.
    const auto others = [](const QString& aWhat, const QString& aNotUsed, const QString& aPlace,
                           const QString& aRemove) {
        return RefusalWords{QStringLiteral("на месте папки рабочих данных программы стоит ") + aWhat +
                                QStringLiteral(" другого пользователя; ") + aNotUsed +
                                QStringLiteral(" программа не использует."),
                            aPlace + QStringLiteral(" другого пользователя"),
                            QStringLiteral("Попросите ") + aRemove +
                                QStringLiteral(" либо задайте для временных файлов свою папку (переменная окружения "
                                               "TMPDIR) и перезапустите программу.")};
    };
    // aErrno here is the cause: the program's own codes for other users' entries and for its own
    // link are checked before system errno values.
    switch (aErrno) {
    case ProgramError::kOthersFolder:
        return others(QStringLiteral("папка"), QStringLiteral("чужую папку"), QStringLiteral("Папка"),
                      QStringLiteral("её владельца или администратора удалить эту папку"));
    case ProgramError::kOthersLink:
        return others(QStringLiteral("символическая ссылка"), QStringLiteral("чужую ссылку"), QStringLiteral("Ссылка"),
                      QStringLiteral("её владельца или администратора удалить эту ссылку"));
    case ProgramError::kOthersFile:
        return others(QStringLiteral("файл"), QStringLiteral("чужой файл"), QStringLiteral("Файл"),
                      QStringLiteral("его владельца или администратора удалить этот файл"));
    case ProgramError::kOwnLink:
        // A link is not followed to the program's files: wherever it leads, others may reach it.
        return {QStringLiteral("на месте папки рабочих данных программы стоит символическая ссылка; по ссылке "
                               "программа свою папку не открывает."),
                QStringLiteral("Ссылка"),
                IsOnNamedTemporaryPath(aPlace) ? NameAnotherTemporaryFolder()
                                               : QStringLiteral("Удалите эту ссылку и повторите действие.")};
    case ENOTDIR:
    case EEXIST:
        return {QStringLiteral("на месте папки рабочих данных программы стоит файл."), QStringLiteral("Файл"),
                IsOnNamedTemporaryPath(aPlace) ? NameAnotherTemporaryFolder()
                                               : QStringLiteral("Удалите или переименуйте этот файл и повторите действие.")};
    case ELOOP:
        return {QStringLiteral("символические ссылки на пути к папке рабочих данных программы ведут по кругу."),
                QStringLiteral("Папка рабочих данных"),
                IsOnNamedTemporaryPath(aPlace)
                    ? NameAnotherTemporaryFolder()
                    : QStringLiteral("Исправьте символические ссылки на пути к этой папке и повторите действие.")};
    case ENOENT:
        return {QStringLiteral("папки рабочих данных программы нет на диске."), QStringLiteral("Папка рабочих данных"),
                QStringLiteral("Создайте эту папку или задайте для временных файлов другую (переменная окружения TMPDIR) "
                               "и перезапустите программу.")};
    case ENAMETOOLONG:
        return {QStringLiteral("путь к папке рабочих данных программы слишком длинный."), QStringLiteral("Папка рабочих данных"),
                QStringLiteral("Задайте для временных файлов папку с более коротким путём (переменная окружения TMPDIR) "
                               "и перезапустите программу.")};
    case EFBIG:
        return {QStringLiteral("файл рабочих данных программы достиг наибольшего размера, который допускает диск."),
                QStringLiteral("Папка рабочих данных"),
                QStringLiteral("Задайте для временных файлов папку на другом диске (переменная окружения TMPDIR) и "
                               "перезапустите программу.")};
    // Any other code is told as the disk failing to read or write.
    default:
        return {QStringLiteral("диск не смог прочитать или записать рабочие данные программы."), QStringLiteral("Папка рабочих данных"),
                QStringLiteral("Проверьте диск, на котором лежит эта папка, и повторите действие.")};
    }
}

}  // namespace

// Returns the words for when the wait will be over; Failure and None both take the default.
QString WhenRefusalEnds(ProgramError::Shortage aCause) {
    switch (aCause) {
    case ProgramError::Shortage::Room: return QStringLiteral("на диске освободится место");
    case ProgramError::Shortage::Rights: return QStringLiteral("запись снова будет разрешена");
    case ProgramError::Shortage::Resources: return mSystemShortage::WhenItEnds();
    default: return QStringLiteral("диск ответит");
    }
}

// Worked: ENOSPC gives Room, EROFS gives Rights, ENOENT gives Failure. Any other code gives
// Resources when mSystemShortage::Is accepts it, otherwise None, meaning it is not a working-data
// shortage.
ProgramError::Shortage ShortageOfErrno(int aErrno) {
    switch (aErrno) {
    case ENOSPC:
    case EDQUOT: return ProgramError::Shortage::Room;
    case EACCES:
    case EPERM:
    case EROFS: return ProgramError::Shortage::Rights;
    // What a disk, its file system or a path on it answers.
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EREMOTEIO:
    case ESTALE:
    case EUCLEAN:
    case EFBIG:
    case ENAMETOOLONG:
    case ELOOP:
    case ENOTDIR:
    case EISDIR:
    case EEXIST:
    case ENOENT: return ProgramError::Shortage::Failure;
    default: return mSystemShortage::Is(aErrno) ? ProgramError::Shortage::Resources : ProgramError::Shortage::None;
    }
}

QString ReasonAndPlaceLines(int aErrno, const QString& aPlace, const QString& aFolder) {
    // Trailing separators are trimmed, but a one-character root is kept.
    QString folder = QDir::toNativeSeparators(aFolder);
    while (folder.size() > 1 && folder.endsWith(QDir::separator())) folder.chop(1);
    // The system's own words, as it said them at the call that failed.
    const QString reason = mApiErrors::SystemErrorText(aErrno);
    // With no text from the system, the reason line is left out and the text starts with the place
    // line.
    QString text = reason.isEmpty() ? QString() : QStringLiteral("\r\nПричина: ") + reason + QLatin1Char('.');
    // The folder on a line of its own: a long path is not broken in the middle of the sentence.
    return text + QStringLiteral("\r\n") + aPlace + QStringLiteral(": \"") + folder + QStringLiteral("\"\r\n");
}

QString NotDoneHead(const QString& aOperation) {
    return aOperation.isEmpty() ? QStringLiteral("Действие не выполнено: ")
                                : QStringLiteral("Действие \"") + aOperation + QStringLiteral("\" не выполнено: ");
}

QString ShortageText(const ProgramError& e, const QString& operation) {
    // The words are chosen by cause(), while the reason line uses systemError(); the two codes are
    // read separately.
    const RefusalWords words = WordsFor(e.shortage(), e.cause(), e.shortageFolder());
    QString text =
        NotDoneHead(operation) + words.what + ReasonAndPlaceLines(e.systemError(), words.place, e.shortageFolder());
    // With no outcome recorded, the text says the table was not changed.
    text += (e.outcome().isEmpty() ? QStringLiteral("Таблица не изменена.") : e.outcome()) + QStringLiteral("\r\n");
    return text + words.remedy;
}

QString ProgramName() { return QStringLiteral("Velmora"); }

QString BuildTraceDescription(const QString& module, const QString& procedure, int statement,
                              const QString& extra, const QString& source, const QString& oldDescription) {
    // Worked: module "mxUtils", procedure "CreateIssInfoFile", statement 110, no extra or source,
    // and old text "Overflow" give the frame "[<program>::mxUtils.CreateIssInfoFile (110)]", a
    // line end, then "Overflow". Each outer re-raise puts its frame in front, so the outermost
    // frame ends up first.
    QString frame = QStringLiteral("[") + ProgramName();
    frame += module.isEmpty() ? QStringLiteral("::?") : QStringLiteral("::") + module;
    if (!procedure.isEmpty()) frame += QLatin1Char('.') + procedure;
    if (statement != 0) frame += QStringLiteral(" (") + QString::number(statement) + QLatin1Char(')');
    frame += QLatin1Char(']');
    if (!extra.isEmpty()) frame += QStringLiteral(" {") + extra + QLatin1Char('}');
    if (!source.isEmpty()) frame += QStringLiteral("\r\n[") + source + QLatin1Char(']');
    // When the old text already begins with a line end, no second one is added.
    const bool startsWithLineEnd =
        !oldDescription.isEmpty() && (oldDescription.front() == QLatin1Char('\r') || oldDescription.front() == QLatin1Char('\n'));
    if (!startsWithLineEnd) frame += QStringLiteral("\r\n");
    return frame + oldDescription;
}

ProgramError CurrentError() {
    try {
        // Rethrows the exception being handled, so this must be called from inside a catch block;
        // with no active exception, the language terminates the program.
        throw;
    } catch (const ProgramError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return ProgramError(kOutOfMemory, QString(), QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        return ProgramError(kInternalError, QString(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return ProgramError(kInternalError, QString(), QStringLiteral("Unknown error"));
    }
}

void ReRaiseWithTrace(const QString& module, const QString& procedure, int statement, const QString& extra) {
    ProgramError e = CurrentError();
    // Raised where no operation was named (a reader thread): the one running here.
    if ((e.shortage() != ProgramError::Shortage::None || !e.damagedFile().isEmpty()) && e.operation().isEmpty())
        e.setOperation(CurrentOperation());
    // The source becomes a line inside the new frame and is then cleared, so outer frames do not
    // repeat it.
    throw e.retraced(QString(),
                     BuildTraceDescription(module, procedure, statement, extra, e.source(), e.description()));
}

void ReportError(const QString& module, const QString& procedure, int statement, const QString& extra) {
    try {
        ProgramError e = CurrentError();
        // The noted outcome is taken, and so cleared, even when the error already has an outcome
        // of its own, which then wins.
        const QString noted = TakeNotedOutcome();
        if (e.outcome().isEmpty() && !noted.isEmpty()) e.setOutcome(noted);
        // What the window shows behind the box, when the failure did not say it already.
        const bool workingData = e.shortage() != ProgramError::Shortage::None || !e.damagedFile().isEmpty();
        // The callback is asked only for working-data failures, and only when one is installed.
        const QString shown = workingData && g_shownTableOutcome ? g_shownTableOutcome() : QString();
        // The shown-table text is not added when the outcome already contains it.
        if (!shown.isEmpty() && !e.outcome().contains(shown))
            e.setOutcome(e.outcome().isEmpty() ? shown : e.outcome() + QStringLiteral("\r\n") + shown);
        QString text = BuildTraceDescription(module, procedure, statement, extra, e.source(), e.description());
        if (!e.outcome().isEmpty()) text += QStringLiteral("\r\n\r\n") + e.outcome();
        UiService& ui = UiService::instance();
        // The cursor and splash are cleared first, so the box can be seen and used.
        ui.restoreDefaultCursor();
        ui.closeSplash();
        const QString operation = e.operation().isEmpty() ? CurrentOperation() : e.operation();
        const QString title = operation.isEmpty() ? mxGlobals::kProgramName : operation;
        // Order of choice: the user's own message, then a shortage text, then a damaged file told
        // by its teller, and otherwise the program error dialog with the full trace.
        if (!e.userText().isEmpty()) {
            ui.messageBox(MsgIcon::Warning, e.userTitle(), e.userText(), MsgButtons::Ok);
        } else if (e.shortage() != ProgramError::Shortage::None) {
            // Not a fault of the program: the user frees room or grants rights and tries again.
            ui.messageBox(MsgIcon::Warning, title, ShortageText(e, operation), MsgButtons::Ok);
        } else if (!e.damagedFile().isEmpty() && e.damageTeller()) {
            // A damaged working file is no fault of the program either: told in the words of whoever
            // knows the table (mWorkingDamage), whichever command met it.
            ui.messageBox(MsgIcon::Warning, title, e.damageTeller()(e), MsgButtons::Ok);
        } else {
            ui.showProgramError(text, e.source(), e.number());
        }
    } catch (...) {
        // Reporting never fails.
    }
}

}  // namespace mErrorHandling
