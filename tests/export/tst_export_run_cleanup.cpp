// Cleaning the export folder before an export: only earlier notification files directly in it go.
#include "export/export_run.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

class TestExportRunCleanup : public QObject {
    Q_OBJECT

    static void Touch(const QString& path, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) {
        // The file is written and closed before its permissions change, so a read-only file can
        // still be created this way.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QVERIFY(f.setPermissions(permissions));
    }

private slots:
    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        // Names match whatever their letter case and with any middle part, even an empty one, but
        // they must start with UT_UVKNRSD_ and end with .xml.
        QTest::newRow("upper") << "UT_UVKNRSD_X.XML" << true;
        QTest::newRow("lower") << "ut_uvknrsd_9999_1234.xml" << true;
        QTest::newRow("empty middle") << "UT_UVKNRSD_.xml" << true;
        QTest::newRow("other xml") << "a.xml" << false;
        QTest::newRow("other prefix") << "UT_UVKNRS_X.xml" << false;
        QTest::newRow("other extension") << "UT_UVKNRSD_X.xml.bak" << false;
        QTest::newRow("no dot") << "UT_UVKNRSD_Xxml" << false;
        // The prefix alone does not match, because the extension is missing.
        QTest::newRow("prefix only") << "UT_UVKNRSD_" << false;
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(mxExportRun::IsNotificationFileName(name), matches);
    }

    void onlyNotificationFilesGo() {
        QDir root(testsupport::SandboxDir());
        QVERIFY(root.mkpath(QStringLiteral("out/sub")));
        QDir out(root.filePath(QStringLiteral("out")));
        Touch(out.filePath(QStringLiteral("a.xml")));
        Touch(out.filePath(QStringLiteral("UT_UVKNRSD_X.XML")));
        // Read-only for its owner, yet it must still go: removing a file depends on the folder's
        // write permission, not on the file's.
        Touch(out.filePath(QStringLiteral("ut_uvknrsd_read_only.xml")), QFile::ReadOwner);
        Touch(out.filePath(QStringLiteral("b.txt")));
        Touch(out.filePath(QStringLiteral("sub/UT_UVKNRSD_y.xml")));
        // A directory with a notification's name stays, since the cleanup removes files only.
        QVERIFY(out.mkdir(QStringLiteral("UT_UVKNRSD_folder.xml")));

        mxExportRun::CleanupFolder(out.path());

        QStringList left = out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        // QDir::Name sorts case-sensitively here, so "UT_..." comes before "a.xml".
        QCOMPARE(left, (QStringList{QStringLiteral("UT_UVKNRSD_folder.xml"), QStringLiteral("a.xml"),
                                    QStringLiteral("b.txt"), QStringLiteral("sub")}));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("sub/UT_UVKNRSD_y.xml"))));
    }

    // A file the folder does not let go of stays, with its permissions as they were.
    void undeletableFileStays() {
        // Root ignores the folder's missing write permission, so the file could not stay.
        if (::geteuid() == 0) QSKIP("root deletes anything");
        QDir root(testsupport::SandboxDir());
        QVERIFY(root.mkpath(QStringLiteral("locked")));
        const QString folder = root.filePath(QStringLiteral("locked"));
        const QString file = QDir(folder).filePath(QStringLiteral("UT_UVKNRSD_1.xml"));
        Touch(file, QFile::ReadOwner);
        // Taking away the folder's write permission makes removing its entries fail.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        mxExportRun::CleanupFolder(folder);
        QVERIFY(QFile::exists(file));
        // The cleanup leaves the file's permissions as they were and does not change them to force
        // the removal.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner);
        // Write permission is given back so the sandbox can be cleaned afterwards.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void missingFolderIsNoFailure() {
        // Cleaning a folder that does not exist must neither throw nor fail.
        mxExportRun::CleanupFolder(QDir(testsupport::SandboxDir()).filePath(QStringLiteral("absent")));
    }
};

VELMORA_TEST_MAIN(TestExportRunCleanup)
#include "tst_export_run_cleanup.moc"
