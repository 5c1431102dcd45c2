// SQLite keeps no allocation statistics (a global lock at every allocation) whichever database a
// process makes or opens first. Each case runs in a fresh process of this test, since SQLite takes
// its setup only before it first starts.
#include "data/engine/db_engine.h"
#include "test_sandbox.h"
#include "wait_for.h"

#include <QDir>
#include <QProcess>

#include <sqlite3.h>

namespace {

const char* const kFirstCall = "VELMORA_SQLITE_FIRST_CALL";

}  // namespace

class TestSqliteFirstCall : public QObject {
    Q_OBJECT

    static QString DatabasePath(const QString& aName) { return QDir(testsupport::SandboxDir()).filePath(aName); }

private slots:
    void noStatisticsWhicheverComesFirst_data() {
        QTest::addColumn<QString>("first");
        QTest::newRow("working file made") << "working";
        QTest::newRow("database made") << "made";
        QTest::newRow("database opened") << "opened";
    }
    void noStatisticsWhicheverComesFirst() {
        QFETCH(QString, first);
        if (first == QLatin1String("opened"))
            dbe::Database::CreateDatabase(DatabasePath(QStringLiteral("opened.mdb")), dbe::kLocaleRussian, dbe::OpenMode::Normal);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFirstCall), first);
        env.insert(QStringLiteral("VELMORA_SQLITE_FOLDER"), testsupport::SandboxDir());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childFirstCall")});
        QVERIFY(child.waitForStarted());
        QVERIFY2(testsupport::WaitFor([&] { return child.state() == QProcess::NotRunning; }), "the child never ended");
        const QByteArray said = child.readAll();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0 && said.contains("PASS   : TestSqliteFirstCall::childFirstCall()"), said.constData());
    }

    // The child of the test above: its first call into SQLite makes or opens a database; SQLite
    // counts no memory then.
    void childFirstCall() {
        const QString first = qEnvironmentVariable(kFirstCall);
        if (first.isEmpty()) QSKIP("runs only as the child of noStatisticsWhicheverComesFirst");
        const QDir folder(qEnvironmentVariable("VELMORA_SQLITE_FOLDER"));
        std::unique_ptr<dbe::Database> db;
        if (first == QLatin1String("working"))
            db = dbe::Database::CreateDatabase(folder.filePath(QStringLiteral("child.tmp.mdb")), dbe::kLocaleRussian,
                                               dbe::OpenMode::Scratch);
        else if (first == QLatin1String("made"))
            db = dbe::Database::CreateDatabase(folder.filePath(QStringLiteral("child.mdb")), dbe::kLocaleRussian,
                                               dbe::OpenMode::Normal);
        else
            db = dbe::Database::OpenDatabase(folder.filePath(QStringLiteral("opened.mdb")), true, false, dbe::OpenMode::Normal);
        QVERIFY(db);
        QCOMPARE(sqlite3_memory_used(), sqlite3_int64(0));
    }
};

VELMORA_TEST_MAIN(TestSqliteFirstCall)
#include "tst_sqlite_first_call.moc"
