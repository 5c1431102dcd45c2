/*
 * Drives the single-instance guard end to end. Copies of a helper program run as child processes,
 * and each prints "running" once it holds the lock. A later copy exits with code 3 and makes the
 * first copy print "activated restored". Other tests drive the guard in-process, holding the lock
 * with QLockFile or a SingleInstanceMutexKeeper, talking to its local socket and checking the
 * message boxes recorded by Ui(). The rights and broken-disk cases run in sandbox temp folders
 * passed through TMPDIR, some inside AsOrdinaryUser so that permission bits bind.
 */
#include "shared/files.h"
#include "shared/registry_tools.h"
#include "shared/settings_file.h"
#include "shared/ui/single_instance_guard.h"
#include "as_ordinary_user.h"
#include "file_bits.h"
#include "refused_calls.h"
#include "temp_folder_disk.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>

#include <cerrno>
#include <memory>

#include <unistd.h>

using testsupport::Ui;

namespace {

// One copy of the helper program, which runs the guard as the program does; with aTempFolder, with
// that temporary folder.
std::unique_ptr<QProcess> StartCopy(const QString& aTempFolder = QString()) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/single_instance_helper"));
    // An empty folder keeps the inherited environment, so the copy uses the same TMPDIR as the
    // test process, and with it the same lock and socket.
    if (!aTempFolder.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), aTempFolder);
        p->setProcessEnvironment(env);
    }
    p->start();
    return p;
}

// Waits for one whole line of the copy's output, spending at most timeoutMs in all across several
// reads. On timeout it returns whatever partial text is buffered, trimmed, or an empty array, so
// the comparison that follows fails instead of hanging.
QByteArray NextLine(QProcess& p, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!p.canReadLine() && !deadline.hasExpired()) p.waitForReadyRead(int(deadline.remainingTime()));
    return p.readLine().trimmed();
}

// Closing the copy's input is the graceful end, after which the tests expect exit code 0. A kill
// gives the copy no chance to clean up, so it leaves behind whatever it held, as a crashed copy
// would.
void EndCopy(QProcess& p, bool gracefully) {
    if (gracefully)
        p.closeWriteChannel();
    else
        p.kill();
    // A failing QVERIFY here returns only from this helper, not from the test that called it.
    QVERIFY(p.waitForFinished(10000));
}

