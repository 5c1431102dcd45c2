/*
 * Tests the older helpers in mZvFilesOld: path and name splitting, folder-name checks, making
 * folders and the permission bits they get, the ask-then-create dialog flow, collecting and
 * deleting files by mask, error texts, and the private temporary folder. Message boxes go through
 * the sandbox's Ui seam. pushAnswer queues the user's answers, and shown records every box, which
 * init empties before each slot so that indices start at 0. All slots share one QTemporaryDir, so
 * each slot works under names of its own.
 */
#include "shared/files.h"
#include "shared/program_error.h"
#include "as_ordinary_user.h"
#include "file_bits.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace mZvFilesOld;

namespace {
// Creates the file, or empties it if it exists, and closes it when f goes out of scope. If it
// cannot, the whole run stops.
void Touch(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
}
}  // namespace

class TestFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString at(const QString& rel) const { return m_dir.filePath(rel); }

private slots:
    void init() { testsupport::Ui().shown.clear(); }

    void splitFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("nameWithExtension");
        // Only the last point in the name splits, so "report.2024.csv" gives the name
        // "report.2024" and the extension "csv", and the folder keeps its trailing slash.
        QTest::newRow("points in name") << "/data/report.2024.csv" << "/data/" << "report.2024" << "csv"
                                        << "report.2024.csv";
        // A trailing point leaves an empty extension, and nameWithExtension drops the point:
        // "file." gives "file".
        QTest::newRow("trailing point") << "file." << "" << "file" << "" << "file";
        QTest::newRow("point in a folder only") << "/home/u/.config/velmora/file" << "/home/u/.config/velmora/"
                                                << "file" << "" << "file";
        // A leading point leaves the name empty and makes everything after it the extension:
        // ".bashrc" gives the extension "bashrc".
        QTest::newRow("hidden file") << "/home/u/.bashrc" << "/home/u/" << "" << "bashrc" << ".bashrc";
        QTest::newRow("folder only") << "/out/" << "/out/" << "" << "" << "";
        QTest::newRow("bare name") << "a.xml" << "" << "a" << "xml" << "a.xml";
    }
    void splitFileName() {
        QFETCH(QString, path);
        QString folder, name, extension, nameWithExtension;
        SplitFileName(path, folder, name, extension, nameWithExtension);
        QTEST(folder, "folder");
        QTEST(name, "name");
        QTEST(extension, "extension");
        QTEST(nameWithExtension, "nameWithExtension");
    }

    void splitRoot_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("sub");
        // On success, root is always "/" and rest has no leading slash. Dot parts are resolved and
        // a trailing slash is kept: "/a/x/../b/" gives "a/b/".
        QTest::newRow("absolute") << "/a/b" << true << "a/b";
        QTest::newRow("dots resolved") << "/a/x/../b/" << true << "a/b/";
        QTest::newRow("root") << "/" << true << "";
        // Failure must leave both outputs as they were, which the "untouched" seed values show.
        QTest::newRow("empty") << "" << false << "untouched";
    }
    void splitRoot() {
        QFETCH(QString, path);
        QFETCH(bool, ok);
        QFETCH(QString, sub);
        QString root = QStringLiteral("untouched"), rest = QStringLiteral("untouched");
        QCOMPARE(SplitPathToRootFolderAndSubFolders(path, root, rest), ok);
        QCOMPARE(root, ok ? QStringLiteral("/") : QStringLiteral("untouched"));
        QCOMPARE(rest, sub);
    }

    void relativePathSplitsFromCurrentFolder() {
        const QString saved = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QString root, rest;
        QVERIFY(SplitPathToRootFolderAndSubFolders(QStringLiteral("x/y"), root, rest));
        // The current folder is restored before comparing. The expected value uses canonicalPath,
        // so the result of the split must have links in the temporary path resolved.
        QDir::setCurrent(saved);
        QCOMPARE(QStringLiteral("/") + rest, QDir(m_dir.path()).canonicalPath() + QStringLiteral("/x/y"));
    }

    void folderNameCheck_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("correct");
        // "." and ".." parts, '*' and '"' are refused. A name ending in a point, a colon and the
        // empty path all pass.
        QTest::newRow("dot dot part") << "/a/../b" << false;
        QTest::newRow("dot part") << "/a/./b" << false;
        QTest::newRow("asterisk") << "/a*b" << false;
        QTest::newRow("quote") << "/a\"b" << false;
        QTest::newRow("name ending in a point") << "/a./b" << true;
        QTest::newRow("colon") << "/a:b" << true;
        QTest::newRow("empty") << "" << true;
    }
    void folderNameCheck() {
        QFETCH(QString, path);
        QTEST(IsFolderNameCorrectForCreating(path), "correct");
    }

    void createFolderAtDepth() {
        QString error;
        QVERIFY(QDir().mkpath(at("x")));
        const QString deep = at("x/y/z/w");
        // Only x exists beforehand, so one call makes the three levels y, z and w. A second call
        // with a trailing slash, on a folder that now exists, still succeeds.
        QVERIFY(CreateFolderWithAnyDeep(deep, error));
        QVERIFY(error.isEmpty());
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY(CreateFolderWithAnyDeep(deep + QStringLiteral("/"), error));  // exists already
    }

    // Each folder made gets the bits asked for whatever the mask (a folder for the program's data its
    // user's alone, also under a mask that takes the owner's bits), or the mask's for documents; a
    // folder that was there keeps its own.
    void madeFoldersBits_data() {
        QTest::addColumn<int>("mask");
        // mask is the umask in force during the call; made is the mode expected on both new
        // levels.
        QTest::addColumn<int>("mode");  // -1: a folder for documents
        QTest::addColumn<int>("made");
        // kPrivateFolderMode folders come out 0700 whatever the mask. Document folders get 0777
        // with the mask taken away (022 gives 0755, 027 gives 0750), but the owner always keeps
        // read, write and enter: 0177 would leave 0600, yet 0700 is expected.
        QTest::newRow("private, usual mask") << 022 << kPrivateFolderMode << 0700;
        QTest::newRow("private, no mask") << 0 << kPrivateFolderMode << 0700;
        QTest::newRow("private, mask takes the owner's writing") << 0277 << kPrivateFolderMode << 0700;
        QTest::newRow("documents, usual mask") << 022 << -1 << 0755;
        QTest::newRow("documents, group mask") << 027 << -1 << 0750;
        // A folder made for the user is one the user may enter and write, whatever the mask.
        QTest::newRow("documents, mask takes the owner's entering") << 0177 << -1 << 0700;
        QTest::newRow("documents, mask takes the owner's writing") << 0277 << -1 << 0700;
        QTest::newRow("documents, mask takes everything") << 0777 << -1 << 0700;
    }
    void madeFoldersBits() {
        QFETCH(int, mask);
        QFETCH(int, mode);
        QFETCH(int, made);
        // Data rows share m_dir, so the counter gives each row a fresh folder: bits1, bits2 and so
        // on.
        static int n = 0;
        const QString there = at(QStringLiteral("bits%1").arg(++n));
        QVERIFY(QDir().mkpath(there));
        QCOMPARE(::chmod(QFile::encodeName(there).constData(), 0751), 0);
        QString notMade;
        int error = -1;
        {
            // The mask applies only within this block, so the checks below run under the usual
            // mask.
            const testsupport::ScopedMask masked(mask);
            error = MakeFolders(there + QStringLiteral("/a/b"), notMade, mode);
        }
        QCOMPARE(error, 0);
        QCOMPARE(testsupport::FileBits(there), 0751);
        QCOMPARE(testsupport::FileBits(there + QStringLiteral("/a")), made);
        QCOMPARE(testsupport::FileBits(there + QStringLiteral("/a/b")), made);
    }

    void createFolderFailureNamesTheFolder() {
        Touch(at("blocker"));
        QString error;
        // A file in the way: the error names the folder that could not be made and the reason.
        QVERIFY(!CreateFolderWithAnyDeep(at("blocker/inner"), error));
        // The error names the parent "blocker/", with its slash, not "blocker/inner": the first
        // level that could not be made.
        QVERIFY2(error.startsWith(QStringLiteral("Ошибка создания каталога \"") + at("blocker/") +
                                  QStringLiteral("\": \r\n")),
                 qPrintable(error));
        QVERIFY(error.size() > 40);  // the system's reason follows
    }

    void createFolderWithoutPathFails() {
        QString error;
        QVERIFY(!CreateFolderWithAnyDeep(QString(), error));
        // An empty path fails with the empty name shown in quotes.
        QCOMPARE(error, QStringLiteral("Ошибка в имени каталога (\"\")."));
    }

    // The command-style test of the message-box seam: the user is asked and answers.
    void checkAndCreateFolderAsksFirst() {
        auto& ui = testsupport::Ui();
        const QString target = at("asked/inner");
        // No means nothing is made and false is returned. Yes makes the folder. The third call
        // finds it there and shows no box, so exactly two questions are recorded, and shown[1] is
        // the second one.
        ui.pushAnswer(MsgAnswer::No);
        QVERIFY(!CheckAndCreateFolder(target, kPrivateFolderMode));
        QVERIFY(!QFileInfo(target).isDir());
        ui.pushAnswer(MsgAnswer::Yes);
        QVERIFY(CheckAndCreateFolder(target, kPrivateFolderMode));
        QVERIFY(QFileInfo(target).isDir());
        QVERIFY(CheckAndCreateFolder(target, kPrivateFolderMode));  // exists: nothing asked
        QCOMPARE(ui.shown.size(), 2);
        QCOMPARE(ui.shown[1].title, QStringLiteral("Вопрос"));
        QCOMPARE(ui.shown[1].text, QStringLiteral("Папка \"") + target + QStringLiteral("\" не существует. Создать ее?"));
        QCOMPARE(ui.shown[1].buttons, MsgButtons::YesNo);
        QCOMPARE(ui.shown[1].icon, MsgIcon::Question);
    }

    void checkAndCreateFolderWarns() {
        auto& ui = testsupport::Ui();
        // A bad name gets one warning box and no question.
        QVERIFY(!CheckAndCreateFolder(at("bad*name"), kPrivateFolderMode));
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].title, QStringLiteral("Ошибка"));
        QCOMPARE(ui.shown[0].text,
                 QStringLiteral("Имя папки \"") + at("bad*name") + QStringLiteral("\" содержит некорректные символы."));
        QCOMPARE(ui.shown[0].icon, MsgIcon::Warning);

        Touch(at("plainfile"));
        // Yes answers the question about the missing plainfile/sub, and then making it fails under
        // a file. So box 2 is the question and box 3 the failure, which gives 3 boxes in all.
        ui.pushAnswer(MsgAnswer::Yes);
        QVERIFY(!CheckAndCreateFolder(at("plainfile/sub"), kPrivateFolderMode));
        QCOMPARE(ui.shown.size(), 3);
        QVERIFY(ui.shown[2].text.startsWith(QStringLiteral("Не удалось создать папку \"") + at("plainfile/sub") +
                                            QStringLiteral("\".\r\nВозможно, имя папки содержит некорректные символы; "
                                                           "либо указанный диск")));
    }

    // A folder the system will not say anything of is neither offered for creating nor taken: the
    // refusal is told with its reason and the folder that refused.
    void checkAndCreateFolderTellsARefusedLook() {
        const QString closed = at(QStringLiteral("closed"));
        QVERIFY(QDir().mkpath(closed + QStringLiteral("/books")));
        // The owner keeps read and write but not enter, so a look inside is refused with EACCES
        // rather than found absent. Only the error box appears, naming the folder that refused.
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner));
        const bool passed = testsupport::AsOrdinaryUser([&] {
            QVERIFY(!CheckAndCreateFolder(closed + QStringLiteral("/books"), kPrivateFolderMode));
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Ошибка"));
            QCOMPARE(testsupport::Ui().shown[0].text,
                     QStringLiteral("Не удалось узнать, есть ли папка \"%1/books\".\r\nПричина: %2.\r\nПапка: \"%1\"\r\n"
                                    "Разрешите доступ к папкам на этом пути (или попросите об этом администратора) "
                                    "либо укажите другую папку.")
                         .arg(closed, mApiErrors::SystemErrorText(EACCES)));
        });
        // Entering is restored before QVERIFY(passed), so the folder can be removed later even if
        // the checks failed.
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(passed);
    }

    void collectFileNames() {
        const QString root = at("collect");
        QVERIFY(QDir().mkpath(root + QStringLiteral("/s/deeper")));
        Touch(root + QStringLiteral("/a.xml"));
        Touch(root + QStringLiteral("/B.XML"));
        Touch(root + QStringLiteral("/c.txt"));
        Touch(root + QStringLiteral("/s/d.xml"));
        Touch(root + QStringLiteral("/s/deeper/e.xml"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/folder.xml")));  // folders are never names

        // Without recursion, bare names come back with "B.XML" before "a.xml": the mask matches
        // regardless of case and the order puts uppercase first. With recursion, files in
        // subfolders come as "./s/d.xml". With the last flag set, full paths come back, with no
        // doubled slash even though the folder argument ends in '/'. "*.*" counts only the three
        // files, since the folder named folder.xml is never a name. A missing folder gives an
        // empty list.
        QCOMPARE(CollectFileNamesInFolder(root, QStringLiteral("*.xml"), false, false),
                 QStringList({"B.XML", "a.xml"}));
        QCOMPARE(CollectFileNamesInFolder(root, QStringLiteral("*.xml"), true, false),
                 QStringList({"B.XML", "a.xml", "./s/d.xml", "./s/deeper/e.xml"}));
        QCOMPARE(CollectFileNamesInFolder(root + QStringLiteral("/s/"), QStringLiteral("*.xml"), true, true),
                 QStringList({root + "/s/d.xml", root + "/s/deeper/e.xml"}));
        QCOMPARE(CollectFileNamesInFolder(root, QStringLiteral("*.*"), false, false).size(), 3);
        QVERIFY(CollectFileNamesInFolder(at("missing"), QStringLiteral("*"), true, false).isEmpty());
    }

    void deleteFilesByMask() {
        const QString root = at("del");
        QVERIFY(QDir().mkpath(root + QStringLiteral("/sub")));
        Touch(root + QStringLiteral("/a.xml"));
        Touch(root + QStringLiteral("/b.xml"));
        Touch(root + QStringLiteral("/keep.csv"));
        Touch(root + QStringLiteral("/sub/c.xml"));
        QFile::setPermissions(root + QStringLiteral("/b.xml"), QFile::ReadOwner);  // read-only goes too
        // A read-only file is deleted too, while sub/c.xml is kept even though it matches the
        // mask.
        DeleteFiles(root + QStringLiteral("/*.xml"), true);
        QCOMPARE(QDir(root).entryList(QDir::Files), QStringList({"keep.csv"}));
        QVERIFY(QFile::exists(root + QStringLiteral("/sub/c.xml")));
        DeleteFiles(root + QStringLiteral("/keep.csv"), true);
        QVERIFY(QDir(root).entryList(QDir::Files).isEmpty());
    }

    void deleteFileReportsTheSystemsReason() {
        const QString missing = at("nothing-here.xml");
        // With true, a failed delete just returns false. With false it throws a ProgramError that
        // carries ENOENT and a description made of a location tag, the lead text, the path and the
        // system's text for the error.
        QVERIFY(!DeleteFile(missing, true));
        try {
            DeleteFile(missing, false);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), ENOENT);
            const QString expected = QStringLiteral("[Velmora::mZvFilesOld.DeleteFile (110)]\r\nОшибка при удалении файла \"") +
                                     missing + QStringLiteral("\":\r\n") + mApiErrors::SystemErrorText(ENOENT);
            QCOMPARE(e.description(), expected);
        }
    }

    void apiErrorTexts() {
        // An unknown number appears in decimal and hex (123456 is 0x1E240). -2 appears as its
        // 32-bit two's-complement value, 0xFFFFFFFE. A known number gives strerror's text.
        QCOMPARE(mApiErrors::GetApiErrorText(123456), QStringLiteral("Неизвестная ошибка API 123456 (0x1E240)"));
        QCOMPARE(GetApiErrorMessage(-2), QStringLiteral("Unknown API error -2 (0xFFFFFFFE)"));
        QVERIFY(!mApiErrors::GetApiErrorText(ENOENT).startsWith(QStringLiteral("Неизвестная")));
        QCOMPARE(mApiErrors::GetApiErrorText(ENOENT), QString::fromLocal8Bit(strerror(ENOENT)));
        try {
            // Error 0 is raised as number 1001, with "Unknown API error." appended to the lead
            // text.
            RaiseApiError(0, QStringLiteral("lead: "));
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 1001);
            QCOMPARE(e.description(), QStringLiteral("lead: Unknown API error."));
        }
    }

    void tempPathIsPrivate() {
        // The temporary folder ends in '/', lies inside the sandbox, has mode 0700, and the same
        // path comes back on a second call.
        const QString temp = GetTempPath();
        QVERIFY(temp.endsWith(QStringLiteral("/")));
        QVERIFY(temp.startsWith(testsupport::SandboxDir()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(temp).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(GetTempPath(), temp);
    }

    void tempPathRefusesAPlantedLink() {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        const QString ours = base + QStringLiteral("/velmora-") + QString::number(::getuid());
        // Leftovers under the per-user name are cleared first so the link can be made. With the
        // link there, GetTempPath returns empty; once the link is removed, it gives a path again.
        QDir(ours).removeRecursively();
        QVERIFY(QFile::link(m_dir.path(), ours));
        QCOMPARE(GetTempPath(), QString());
        QFile::remove(ours);
        QVERIFY(!GetTempPath().isEmpty());
    }
};

VELMORA_TEST_MAIN(TestFiles)
#include "tst_files.moc"
