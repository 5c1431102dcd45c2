/*
 * Checks fileLook against a temporary folder that initTestCase fills once, and that every slot
 * shares: a five-byte file, a folder, links to each of them, a dangling link and a named pipe.
 * answers sends each path through both At and Through. At reports the entry itself, so a link is
 * Link, with what it leads to in target and targetError. Through follows links. The other slots
 * check a size beyond 32 bits, and check that a look the system refuses comes back as Refused with
 * its errno rather than as Absent.
 */
#include "shared/file_look.h"
#include "as_ordinary_user.h"
#include "refused_calls.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using fileLook::Kind;

Q_DECLARE_METATYPE(fileLook::Kind)

class TestFileLook : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Every path the tests touch lies inside m_dir, so the entries made here go away with the test
    // object.
    QString at(const QString& rel) const { return m_dir.filePath(rel); }

private slots:
    // Runs once before all slots, so these entries are shared. The five bytes written here are the
    // size that answers expects whenever Through lands on a file.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QFile file(at(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("12345"), qint64(5));
        file.close();
        QVERIFY(QDir().mkdir(at(QStringLiteral("folder"))));
        QVERIFY(QFile::link(at(QStringLiteral("file")), at(QStringLiteral("toFile"))));
        // "nowhere" is never created, so dangling is a link with nothing behind it.
        QVERIFY(QFile::link(at(QStringLiteral("nowhere")), at(QStringLiteral("dangling"))));
        QVERIFY(QFile::link(at(QStringLiteral("folder")), at(QStringLiteral("toFolder"))));
        // A FIFO is neither a file, a folder nor a link, which is the case answers expects as
        // Kind::Other.
        QVERIFY(::mkfifo(QFile::encodeName(at(QStringLiteral("pipe"))).constData(), 0600) == 0);
    }

    // What the system says stands there, links told apart from what they lead to.
    void answers_data() {
        QTest::addColumn<QString>("path");
        // The at column is At's kind, through is Through's kind, and target is what At says a link
        // leads to; for anything that is not a link, target is Absent.
        QTest::addColumn<Kind>("at");
        QTest::addColumn<Kind>("through");
        QTest::addColumn<Kind>("target");
        QTest::addColumn<int>("error");
        QTest::newRow("file") << "file" << Kind::File << Kind::File << Kind::Absent << 0;
        QTest::newRow("folder") << "folder" << Kind::Folder << Kind::Folder << Kind::Absent << 0;
        // A missing entry is Absent with its errno, not Refused. "file/x" asks beneath a regular
        // file, so the system answers ENOTDIR and the entry still counts as absent.
        QTest::newRow("nothing") << "nothing" << Kind::Absent << Kind::Absent << Kind::Absent << ENOENT;
        QTest::newRow("under a file") << "file/x" << Kind::Absent << Kind::Absent << Kind::Absent << ENOTDIR;
        QTest::newRow("link to a file") << "toFile" << Kind::Link << Kind::File << Kind::File << 0;
        QTest::newRow("link to a folder") << "toFolder" << Kind::Link << Kind::Folder << Kind::Folder << 0;
        QTest::newRow("link to nothing") << "dangling" << Kind::Link << Kind::Absent << Kind::Absent << 0;
        QTest::newRow("pipe") << "pipe" << Kind::Other << Kind::Other << Kind::Absent << 0;
    }
    void answers() {
        QFETCH(QString, path);
        QFETCH(Kind, at);
        QFETCH(Kind, through);
        QFETCH(Kind, target);
        QFETCH(int, error);
        // this->at is needed because the fetched local Kind named at hides the member function.
        const fileLook::Look look = fileLook::At(this->at(path));
        QCOMPARE(look.kind, at);
        QCOMPARE(look.error, error);
        QCOMPARE(look.target, target);
        QCOMPARE(fileLook::Through(this->at(path)).kind, through);
        // Size is checked only when Through ends on a file, so toFile must report the same 5 bytes
        // as file.
        if (through == Kind::File) QCOMPARE(fileLook::Through(this->at(path)).size, qint64(5));
    }

    // A file's size is what the system says, also past 4 GB.
    void sizeOfALargeFile() {
        QFile big(at(QStringLiteral("sparse.bin")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 5 << 30 is 5368709120, plus 7 gives 5368709127 bytes, past what 32 bits can hold.
        const qint64 size = (qint64(5) << 30) + 7;  // sparse
        QVERIFY(big.resize(size));
        big.close();
        QCOMPARE(fileLook::Through(at(QStringLiteral("sparse.bin"))).size, size);
        // m_dir is shared by all slots, so the large file is removed before the next slot runs.
        QVERIFY(QFile::remove(at(QStringLiteral("sparse.bin"))));
    }

    // A look the system refused is told as refused with its reason, never as nothing there: on a
    // failing disk, and where a folder on the way may be listed but not entered.
    void refusedLookIsNoAbsence() {
        {
            // Each RefusedCalls object lives only until the end of its block, so the second case
            // is set up on its own.
            const testsupport::RefusedCalls disk(QStringLiteral("/file"), testsupport::RefusedCalls::Look, 0, 1, EIO);
            const fileLook::Look look = fileLook::At(at(QStringLiteral("file")));
            QCOMPARE(look.kind, Kind::Refused);
            QCOMPARE(look.error, EIO);
        }
        {
            // The link's own look answers; its target's is refused.
            const testsupport::RefusedCalls disk(QStringLiteral("/toFile"), testsupport::RefusedCalls::Look, 1, 1, EIO);
            const fileLook::Look look = fileLook::At(at(QStringLiteral("toFile")));
            QCOMPARE(look.kind, Kind::Link);
            QCOMPARE(look.target, Kind::Refused);
            QCOMPARE(look.targetError, EIO);
        }
        const QString closed = at(QStringLiteral("closed"));
        QVERIFY(QDir().mkdir(closed));
        QFile inside(closed + QStringLiteral("/c.csv"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        // Mode 0644 on a folder keeps reading (listing) but drops entering, so reaching c.csv
        // inside it fails with EACCES.
        QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0644) == 0);
        // The permission bits decide the outcome only for an ordinary user, since root passes
        // permission checks.
        const bool passed = testsupport::AsOrdinaryUser([&] {
            const fileLook::Look look = fileLook::Through(closed + QStringLiteral("/c.csv"));
            QCOMPARE(look.kind, Kind::Refused);
            QCOMPARE(look.error, EACCES);
            // NearestFolder of a path under the closed folder gives the closed folder itself.
            QCOMPARE(fileLook::NearestFolder(closed + QStringLiteral("/c.csv")), closed);
        });
        // Entering is restored before QVERIFY(passed), because a failing QVERIFY returns at once
        // and would leave a folder that m_dir cannot clean up.
        QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0755) == 0);
        QVERIFY(passed);
    }
};

VELMORA_TEST_MAIN(TestFileLook)
#include "tst_file_look.moc"
