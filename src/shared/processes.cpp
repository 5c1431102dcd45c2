/*
 * Starts other programs with an argument list, finds the running program's own file, and hands
 * files, folders and web addresses to the desktop. RunProcess either waits in a loop that lets
 * repaints run, or leaves a detached start to ProgramStarter. Both paths set up the QProcess
 * through Prepare. When a start fails, both rebuild the system's error code through
 * StartFailureCode. ProgramStarter and DesktopOpener can be replaced through install; their
 * pointers live in file-level globals, with a built-in fallback when none is installed. The
 * mZvShellAndWeb functions turn their input into a URL, and OpenOrSay warns the user when the
 * opener declines.
 */
#include "shared/processes.h"

#include "shared/common_calc.h"
#include "shared/file_look.h"
#include "shared/files.h"
#include "shared/program_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace mProcesses {

namespace {

// The system's code for a start that failed (QProcess does not pass it on).
int32_t StartFailureCode(const QString& program, const QString& workingFolder) {
    // The working folder is checked first: if it is missing, the start fails even when the program
    // itself exists.
    if (!workingFolder.isEmpty()) {
        const fileLook::Look folder = fileLook::Through(workingFolder);
        if (folder.IsRefused()) return folder.error;
        // Something that exists but is not a folder is reported as not found.
        if (!folder.IsFolder()) return ENOENT;
    }
    const QString resolved =
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const fileLook::Look look = fileLook::Through(resolved);
    if (look.IsRefused()) return look.error;
    if (look.IsAbsent()) return ENOENT;
    // A folder or other non-regular file in the program's place cannot be executed.
    if (!look.IsFile()) return EACCES;
    // access with X_OK checks the execute right; its errno is the answer when the right is
    // missing.
    if (::access(QFile::encodeName(resolved).constData(), X_OK) != 0) return errno;
    // The file exists and may be executed, yet the start failed: it is reported as not an
    // executable format.
    return ENOEXEC;
}

void Prepare(QProcess& process, const QString& program, const QStringList& arguments, const QString& workingFolder) {
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    // Standard input comes from the null device, so the child never waits for input from this
    // process.
    process.setStandardInputFile(QProcess::nullDevice());
}

}  // namespace

int32_t RunProcess(const QString& program, const QStringList& arguments, const QString& workingFolder, bool wait,
                   int32_t flags) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // An empty program name is reported as "not found".
    if (program.isEmpty()) RaiseApiError(ENOENT);
    VM_STEP(110);
    // Without waiting, the start goes to the installed starter, and the result is the process id.
    if (!wait) return ProgramStarter::instance().startDetached(program, arguments, workingFolder);
    VM_STEP(120);
    QProcess process;
    Prepare(process, program, arguments, workingFolder);
    // The child's output goes straight to this process's own output streams, so nothing needs to
    // be read here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // -1 waits for the start without a time limit.
    if (!process.waitForStarted(-1)) RaiseApiError(StartFailureCode(program, workingFolder));
    VM_STEP(130);
    // Let the window repaint every half second; user input waits until the program ends.
    while (!process.waitForFinished(500)) {
        // waitForFinished also returns false when the process is not running, so without this
        // check the loop would not end.
        if (process.state() == QProcess::NotRunning) break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    VM_STEP(140);
    // The exit code means something only after a normal exit; a crash gives -1.
    return process.exitStatus() == QProcess::NormalExit ? int32_t(process.exitCode()) : -1;
    VM_PROC_END("mProcesses", "RunProcess")
}

QString GetModuleFileName() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Without an application object, the path comes from the /proc/self/exe link instead.
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                      : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (path.isEmpty()) RaiseApiError(ENOENT);
    return path;
    VM_PROC_END("mProcesses", "GetModuleFileName")
}

QString GetModulePathName() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = GetModuleFileName();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Worked: "/opt/app/bin/prog" gives "/opt/app/bin"; a path without a slash comes back whole.
    return slash < 0 ? path : path.left(slash);
    VM_PROC_END("mProcesses", "GetModulePathName")
}

void RaiseApiError(int32_t code) {
    // Raise throws, so for code 0 the second Raise is never reached.
    if (code == 0) mErrorHandling::Raise(1001, QString(), QStringLiteral("Unknown API error."));
    mErrorHandling::Raise(code, QString(), mApiErrors::GetApiErrorText(code));
}

}  // namespace mProcesses

ProgramStarter::~ProgramStarter() = default;

int32_t ProgramStarter::startDetached(const QString& program, const QStringList& arguments,
                                      const QString& workingFolder) {
    QProcess process;
    mProcesses::Prepare(process, program, arguments, workingFolder);
    qint64 pid = 0;
    // A detached child is not tied to this process's lifetime; its id comes back through pid.
    if (!process.startDetached(&pid))
        mProcesses::RaiseApiError(mProcesses::StartFailureCode(program, workingFolder));
    return int32_t(pid);
}

