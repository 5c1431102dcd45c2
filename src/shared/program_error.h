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
#include <QString>
#include <exception>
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

private:
    int m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
    QString m_userTitle;
    QString m_userText;
};

namespace mErrorHandling {

// Raises a new program error (the program's own "Err.Raise").
[[noreturn]] void Raise(int number, const QString& source, const QString& description);
// Raises a failure the user can mend: reported as aText in a warning box titled aTitle, no trace.
[[noreturn]] void RaiseForUser(int number, const QString& source, const QString& title, const QString& text);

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
