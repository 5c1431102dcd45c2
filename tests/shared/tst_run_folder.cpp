// This run's own scratch folder, and the start's removal of what ended runs left behind.
#include "shared/files.h"
#include "shared/run_folder.h"
#include "shared/termination_signals.h"
#include "as_ordinary_user.h"
#include "file_bits.h"
#include "held_lock.h"
#include "test_sandbox.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Plant(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("taxpayer's rows");
}

// A process that has ended: its number is free.
qint64 EndedPid() {
    QProcess p;
    p.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    if (!p.waitForStarted()) return 0;
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace

class TestRunFolder : public QObject {
    Q_OBJECT

private slots:
    void ownFolderIsPrivate() {
        const QString path = mxRunFolder::Path();
        QCOMPARE(path, mZvFilesOld::GetTempPath() + QStringLiteral("run-%1/").arg(::getpid()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        Plant(path + QStringLiteral("Velmora.tmp.mdb"));
        mxRunFolder::RemoveOwnFolder();
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(mxRunFolder::Path(), path); // made again on demand
        QVERIFY(QFileInfo(path).isDir());
    }

    // A mask that takes the owner's own bits (0277) would leave the folder unwritable to this run:
    // its lock, and then the working data, could not be made.
    void ownFolderIsPrivateWhateverTheMask() {
        QVERIFY(testsupport::AsOrdinaryUser([] {
            mxRunFolder::RemoveOwnFolder();
            const testsupport::ScopedMask mask(0277);
            const QString path = mxRunFolder::Path();
            QVERIFY2(!path.isEmpty(), qPrintable(mxRunFolder::WhyNotMade().path));
            QCOMPARE(testsupport::FileBits(path), 0700);
            QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));
        }));
    }

    void leftoversOfEndedRuns() {
        const QString base = mZvFilesOld::GetTempPath();
        const qint64 ended = EndedPid();
        QVERIFY(ended > 0);
        // A killed run: its databases, their journals and its error workbook.
        const QString dead = base + QStringLiteral("run-%1").arg(ended);
        for (const char* name : {"Velmora.tmp.mdb", "Velmora.tmp.mdb-journal", "Velmora.tmp0.mdb",
                                 "Результаты проверки.xlsx", ".lock"})
            Plant(dead + QLatin1Char('/') + QString::fromUtf8(name));
        // A running one that holds its lock, and one whose process still runs.
        QProcess sleeper;
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(sleeper.waitForStarted());
        const QString alive = base + QStringLiteral("run-%1").arg(sleeper.processId());
        Plant(alive + QStringLiteral("/Velmora.tmp.mdb"));
        const QString locked = base + QStringLiteral("run-%1").arg(ended + 100000);
        Plant(locked + QStringLiteral("/.lock"));
        QProcess holder;
        holder.start(QStringLiteral("flock"),
                     {locked + QStringLiteral("/.lock"), QStringLiteral("sleep"), QStringLiteral("30")});
        const bool held = holder.waitForStarted();
        const auto taken = [&] { return testsupport::LockHeldElsewhere(locked + QStringLiteral("/.lock")); };
        if (held) QVERIFY2(testsupport::WaitFor(taken), "the holder never took the lock");
        // What earlier versions kept directly in the private folder, and a file of the user's.
        for (const char* name : {"Velmora.tmp.mdb", "Velmora.tmp.mdb-journal", "Velmora.tmp0.mdb-journal",
                                 "Результаты проверки.xlsx", ".Результаты проверки.xlsx.aB3dE9", "notes.txt"})
            Plant(base + QString::fromUtf8(name));
        const QString own = mxRunFolder::Path();
        Plant(own + QStringLiteral("Velmora.tmp.mdb"));

        mxRunFolder::RemoveLeftoversOfEndedRuns();

        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(alive + QStringLiteral("/Velmora.tmp.mdb")));
        if (held) QVERIFY(QFileInfo::exists(locked + QStringLiteral("/.lock")));
        QVERIFY(QFileInfo::exists(own + QStringLiteral("Velmora.tmp.mdb")));
        QStringList left = QDir(base).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("Velmora_Mutex.lock"));
        QCOMPARE(left, QStringList{"notes.txt"});
        sleeper.kill();
        holder.kill();
        sleeper.waitForFinished();
        holder.waitForFinished();
        QDir(alive).removeRecursively();
        QDir(locked).removeRecursively();
    }

    // The end of a run takes its folder with the taxpayer's data: a plain end, and a SIGTERM (a
    // logout, "kill"), which the program turns into a plain end.
    void endOfRunTakesItsFolder_data() {
        QTest::addColumn<bool>("terminated");
        QTest::newRow("plain end") << false;
        QTest::newRow("SIGTERM") << true;
    }
    void endOfRunTakesItsFolder() {
        QFETCH(bool, terminated);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_RUN_CHILD"),
                   terminated ? QStringLiteral("wait") : QStringLiteral("end"));
        env.insert(QStringLiteral("VELMORA_RUN_TMPDIR"), qEnvironmentVariable("TMPDIR"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRun")});
        QVERIFY(child.waitForStarted());
        const QString folder = mZvFilesOld::GetTempPath() + QStringLiteral("run-%1").arg(child.processId());
        if (terminated) {
            const QString workbook = folder + QStringLiteral("/Результаты проверки.xlsx");
            QVERIFY2(testsupport::WaitFor([&] { return QFileInfo::exists(workbook); }),
                     "the child never put its workbook in its folder");
            QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
        }
        QVERIFY2(testsupport::WaitFor([&] { return child.state() == QProcess::NotRunning; }),
                 "the child never ended");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    }

    // The child of the test above: puts the error workbook in its folder, then ends at once or
    // waits for SIGTERM.
    void childRun() {
        const QString mode = qEnvironmentVariable("VELMORA_RUN_CHILD");
        if (mode.isEmpty()) QSKIP("runs only as the child of endOfRunTakesItsFolder");
        qputenv("TMPDIR", qgetenv("VELMORA_RUN_TMPDIR")); // the parent's private folder
        TerminationSignals termination;
        connect(&termination, &TerminationSignals::requested, qApp, [] { QCoreApplication::exit(0); });
        Plant(mxRunFolder::Path() + QStringLiteral("Результаты проверки.xlsx"));
        if (mode == QLatin1String("wait")) QCOMPARE(QCoreApplication::exec(), 0);
    }
};

VELMORA_TEST_MAIN(TestRunFolder)
#include "tst_run_folder.moc"