namespace {
// Null means the built-in starter or opener is used. The installed objects belong to whoever
// installed them.
ProgramStarter* g_starter = nullptr;
DesktopOpener* g_opener = nullptr;

class NoDesktop : public DesktopOpener {
public:
    // Logs the address and declines, so OpenOrSay goes on to warn the user.
    bool openUrl(const QUrl& url) override {
        qWarning("No desktop to open %s", qUtf8Printable(url.toString()));
        return false;
    }
};
}  // namespace

ProgramStarter& ProgramStarter::instance() {
    // A function-local static: created on first use and kept until the program exits.
    static ProgramStarter system;
    return g_starter ? *g_starter : system;
}

void ProgramStarter::install(ProgramStarter* starter) { g_starter = starter; }

DesktopOpener::~DesktopOpener() = default;

DesktopOpener& DesktopOpener::instance() {
    static NoDesktop none;
    return g_opener ? *g_opener : none;
}

void DesktopOpener::install(DesktopOpener* opener) { g_opener = opener; }

namespace mZvShellAndWeb {

namespace {
const QString kFileFailure = QStringLiteral("Не удалось открыть файл \"%1\": не найдена программа, которая его открывает.");
const QString kAddressFailure =
    QStringLiteral("Не удалось открыть адрес \"%1\": не найдена программа для просмотра веб-страниц.");

// A document the desktop cannot open is never passed over in silence: the user is told which one.
void OpenOrSay(const QUrl& url, const QString& failure) {
    if (DesktopOpener::instance().openUrl(url)) return;
    // Local files are named with the system's separators, other addresses as given.
    const QString name = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    mZvCommonCalc::ShowWarning(failure.arg(name), QStringLiteral("Ошибка"));
}

// A web address stays an address; anything else is a file, relative to the folder when given.
QUrl UrlOf(const QString& file, const QString& folder) {
    const QUrl url(file, QUrl::StrictMode);
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                         QStringLiteral("file")};
    // Only these schemes count as addresses; any other text is treated as a file path, even when
    // it parses as a URL.
    if (url.isValid() && kSchemes.contains(url.scheme(), Qt::CaseInsensitive)) return url;
    const QString path = folder.isEmpty() ? file : QDir(folder).absoluteFilePath(file);
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}
}  // namespace

void ExecuteByShell(const QString& verb, const QString& file, const QString& parameters, const QString& folder,
                    int32_t showCommand) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // An empty file name opens nothing and warns about nothing.
    if (file.isEmpty()) return;
    const QUrl url = UrlOf(file, folder);
    // The warning is picked by what the input turned into, so a file that cannot be opened is
    // named as a file.
    OpenOrSay(url, url.isLocalFile() ? kFileFailure : kAddressFailure);
    VM_PROC_END("mZvShellAndWeb", "ExecuteByShell")
}

void OpenWebPage(const QString& address) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (address.isEmpty()) return;
    // The address is parsed in Qt's default tolerant mode and opened as given, with no fallback to
    // a file.
    OpenOrSay(QUrl(address), kAddressFailure);
    VM_PROC_END("mZvShellAndWeb", "OpenWebPage")
}

void OpenFolderWindow(const QString& folder) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (folder.isEmpty()) return;
    OpenOrSay(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()),
              QStringLiteral("Не удалось открыть папку \"%1\": не найдена программа для просмотра папок."));
    VM_PROC_END("mZvShellAndWeb", "OpenFolderWindow")
}

void OpenFolderWindowOrTell(const QString& folder, const QString& aCaption) {
    // The folder is looked at first, so a missing or refused folder gets its own message rather
    // than the one about a missing program.
    const fileLook::Look look = fileLook::Through(folder);
    if (look.IsFolder()) {
        OpenFolderWindow(folder);
    } else if (look.IsRefused()) {
        mZvCommonCalc::ShowWarning(
            QStringLiteral("Не удалось открыть папку ") + folder + QStringLiteral(": система не дала к ней доступа.") +
                mErrorHandling::ReasonAndPlaceLines(look.error, QStringLiteral("Папка"), fileLook::NearestFolder(folder)) +
                QStringLiteral("Разрешите доступ к этой папке (или попросите об этом администратора) и повторите действие."),
            aCaption);
    } else {
        mZvCommonCalc::ShowWarning(QStringLiteral("Папка ") + folder + QStringLiteral(" не найдена."), aCaption);
    }
}

}  // namespace mZvShellAndWeb
