#pragma once
// The program error and the call-trace convention of every procedure.
//
// A procedure of substance looks like this:
//
//     void RawTable::Clear() {
//         VM_PROC_BEGIN
//         VM_STEP(100); ...
//         VM_STEP(110); ...
//         VM_PROC_END("RawTable", "Clear")
//     }
//
// VM_PROC_END passes any failure up with one frame line in front of the description;
// VM_PROC_REPORT (for entry points of user actions) shows it and returns normally.
//
// A failure the user can mend (a file without rights, a full disk) is raised with RaiseForUser: it
// passes up and gathers its trace like any other, but is shown as its own message in a warning box.
//
// The working data (the working databases and the files of this run's folder) refused by the disk
// (no room, no rights to write, or a failing disk: an I/O error, a file where a folder goes, a path
// too long) is marked as such where it fails (RaiseShortage; the database engine does it for the
// working databases). The reporter tells it in a plain warning under the name of the operation that
// ran (OperationScope): what was not done, why in the system's words, which folder, and what became
// of the table.
#include <QString>
#include <exception>
#include <functional>
#include <string>

class ProgramError : public std::exception {
public:
    ProgramError(int number, QString source, QString description);

    int number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // The message for the user and its box's title; empty for a fault of the program.
    const QString& userText() const { return m_userText; }
    const QString& userTitle() const { return m_userTitle; }
    void setUserMessage(const QString& title, const QString& text);

    // The disk refused the working data in shortageFolder(): no room, no rights to write, or the
    // disk failed the call (Failure: systemError() tells what it said); or the system ran out of
    // open files or memory for a call there (Resources: cause() tells which), which is no failure of
    // the disk nor of the program. operation() is the operation that ran when it failed (empty when
    // none was named).
    enum class Shortage { None, Room, Rights, Failure, Resources };
    Shortage shortage() const { return m_shortage; }
    const QString& shortageFolder() const { return m_shortageFolder; }
    const QString& operation() const { return m_operation; }
    void setShortage(Shortage kind, const QString& folder, const QString& operation);
    void setOperation(const QString& operation) { m_operation = operation; }
    // The system's error number behind a failed file call (errno), 0 when none is known.
    int systemError() const { return m_systemError; }
    void setSystemError(int aErrno) { m_systemError = aErrno; }
    // What failed, as the errno that names it: the system's, or one set for a failure that no
    // system call had (a path longer than the file layer takes), which gives no system reason.
    int cause() const { return m_cause != 0 ? m_cause : m_systemError; }
    void setCause(int aErrno) { m_cause = aErrno; }
    // Causes that no errno names, above every errno: another user's folder, symbolic link or file,
    // or a symbolic link of the user's own, stands where the program's own folder goes (the program
    // never uses it).
    enum : int { kOthersFolder = 1 << 16, kOthersLink, kOthersFile, kOwnLink };
    // The working file whose content SQLite found wrong (damaged; no system call failed), its path;
    // empty for any other failure. operation() names the operation it failed in.
    const QString& damagedFile() const { return m_damagedFile; }
    void setDamagedFile(const QString& aPath) { m_damagedFile = aPath; }
    // The file whose system call the disk refused (a database, its journal or log, a temporary file),
    // its path; empty when none is known.
    const QString& failedFile() const { return m_failedFile; }
    void setFailedFile(const QString& aPath) { m_failedFile = aPath; }
    // What the failed operation left of the table when that is more than "nothing changed".
    const QString& outcome() const { return m_outcome; }
    void setOutcome(const QString& text) { m_outcome = text; }
    // How the layer that holds the table tells a damaged working file (damagedFile()), given the
    // failure as reported (its outcome complete): what was not done, the file, what the table still
    // allows and what to do, in a plain warning. None: the failure is told by its trace and outcome
    // alone.
    using DamageTeller = std::function<QString(const ProgramError&)>;
    const DamageTeller& damageTeller() const { return m_damageTeller; }
    void setDamageTeller(DamageTeller aTeller) { m_damageTeller = std::move(aTeller); }

    // The same error with another source and description (a frame line more).
    ProgramError retraced(const QString& source, const QString& description) const;

private:
    int m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
    QString m_userTitle;
    QString m_userText;
    Shortage m_shortage = Shortage::None;
    QString m_shortageFolder;
    QString m_operation;
    QString m_outcome;
    QString m_damagedFile;
    QString m_failedFile;
    DamageTeller m_damageTeller;
    int m_systemError = 0;
    int m_cause = 0;
};

