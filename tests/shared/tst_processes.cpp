/*
 * Tests of the process helpers: running a program with or without waiting, the errors raised when
 * it cannot start, the program's own folder, and opening folders, documents and web addresses
 * through a replaceable desktop opener. RecordingOpener is installed with DesktopOpener::install,
 * so the shell calls record URLs instead of reaching a desktop. Each test installs nullptr again
 * before its checks. The failure test reads the message boxes collected by testsupport::Ui() after
 * clearing them.
 */
#include "shared/files.h"
#include "shared/mx_globals.h"
#include "shared/processes.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>

using namespace mProcesses;

namespace {
// Keeps each URL it is asked to open, in call order. When refuse is set, it reports failure for
// each one, so both the success and the failure paths can be checked without a desktop.
struct RecordingOpener : DesktopOpener {
    QList<QUrl> opened;
    bool refuse = false;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return !refuse;
    }
};
}  // namespace

class TestProcesses : public QObject {
    Q_OBJECT
private slots:
    // When waiting, RunProcess returns the child's exit code, up to 255, also for a child that
    // sleeps first. A child killed by a signal has no exit code and gives -1.
    void exitCodeWhenWaiting_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("expected");
        QTest::newRow("success") << "exit 0" << 0;
        QTest::newRow("failure") << "exit 3" << 3;
        QTest::newRow("large code") << "exit 255" << 255;
        QTest::newRow("slower than one step") << "sleep 0.7; exit 9" << 9;
        QTest::newRow("killed") << "kill -9 $$" << -1;
    }
    void exitCodeWhenWaiting() {
        QFETCH(QString, script);
        QTEST(RunProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, QString(), true), "expected");
    }

    void argumentsReachTheProgramUnchanged() {
        // Blanks, quotes and shell characters are plain argument text.
        QTemporaryDir dir;
        const QString arg = QStringLiteral("a \"b\" $(echo c); d");
        // The script is the -c text, "sh" fills $0 and arg becomes $1, so the shell never parses
        // arg itself. printf writes it to out.txt in the working folder passed as the third
        // argument.
        const int rc = RunProcess(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"), QStringLiteral("printf %s \"$1\" > out.txt"), QStringLiteral("sh"), arg},
                                  dir.path(), true);
        QCOMPARE(rc, 0);
        QFile out(dir.filePath(QStringLiteral("out.txt")));  // written in the working folder
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(out.readAll()), arg);
    }

    void withoutWaitGivesProcessId() {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("pid"));
        // Without waiting, the return value is the child's process id. The shell writes its own $$
        // to the marker file named by $0. QTRY_VERIFY polls until the file has content, and only
        // then is the id compared.
        const int pid = RunProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\""), marker},
                                   QString(), false);
        QVERIFY(pid > 0);
        QTRY_VERIFY(QFile(marker).size() > 0);
        QFile f(marker);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed().toInt(), pid);
    }

    void missingProgramRaisesSystemCode_data() {
        QTest::addColumn<bool>("wait");
        QTest::newRow("waiting") << true;
        QTest::newRow("not waiting") << false;
    }
    // A program that is not found raises ProgramError with ENOENT as its number. The description
    // starts with a bracketed trace whose number differs between the waiting and the non-waiting
    // path, then gives the system text for that code.
    void missingProgramRaisesSystemCode() {
        QFETCH(bool, wait);
        try {
            RunProcess(QStringLiteral("/nonexistent/program"), {}, QString(), wait);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), ENOENT);
            QCOMPARE(e.description(), QStringLiteral("[Velmora::mProcesses.RunProcess (%1)]\r\n").arg(wait ? 120 : 110) +
                                          mApiErrors::GetApiErrorText(ENOENT));
        }
    }

    // An existing file without execute permission fails to start with EACCES. The call is made
    // twice: once to see that it throws, and once to read the error's number.
    void notExecutableRaisesAccessDenied() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plain"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY_THROWS_EXCEPTION(ProgramError, RunProcess(file, {}, QString(), true));
        try {
            RunProcess(file, {}, QString(), true);
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), EACCES);
        }
    }

    // Code 0 becomes number 1001 with a fixed English text. A real errno keeps its number and gets
    // the system's text for it.
    void raiseApiError() {
        try {
            RaiseApiError(0);
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 1001);
            QCOMPARE(e.description(), QStringLiteral("Unknown API error."));
        }
        try {
            RaiseApiError(ENOENT);
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), ENOENT);
            QCOMPARE(e.description(), mApiErrors::SystemErrorText(ENOENT));
        }
    }

    // The module folder equals the application folder with no trailing slash, and the module file
    // lies under it.
    void programFolder() {
        QCOMPARE(GetModulePathName(), QCoreApplication::applicationDirPath());
        QVERIFY(!GetModulePathName().endsWith(QLatin1Char('/')));
        QVERIFY(GetModuleFileName().startsWith(GetModulePathName() + QLatin1Char('/')));
    }

    // The program itself: "velmora -issinfo" writes the version file into its current folder and ends.
    void programWritesIssInfo() {
        // The binary's folder comes from a build-time macro, and the test is skipped when that
        // binary is absent. Run with -issinfo in a temporary folder, it must exit with 0 and leave
        // the same version file content that CreateIssInfoFile writes.
        const QString program = QStringLiteral(VELMORA_BIN_DIR "/velmora");
        if (!QFile::exists(program)) QSKIP("the program is not built");
        QTemporaryDir dir;
        QCOMPARE(RunProcess(program, {QStringLiteral("-issinfo")}, dir.path(), true), 0);
        QFile f(dir.filePath(QStringLiteral("Velmora_VersionInfo.iss")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), "#define MyAppVersion \"" + mxGlobals::GetVersion().toLatin1() + "\"\r\n\r\n");
    }

    // Folders and documents become local-file URLs, a document's name being joined to the folder
    // passed to ExecuteByShell. A colon in a file name still gives a local-file URL rather than a
    // scheme. A web address passes through as it is. Only four URLs are expected, in call order.
    void shellOpensThroughTheDesktop() {
        RecordingOpener opener;
        DesktopOpener::install(&opener);
        mZvShellAndWeb::OpenFolderWindow(QStringLiteral("/tmp/export folder"));
        mZvShellAndWeb::OpenWebPage(QStringLiteral("https://example.org/download/x.zip"));
        mZvShellAndWeb::ExecuteByShell(QStringLiteral("open"), QStringLiteral("a.xml"), QString(),
                                       QStringLiteral("/srv/out"), mZvShellAndWeb::SW_SHOWNORMAL);
        mZvShellAndWeb::ExecuteByShell(QStringLiteral("open"), QStringLiteral("odd:name.xml"), QString(),
                                       QStringLiteral("/srv/out"), mZvShellAndWeb::SW_SHOWNORMAL);
        mZvShellAndWeb::OpenWebPage(QString());  // an empty address opens nothing
        DesktopOpener::install(nullptr);
        QCOMPARE(opener.opened,
                 QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/tmp/export folder")),
                              QUrl(QStringLiteral("https://example.org/download/x.zip")),
                              QUrl::fromLocalFile(QStringLiteral("/srv/out/a.xml")),
                              QUrl::fromLocalFile(QStringLiteral("/srv/out/odd:name.xml"))}));
    }

    // A desktop without a program for the document: a warning names what could not be opened.
    void shellFailureIsTold() {
        // With every open refused, each call shows one error box, and its title and text are
        // joined here. The text names the kind of target and quotes the folder, the document's
        // full path or the address.
        RecordingOpener opener;
        opener.refuse = true;
        DesktopOpener::install(&opener);
        // Boxes left by earlier tests are dropped, so only the three from these calls are
        // compared.
        testsupport::Ui().shown.clear();
        mZvShellAndWeb::OpenFolderWindow(QStringLiteral("/tmp/export folder"));
        mZvShellAndWeb::ExecuteByShell(QStringLiteral("open"), QStringLiteral("a.xml"), QString(),
                                       QStringLiteral("/srv/out"), mZvShellAndWeb::SW_SHOWNORMAL);
        mZvShellAndWeb::OpenWebPage(QStringLiteral("https://example.org/download/x.zip"));
        DesktopOpener::install(nullptr);
        QStringList told;
        for (const auto& box : testsupport::Ui().shown) told << box.title + ": " + box.text;
        QCOMPARE(told, (QStringList{
                           "Ошибка: Не удалось открыть папку \"/tmp/export folder\": не найдена программа для "
                           "просмотра папок.",
                           "Ошибка: Не удалось открыть файл \"/srv/out/a.xml\": не найдена программа, которая его "
                           "открывает.",
                           "Ошибка: Не удалось открыть адрес \"https://example.org/download/x.zip\": не найдена "
                           "программа для просмотра веб-страниц."}));
    }
};

VELMORA_TEST_MAIN(TestProcesses)
#include "tst_processes.moc"
