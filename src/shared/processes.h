#pragma once
// Starting other programs, the program's own file, and handing documents, folders and web
// addresses to the desktop. Programs get an argument list: nothing passes through a shell.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>

namespace mProcesses {

// Starts the program with its arguments (its own name not among them) in workingFolder (empty:
// ours). With wait the user interface keeps running (user input held back) until it ends and
// the result is its exit code (-1 when it crashed); without wait the result is its process id.
// A program that cannot start raises the system's error code with the system's text. Flags
// (window show commands) are accepted for the callers' sake; the window manager places windows.
int32_t RunProcess(const QString& program, const QStringList& arguments, const QString& workingFolder, bool wait,
                   int32_t flags = 0);
// Full path of the running program.
QString GetModuleFileName();
// The program folder, without a trailing "/".
QString GetModulePathName();
// Raises the code (1001 "Unknown API error." for 0) with the system's text.
[[noreturn]] void RaiseApiError(int32_t code);

}  // namespace mProcesses

// How programs are started without waiting (RunProcess with wait false); tests install a
// recording one. The system's starts the program detached.
class ProgramStarter {
public:
    virtual ~ProgramStarter();
    // The started program's process id; raises when it cannot start.
    virtual int32_t startDetached(const QString& program, const QStringList& arguments,
                                  const QString& workingFolder);

    static ProgramStarter& instance();
    // Ownership stays with the caller; nullptr goes back to the system's.
    static void install(ProgramStarter* starter);
};

// How documents, folders and web pages reach the desktop; the widgets library installs the real
// one, tests a recording one. Without one nothing is opened.
class DesktopOpener {
public:
    virtual ~DesktopOpener();
    virtual bool openUrl(const QUrl& url) = 0;

    static DesktopOpener& instance();
    // Ownership stays with the caller; nullptr goes back to the one that opens nothing.
    static void install(DesktopOpener* opener);
};

namespace mZvShellAndWeb {

// Show commands as callers pass them.
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_SHOWMAXIMIZED = 3;

// Opens the file (or address) with the desktop's program for it; when the desktop has none, a warning
// names the file, folder or address. Only the verb "open" (or none) is known; parameters cannot be
// handed to the desktop.
void ExecuteByShell(const QString& verb, const QString& file, const QString& parameters, const QString& folder,
                    int32_t showCommand);
void OpenWebPage(const QString& address);
void OpenFolderWindow(const QString& folder);
// Opens the folder as OpenFolderWindow does, or tells under aCaption why not: "Папка <folder> не
// найдена." when nothing is there, the system's reason when it would not let the folder be looked at.
void OpenFolderWindowOrTell(const QString& folder, const QString& aCaption);

}  // namespace mZvShellAndWeb