// A later copy ends at once, without a message, after the first copy came forward.
void HandsOver(QProcess& aFirst, const QString& aTempFolder) {
    auto later = StartCopy(aTempFolder);
    QVERIFY(later->waitForFinished(10000));
    // Exit code 3 is what the tests expect from a copy that found the first one and handed over to
    // it.
    QCOMPARE(later->exitCode(), 3);
    QCOMPARE(later->readAllStandardOutput(), QByteArray());
    QCOMPARE(NextLine(aFirst), QByteArray("activated restored"));
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    // Each test counts only the message boxes it causes itself, so the record starts empty.
    void init() { Ui().shown.clear(); }

    void lockAndSocketArePrivateToTheUser() {
        const QFileInfo folder(mxSingleInstanceCheck::GuardFolder());
        QVERIFY(folder.isDir());
        // No group or other bit may be set on the guard folder; the owner's own bits are not
        // checked.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(QFileInfo(mxSingleInstanceCheck::SocketPath()).path(), folder.filePath());
        QCOMPARE(QFileInfo(mxSingleInstanceCheck::LockFilePath()).path(), folder.filePath());
    }

    void secondCopyHandsOverAndEnds() {
        auto first = StartCopy();
        QCOMPARE(NextLine(*first), QByteArray("running"));
        auto second = StartCopy();
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 3);
        QCOMPARE(second->readAllStandardOutput(), QByteArray());  // no message: the first copy came forward
        QCOMPARE(NextLine(*first), QByteArray("activated restored"));
        // With its input closed, the first copy must quit with exit code 0.
        EndCopy(*first, true);
        QCOMPARE(first->exitCode(), 0);
    }

    void newCopyRunsAfterTheFirstEnds_data() {
        QTest::addColumn<bool>("gracefully");
        QTest::newRow("first copy quit") << true;
        QTest::newRow("first copy killed") << false;
    }
    void newCopyRunsAfterTheFirstEnds() {
        QFETCH(bool, gracefully);
        auto first = StartCopy();
        QCOMPARE(NextLine(*first), QByteArray("running"));
        // Whether it quit or was killed, the first copy must not keep the next copy from taking
        // the lock.
        EndCopy(*first, gracefully);
        auto next = StartCopy();
        QCOMPARE(NextLine(*next), QByteArray("running"));
        // ... and it is the one a later copy reaches.
        auto later = StartCopy();
        QVERIFY(later->waitForFinished(10000));
        QCOMPARE(later->exitCode(), 3);
        QCOMPARE(NextLine(*next), QByteArray("activated restored"));
        EndCopy(*next, true);
    }

    // Where the lock file cannot be written (a full or read-only disk under the temporary folder, no
    // private folder there: a file, or another user's folder or link, in its place), the first copy
    // runs all the same and stands by on its socket without a file: a later copy finds it, also one
    // started once the lock file can be written again.
    void copyWithoutLockFileStandsBy_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("full disk") << "full";
        QTest::newRow("read-only disk") << "read-only";
        QTest::newRow("a file in the private folder's place") << "planted";
        QTest::newRow("another user's folder in the private folder's place") << "others-folder";
        QTest::newRow("another user's link in the private folder's place") << "others-link";
    }
    void copyWithoutLockFileStandsBy() {
        QFETCH(QString, place);
        // Each row gets its own folder, for example tmp-full, so one row's leftovers cannot affect
        // another row.
        const QString temp = testsupport::SandboxDir() + QStringLiteral("/tmp-") + place;
        QVERIFY(QDir().mkpath(temp));
        // This is the private folder's name under this temp folder, made from the user id, for
        // example velmora-1000. The planted and others rows put something foreign under this name.
        const QString planted = temp + QStringLiteral("/velmora-") + QString::number(::getuid());
        std::unique_ptr<testsupport::TempFolderDisk> disk;
        if (place == QLatin1String("planted")) {
            QFile file(planted);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (place.startsWith(QLatin1String("others"))) {
            if (::geteuid() != 0) QSKIP("only root can give a folder to another user");
            ::chmod(QFile::encodeName(temp).constData(), 01777);
            const QString theirs = temp + QStringLiteral("/theirs");
            const bool link = place == QLatin1String("others-link");
            QVERIFY(QDir().mkpath(link ? theirs : planted));
            // In the link row, the real folder goes under a side name and the private name becomes
            // a link to it.
            if (link) QVERIFY(QFile::link(theirs, planted));
            ::chmod(QFile::encodeName(link ? theirs : planted).constData(), 0777);
            // lchown gives the link itself, not its target, to user and group 65534, so in both
            // rows the private name belongs to a user other than the test's.
            QCOMPARE(::lchown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
        } else {
            // A tmpfs of 1 << 20 bytes (1 MiB) is mounted on the temp folder; the row is skipped
            // where no tmpfs can be mounted.
            disk = std::make_unique<testsupport::TempFolderDisk>(temp, 1 << 20);
            if (!disk->IsMounted()) QSKIP("no tmpfs can be mounted here");
            if (place == QLatin1String("full"))
                disk->Fill();
            else
                disk->SetReadOnly(true);
        }
        auto first = StartCopy(temp);
        QCOMPARE(NextLine(*first), QByteArray("running"));
        // The first copy must run without having placed its lock file in the private folder's
        // place.
        QVERIFY(!QFileInfo::exists(planted + QStringLiteral("/Velmora_Mutex.lock")));
        HandsOver(*first, temp);
        // A failing QVERIFY inside HandsOver only leaves HandsOver, so the test has to end here by
        // hand.
        if (QTest::currentTestFailed()) return;
        // Mended: the later copy takes the lock file, and still finds the first one.
        if (disk)
            disk->Free();
        else
            QVERIFY(QFile::remove(planted) || QDir().rmdir(planted));
        // The later copy can now write the lock file, yet it must still reach the first copy,
        // which stands by without one.
        HandsOver(*first, temp);
        if (QTest::currentTestFailed()) return;
        EndCopy(*first, true);
        QCOMPARE(first->exitCode(), 0);
    }

    // A mask that takes the owner's writing, or every bit, changes nothing for the user: the socket
    // beside the lock answers, and the lock a killed copy left is known as left over, so the next
    // copy runs and is found.
    void underAnyMask_data() {
        QTest::addColumn<int>("mask");
        QTest::newRow("the owner's writing taken") << 0277;
        QTest::newRow("every bit taken") << 0777;
    }
    void underAnyMask() {
        QFETCH(int, mask);
        // The folder is named by the mask in octal, so 0277 gives tmp-mask-277. It is emptied
        // first so that a previous run's files cannot decide the result.
        const QString temp = testsupport::SandboxDir() + QStringLiteral("/tmp-mask-%1").arg(mask, 0, 8);
        QDir(temp).removeRecursively();
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            // The old TMPDIR is captured before it changes and is put back as the body ends.
            const auto restored = qScopeGuard([kept = qgetenv("TMPDIR")] { qputenv("TMPDIR", kept); });
            qputenv("TMPDIR", QFile::encodeName(temp));
            const testsupport::ScopedMask masked(mask);
            {
                // The in-process keeper is checked first: under the mask, its socket must still
                // accept a connection, answer the request with the reply and close. Its block ends
                // before the helper copies start, so the keeper is gone by then.
                SingleInstanceMutexKeeper keeper(
                    mxSingleInstanceCheck::CreateMutexInitialyOwned(mxSingleInstanceCheck::LockFilePath()));
                QVERIFY(keeper.isListening());
                QLocalSocket client;
                client.connectToServer(mxSingleInstanceCheck::SocketPath());
                QVERIFY(client.waitForConnected(1000));
                client.write(mxSingleInstanceCheck::ActivationRequest());
                client.flush();
                QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
                QCOMPARE(client.readAll(), mxSingleInstanceCheck::ActivationReply());
            }
            auto first = StartCopy(temp);
            QCOMPARE(NextLine(*first), QByteArray("running"));
            // Killed, this copy leaves its lock behind; the next copy must see that lock as left
            // over, run, and then be the one a later copy reaches.
            EndCopy(*first, false);
            auto next = StartCopy(temp);
            QCOMPARE(NextLine(*next), QByteArray("running"));
            HandsOver(*next, temp);
            EndCopy(*next, true);
        }));
    }

    // A new user's first start under a mask that takes the owner's bits: a file dialog stores its
    // state beside the program's settings as it closes, and the settings are still stored after it,
    // in a folder (and the user's configuration folder above it) that stays its owner's to write.
    void settingsStoredAfterADialogUnderAnyMask_data() {
        QTest::addColumn<int>("mask");
        QTest::newRow("the owner's writing taken") << 0277;
        QTest::newRow("the owner's entering taken") << 0177;
        QTest::newRow("every bit taken") << 0777;
    }
    void settingsStoredAfterADialogUnderAnyMask() {
        QFETCH(int, mask);
        // Each mask gets its own fresh home, for example home-mask-177 for 0177, with a tmp folder
        // inside it.
        const QString home = testsupport::SandboxDir() + QStringLiteral("/home-mask-%1").arg(mask, 0, 8);
        QDir(home).removeRecursively();
        QVERIFY(QDir().mkpath(home + QStringLiteral("/tmp")));
        const QString config = home + QStringLiteral("/.config");
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            qputenv("TMPDIR", QFile::encodeName(home + QStringLiteral("/tmp")));
            // The configuration folder does not exist yet, because only home/tmp was made, as on a
            // new user's first start.
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
            const testsupport::ScopedMask masked(mask);
            // The guard is taken before the dialog and the settings, under the same mask.
            QVERIFY(mxSingleInstanceCheck::CreateApplicationMutex_Velmora());
            // A file dialog is made and destroyed at once; by the test's account it stores its
            // state as it closes, and that store must not spoil the folders.
            delete new QFileDialog;
            const QString key = QStringLiteral("Software\\Quorixa\\Velmora\\Test");
            // The settings must be written and then read back. On failure, the message carries the
            // settings file's last write error.
            QVERIFY2(mRegistryTools::SetRegistryValue_String(RegRoot::CurrentUser, key, QStringLiteral("Value"),
                                                             QStringLiteral("stored")),
                     qPrintable(mSettingsFile::LastWriteError()));
            QCOMPARE(mRegistryTools::GetRegistryValue_String(RegRoot::CurrentUser, key, QStringLiteral("Value"),
                                                             QString()),
                     QStringLiteral("stored"));
        }));
        // These are checked outside the body, after the child has ended: the configuration folder
        // and the folder under it must both end up exactly 0700, whatever the mask was.
        for (const QString& folder : {config, config + QStringLiteral("/Quorixa")})
            QVERIFY2(testsupport::FileBits(folder) == 0700, qPrintable(folder));
    }

    void unreachableFirstCopyShowsTheMessage() {
        // A lock held by a live process that does not listen.
        QLockFile held(mxSingleInstanceCheck::LockFilePath());
        QVERIFY(held.tryLock());
        // The check then refuses to run and makes no keeper, showing exactly one box with no icon
        // and only an Ok button.
        QVERIFY(!mxSingleInstanceCheck::CheckForSingleApplicationInstance_Velmora());
        QVERIFY(!mxSingleInstanceCheck::Keeper());
        QCOMPARE(Ui().shown.size(), 1);
        const ScriptedUiService::Shown& box = Ui().shown.first();
        QCOMPARE(box.title, QStringLiteral("Корван-2: ВЕнДР"));
        QCOMPARE(box.icon, MsgIcon::None);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        // The text is three lines joined by CRLF, and each line is compared whole.
        const QStringList lines = box.text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("На данном компьютере приложение \"Корван-2: Формирование Уведомления о "
                                             "контролируемых сделках\" уже запущено."));
        QCOMPARE(lines.at(1), QStringLiteral("Одновременно на одном компьютере может работать только одна копия "
                                             "данного приложения."));
        QCOMPARE(lines.at(2), QStringLiteral("Если Вы не можете найти окно приложения, воспользуйтесь Диспетчером "
                                             "задач Windows."));
    }

    // The lock file another copy left, its read refused by the system: a copy that was killed keeps
    // no start out (this one runs, and says what was refused: the file, its folder and the system's
    // reason, never that a copy runs nor that the file may be deleted), and one that runs is brought
    // to the front as ever.
    void lockUnreadDecidesNothing_data() {
        QTest::addColumn<bool>("firstRuns");
        QTest::newRow("its copy was killed") << false;
        QTest::newRow("its copy runs") << true;
    }
    void lockUnreadDecidesNothing() {
        QFETCH(bool, firstRuns);
        // The folder is tmp-unread-0 for the killed-copy row and tmp-unread-1 for the running-copy
        // row.
        const QString temp = testsupport::SandboxDir() + QStringLiteral("/tmp-unread-%1").arg(int(firstRuns));
        QDir(temp).removeRecursively();
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            const auto restored = qScopeGuard([kept = qgetenv("TMPDIR")] { qputenv("TMPDIR", kept); });
            qputenv("TMPDIR", QFile::encodeName(temp));
            auto first = StartCopy(temp);
            QCOMPARE(NextLine(*first), QByteArray("running"));
            // Killed, the copy leaves its lock file behind with no process to answer.
            if (!firstRuns) EndCopy(*first, false);
            const QString lock = mxSingleInstanceCheck::LockFilePath();
            QVERIFY(QFileInfo::exists(lock));
            // Only the boxes shown by the check below are counted.
            Ui().shown.clear();
            bool runs = false;
            {
                // While refused lives, reads of the lock file fail with EIO. At least one read
                // must have been refused, or the check never met the failure.
                const testsupport::RefusedCalls refused(QStringLiteral("/Velmora_Mutex.lock"),
                                                        testsupport::RefusedCalls::Read, 0, 1 << 20, EIO);
                runs = mxSingleInstanceCheck::CheckForSingleApplicationInstance_Velmora();
                QVERIFY(refused.refused() > 0);
            }
            // The unreadable lock decides nothing: the check runs only when no copy answers on the
            // socket.
            QCOMPARE(runs, !firstRuns);
            // A running first copy is still reached and brought forward, with no box shown.
            if (firstRuns) {
                QCOMPARE(Ui().shown.size(), 0);
                QCOMPARE(NextLine(*first), QByteArray("activated restored"));
                EndCopy(*first, true);
                return;
            }
            // Having run, this process keeps the guard and warns in a single box that names the
            // file, the system's text for EIO and the guard folder.
            QVERIFY(mxSingleInstanceCheck::Keeper());
            QCOMPARE(Ui().shown.size(), 1);
            const ScriptedUiService::Shown& box = Ui().shown.first();
            QCOMPARE(box.title, QStringLiteral("Корван-2: ВЕнДР"));
            QCOMPARE(box.icon, MsgIcon::Warning);
            QCOMPARE(box.text,
                     QStringLiteral("Программе не удалось узнать, не запущена ли уже другая ее копия: диск не смог "
                                    "прочитать файл \"Velmora_Mutex.lock\".\r\nПричина: ") +
                         mApiErrors::SystemErrorText(EIO) +
                         QStringLiteral(".\r\nПапка: \"%1\"\r\nПо файлу блокировки \"Velmora_Mutex.lock\" копии "
                                        "программы узнают друг о друге. Другая копия программы не отвечает, поэтому "
                                        "эта запущена.\r\nПроверьте диск, на котором лежит эта папка, и повторите "
                                        "действие.")
                             .arg(mxSingleInstanceCheck::GuardFolder()));
        }));
    }

    void onlyTheOneRequestIsAnswered_data() {
        QTest::addColumn<QByteArrayList>("parts");  // written one after another
        QTest::addColumn<bool>("answered");
        const QByteArray request = mxSingleInstanceCheck::ActivationRequest();
        QTest::newRow("request") << QByteArrayList{request} << true;
        // Split after 5 bytes, the request must be put together across separate reads.
        QTest::newRow("request in two parts") << QByteArrayList{request.left(5), request.mid(5)} << true;
        QTest::newRow("other text") << QByteArrayList{QByteArray("quit\n")} << false;
        // Extra bytes after a whole request make the whole exchange go unanswered.
        QTest::newRow("request and more") << QByteArrayList{request + "rm -rf\n"} << false;
        // The request keeps its length but has its last byte swapped for '!'.
        QTest::newRow("request without its end") << QByteArrayList{request.chopped(1) + "!"} << false;
    }
    void onlyTheOneRequestIsAnswered() {
        QFETCH(QByteArrayList, parts);
        QFETCH(bool, answered);
        // The keeper runs in this process so that its signal can be spied on.
        SingleInstanceMutexKeeper keeper(
            mxSingleInstanceCheck::CreateMutexInitialyOwned(mxSingleInstanceCheck::LockFilePath()));
        QVERIFY(keeper.isListening());
        QSignalSpy requests(&keeper, &SingleInstanceMutexKeeper::activationRequested);

        QLocalSocket client;
        client.connectToServer(mxSingleInstanceCheck::SocketPath());
        QVERIFY(client.waitForConnected(1000));
        for (const QByteArray& part : parts) {
            client.write(part);
            client.flush();
            // The pause makes each part arrive as its own write.
            QTest::qWait(20);
        }
        // The keeper closes the connection in every row, answered or not. Only the answered rows
        // get the reply and exactly one activationRequested signal.
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(client.readAll(), answered ? mxSingleInstanceCheck::ActivationReply() : QByteArray());
        QCOMPARE(requests.size(), answered ? 1 : 0);
    }
};

VELMORA_TEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