namespace mErrorHandling {

// Raises a new program error (the program's own "Err.Raise").
[[noreturn]] void Raise(int number, const QString& source, const QString& description);
// Raises a failure the user can mend: reported as aText in a warning box titled aTitle, no trace.
[[noreturn]] void RaiseForUser(int number, const QString& source, const QString& title, const QString& text);
// Raises a refusal of the working data by the disk in aFolder, during the current operation;
// aSystemError: errno of the call that failed, when known.
[[noreturn]] void RaiseShortage(int number, const QString& source, const QString& description,
                                ProgramError::Shortage kind, const QString& folder, int aSystemError = 0);

// While it lives, the operation the user started runs under this name (a command's caption, a
// follow-up's title); scopes nest, the innermost names the operation. Per thread.
class OperationScope {
public:
    explicit OperationScope(const QString& title);
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
};
// The innermost operation's name; empty outside any.
QString CurrentOperation();
// What a failed step left of the table when that is more than "nothing changed" and the failure
// is already on its way up (the step was undone while it unwound): the report of the failure says
// it instead of "Таблица не изменена.". Per thread; an outermost operation starts without one.
void NoteOutcome(const QString& aText);
QString TakeNotedOutcome();
// What the table the user sees is now, when that is more than "nothing changed" (its rows cannot be
// read): the window names it, and a refusal of the disk that says nothing of its own is told with it.
void SetShownTableOutcome(std::function<QString()> aOutcome);
// The warning that tells a refusal of the working data: aOperation's name (or none), what was not
// done and why (the system's own words), the folder, what became of the table, what to do. Every
// command's refusal is told through it.
QString ShortageText(const ProgramError& e, const QString& operation);
// The head of every text that tells a command not done: "Действие "<aOperation>" не выполнено: "
// ("Действие не выполнено: " when no operation is named).
QString NotDoneHead(const QString& aOperation);
// The lines every refusal of the disk shares: "Причина: <the system's words for aErrno>." (none when
// no system call failed) and "<aPlace>: "<aFolder>"", each on a line of its own, ending in a line end.
QString ReasonAndPlaceLines(int aErrno, const QString& aPlace, const QString& aFolder);
// What ends a refusal of the disk of kind aCause, to follow "когда" or "как только": "на диске
// освободится место", "запись снова будет разрешена", for open files or memory run out the words
// of mSystemShortage, or for a failing disk (and any other cause) "диск ответит". Every text that
// says when the refused data will be read or written again uses it.
QString WhenRefusalEnds(ProgramError::Shortage aCause);
// The kind of refusal a failed file call with errno aErrno is: Room, Rights, Failure (the disk, its
// file system or a path on it failed), Resources (open files or memory run out), or None for a cause
// that is neither.
ProgramError::Shortage ShortageOfErrno(int aErrno);

// The frame line pieces 1..9 put in front of oldDescription.
QString BuildTraceDescription(const QString& module, const QString& procedure, int statement,
                              const QString& extra, const QString& source, const QString& oldDescription);

// The current exception as a program error; other exceptions get a number of their own.
ProgramError CurrentError();

// Only from inside a catch block.
[[noreturn]] void ReRaiseWithTrace(const QString& module, const QString& procedure, int statement,
                                   const QString& extra = QString());
void ReportError(const QString& module, const QString& procedure, int statement,
                 const QString& extra = QString());

// The executable's name as frames show it.
QString ProgramName();

}  // namespace mErrorHandling

#define VM_PROC_BEGIN                                                                                         \
    int vmStatement_ = 0;                                                                                    \
    (void)vmStatement_;                                                                                      \
    try {
#define VM_STEP(n) (vmStatement_ = (n))
#define VM_PROC_END(module, procedure)                                                                        \
    }                                                                                                        \
    catch (...) {                                                                                            \
        ::mErrorHandling::ReRaiseWithTrace(module, procedure, vmStatement_);                                \
    }
#define VM_PROC_END_EXTRA(module, procedure, extra)                                                           \
    }                                                                                                        \
    catch (...) {                                                                                            \
        ::mErrorHandling::ReRaiseWithTrace(module, procedure, vmStatement_, extra);                         \
    }
#define VM_PROC_REPORT(module, procedure)                                                                     \
    }                                                                                                        \
    catch (...) {                                                                                            \
        ::mErrorHandling::ReportError(module, procedure, vmStatement_);                                     \
    }
