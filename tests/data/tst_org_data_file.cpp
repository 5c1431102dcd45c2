/*
 * Tests the taxpayer record's XML file: the bytes DOMXMLGenerate gives, WriteToXML writing them
 * under one fixed file name into a folder, and ReadFromXML taking them back. ReadFromXML has two
 * forms. With a failure string it returns false and explains. Without one, a file that exists and
 * is well-formed but cannot be used raises ProgramError. Each test checks that a failing read
 * leaves a sentinel record as it was, and fields the file does not hold keep their prior values.
 */
#include "data/taxpayer/org_data.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "refused_reads.h"
#include "saved_by_editor.h"
#include "test_sandbox.h"
#include "tst_org_data_sample.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// A record whose every field differs from what any test file holds.
OrgData sentinelRecord() {
    OrgData r;
    r.OrgName = QStringLiteral("прежнее");
    r.Inn = QStringLiteral("0000000000");
    r.AgentOrg = QStringLiteral("прежний агент");
    r.RepYear = 1999;
    r.SignerType = 1;
    r.UnionDateAlg = 1;
    // The two fields the file never holds; they are set to 2 so that a read which keeps them shows
    // it.
    r.OptSummByDeal = 2;
    r.ChkSummByDeal = 2;
    return r;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // An empty result stands for a file that could not be opened, which goldenFile catches.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every attribute the reader takes, each with its own value, except Id, which rows append. Rows
// edit one attribute by replacing its exact text together with the blank beside it, such as
// "AgentDoc=\"e\" ".
const QByteArray kAllAttributes =
    "Ocato=\"1\" Ocved=\"2\" Phone=\"3\" Email=\"4\" ReorgForm=\"5\" ReorgInn=\"6\" ReorgKpp=\"7\" "
    "MiddleImns=\"8\" "
    "EndImns=\"9\" EndImnsName=\"10\" InPlace=\"11\" RepYear=\"2015\" CorrNumber=\"1\" SignerType=\"2\" "
    "SigSurname=\"a\" SigName=\"b\" SigPatronymic=\"c\" AgentOrg=\"d\" AgentDoc=\"e\" UnionDateAlg=\"0\" "
    "Kpp=\"f\" Inn=\"g\" OrgName=\"h\"";
} // namespace

class TestOrgDataFile : public QObject {
    Q_OBJECT
private:
    // One temporary folder serves the whole object; each test gets a fresh file path inside it.
    QTemporaryDir m_dir;
    QString m_file;
    QByteArray item(const QByteArray& attributes) {
        // The element name goes in as UTF-8 to match the declaration that utf8File writes.
        return "<" + QStringLiteral("Налогоплательщик").toUtf8() + " " + attributes + "/>";
    }
    // The fixture file as UTF-8 (the declaration then says UTF-8 too).
    QByteArray utf8File(const QByteArray& items) {
        const QByteArray list = QStringLiteral("Налогоплательщики").toUtf8();
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velmora><" + list + ">" + items + "</" + list +
               "></Velmora>";
    }

private slots:
    void init() {
        m_file = m_dir.filePath(QStringLiteral("Velmora.xml"));
        // Each test starts without the file.
        QFile::remove(m_file);
    }

    // Both the generated bytes and the file written into the folder must equal the golden file
    // byte for byte.
    void goldenFile() {
        const QByteArray golden = readFile(QStringLiteral(VELMORA_TEST_DATA "/orgdata_golden.xml"));
        QVERIFY(!golden.isEmpty());
        QCOMPARE(SampleOrgData().DOMXMLGenerate(), golden);
        SampleOrgData().WriteToXML(m_dir.path());
        QCOMPARE(readFile(m_file), golden);
    }

    void writtenFileReadsBack() {
        const OrgData written = SampleOrgData();
        written.WriteToXML(m_dir.path() + QLatin1Char('/')); // the folder as file names split give it
        OrgData read = sentinelRecord();
        QVERIFY(read.ReadFromXML(m_dir.path()));
        OrgData expected = written;
        expected.OptSummByDeal = 2; // not in the file: kept
        expected.ChkSummByDeal = 2;
        QCOMPARE(read, expected);
    }

    // Empty texts still come out as empty attributes, in a fixed order ending with Id="1". OrgName
    // is expected in the generator's own bytes, which savedAgainByAnEditor decodes as cp1251, not
    // as UTF-8. The three fields the file does not keep are absent.
    void emptyTextsAreWrittenAsEmptyAttributes() {
        OrgData r;
        r.OrgName = QStringLiteral("Ромашка");
        r.RepYear = 2014;
        const QByteArray bytes = r.DOMXMLGenerate();
        QVERIFY(bytes.contains(" Ocato=\"\" Ocved=\"\" "));
        QVERIFY(bytes.contains(" RepYear=\"2014\" CorrNumber=\"0\" SignerType=\"0\" "));
        QVERIFY(bytes.contains(
            " UnionDateAlg=\"0\" Kpp=\"\" Inn=\"\" OrgName=\"\xD0\xEE\xEC\xE0\xF8\xEA\xE0\" Id=\"1\"/>"));
        QVERIFY(!bytes.contains("OptSummByDeal") && !bytes.contains("ChkSummByDeal") &&
                !bytes.contains("PersonType"));
    }

    // The controls \x01 and \x1f and the noncharacters U+FFFE and U+FFFF come back as blanks,
    // while the tab stays a tab.
    void controlCharactersBecomeBlanks() {
        OrgData r = SampleOrgData();
        r.OrgName = QStringLiteral("A\x01"
                                   "B\x1f"
                                   "C\tD\uFFFEE\uFFFF");
        r.WriteToXML(m_dir.path());
        OrgData read;
        QVERIFY(read.ReadFromXML(m_dir.path()));
        QCOMPARE(read.OrgName, QStringLiteral("A B C\tD E "));
    }

    // A longer file already there must not leave its tail behind, and no other file may stay in
    // the folder, hidden ones included.
    void rewriteReplacesTheFileWholly() {
        writeFile(m_file, QByteArray(10000, 'x'));
        SampleOrgData().WriteToXML(m_dir.path());
        QCOMPARE(readFile(m_file), readFile(QStringLiteral(VELMORA_TEST_DATA "/orgdata_golden.xml")));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Velmora.xml")});
    }

    // A folder that does not exist makes WriteToXML raise an error naming the method and the
    // folder.
    void unwritableFolderRaises() {
        const QString missing = m_dir.filePath(QStringLiteral("no/such/folder"));
        try {
            SampleOrgData().WriteToXML(missing);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QVERIFY(e.description().contains(QStringLiteral("OrgData.WriteToXML")));
            QVERIFY(e.description().contains(missing));
        }
    }

    // Every row is a file that must leave the record exactly as it was. A file that is there and
    // well-formed but cannot be taken says why (and the raising form raises); the others are quiet.
    void unreadableFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("reason");     // part of the failure text; empty: quiet
        // Appended to the attributes where a row needs the record's own element.
        const QByteArray id1 = " Id=\"1\"";
        QTest::newRow("no file") << QByteArray() << QString();
        // A missing, malformed or blank file stays quiet: the failure text is cleared, and the
        // raising form just returns false.
        QTest::newRow("not well-formed")
            << QByteArray("<?xml version=\"1.0\"?><Velmora><oops></Velmora>") << QString();
        QTest::newRow("empty file") << QByteArray(" ") << QString();
        // An element whose Id is not 1 is not found, nor is one under another root or in a
        // namespace, and the failure names the missing Id="1".
        QTest::newRow("only Id 2") << utf8File(item(kAllAttributes + " Id=\"2\""))
                                   << QStringLiteral("Id=\"1\"");
        QTest::newRow("no Id") << utf8File(item(kAllAttributes)) << QStringLiteral("Id=\"1\"");
        QTest::newRow("lacks AgentDoc")
            << utf8File(item(QByteArray(kAllAttributes).replace("AgentDoc=\"e\" ", "") + id1))
            << QStringLiteral("\"AgentDoc\"");
        QTest::newRow("lacks OrgName")
            << utf8File(item(QByteArray(kAllAttributes).replace(" OrgName=\"h\"", "") + id1))
            << QStringLiteral("\"OrgName\"");
        QTest::newRow("RepYear not a number")
            << utf8File(
                   item(QByteArray(kAllAttributes).replace("RepYear=\"2015\"", "RepYear=\"2015 год\"") + id1))
            << QStringLiteral("\"RepYear\" (\"2015 год\")");
        QTest::newRow("SignerType empty")
            << utf8File(item(QByteArray(kAllAttributes).replace("SignerType=\"2\"", "SignerType=\"\"") + id1))
            << QStringLiteral("\"SignerType\"");
        QTest::newRow("other root")
            << QByteArray(utf8File(item(kAllAttributes + id1))).replace("Velmora>", "Other>")
            << QStringLiteral("Id=\"1\"");
        QTest::newRow("element in a namespace") << QByteArray(utf8File(item(kAllAttributes + id1)))
                                                       .replace("<Velmora>", "<Velmora xmlns=\"urn:x\">")
                                                << QStringLiteral("Id=\"1\"");
        // Any DTD is refused, whether internal with an entity or external. Since sizeof counts the
        // terminating NUL, mid skips both the UTF-8 declaration and the newline utf8File puts
        // after it, leaving this declaration the only one.
        QTest::newRow("entity declared")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE Velmora [<!ENTITY big \"xxxxxxxxxx\">]>") +
                   utf8File(
                       item(QByteArray(kAllAttributes).replace("OrgName=\"h\"", "OrgName=\"&big;\"") + id1))
                       .mid(int(sizeof("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")))
            << QStringLiteral("DTD");
        QTest::newRow("external DTD")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE Velmora SYSTEM \"http://127.0.0.1:9/v.dtd\">") +
                   utf8File(item(kAllAttributes + id1))
                       .mid(int(sizeof("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")))
            << QStringLiteral("DTD");
    }
    void unreadableFilesChangeNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // Empty content writes no file, so the one init removed stays absent.
        if (!content.isEmpty()) writeFile(m_file, content);
        OrgData r = sentinelRecord();
        // "stale" shows whether the quiet cases clear the failure text.
        QString failure = QStringLiteral("stale");
        QVERIFY(!r.ReadFromXML(m_dir.path(), failure));
        QCOMPARE(r, sentinelRecord());
        if (reason.isEmpty()) {
            QCOMPARE(failure, QString());
            QVERIFY(!r.ReadFromXML(m_dir.path()));
        } else {
            // The failure text must hold both the reason and the file path.
            QVERIFY2(failure.contains(reason) && failure.contains(m_file), qPrintable(failure));
            try {
                r.ReadFromXML(m_dir.path());
                QFAIL("no error");
            } catch (const ProgramError& e) {
                QVERIFY(e.description().contains(QStringLiteral("OrgData.ReadFromXML")));
                QVERIFY(e.description().contains(reason));
            }
        }
        QCOMPARE(r, sentinelRecord());
    }

    // A taxpayer file the system would not read (no right to read it, a failing disk) is not passed
    // over: the failure says what was not taken, the system's reason, the place that refused and what
    // to do; the record stays as it was.
    void refusedReadIsTold_data() {
        QTest::addColumn<bool>("rights");  // the user may not read the file; else the disk fails its reads
        QTest::addColumn<QString>("expected");
        // Both failures start alike and end with what to do. The first names the file and the
        // second its folder, each with the system's text for EACCES or EIO.
        const QString head = QStringLiteral("Сведения о налогоплательщике не взяты: ");
        QTest::newRow("no right to read it")
            << true
            << head + QStringLiteral("нет прав на чтение файла \"Velmora.xml\".\r\nПричина: %1.\r\nФайл: \"%2\"\r\n"
                                     "Разрешите чтение этого файла (или попросите об этом администратора) и повторите "
                                     "действие.")
                          .arg(mApiErrors::SystemErrorText(EACCES), QDir::toNativeSeparators(m_dir.filePath("Velmora.xml")));
        QTest::newRow("a failing disk")
            << false
            << head + QStringLiteral("диск не смог прочитать файл \"Velmora.xml\".\r\nПричина: %1.\r\nПапка: \"%2\"\r\n"
                                     "Проверьте диск, на котором лежит эта папка, и повторите действие.")
                          .arg(mApiErrors::SystemErrorText(EIO), QDir::toNativeSeparators(m_dir.path()));
    }
    void refusedReadIsTold() {
        QFETCH(bool, rights);
        QFETCH(QString, expected);
        writeFile(m_file, utf8File(item(kAllAttributes + " Id=\"1\"")));
        const auto body = [&] {
            OrgData r = sentinelRecord();
            QString failure;
            QVERIFY(!r.ReadFromXML(m_dir.path(), failure));
            // The whole message is compared, not just a part of it.
            QCOMPARE(failure, expected);
            QCOMPARE(r, sentinelRecord());
        };
        // The body runs while testsupport::WhileUnreadable keeps the file unreadable, by rights or
        // by failing reads as the row says, and its result must be true.
        QVERIFY(testsupport::WhileUnreadable(m_file, rights, body));
    }

    // A file saved again by an editor reads in the encoding its byte-order mark names, whatever its
    // declaration says; one whose text is not in that encoding is told, never passed over.
    void savedAgainByAnEditor_data() { testsupport::AddSavedAsRows(); }
    void savedAgainByAnEditor() {
        QFETCH(testsupport::SavedAs, saved);
        QFETCH(bool, readable);
        // The generated bytes are decoded as cp1251 into text, then saved again in the way the row
        // names.
        writeFile(m_file, testsupport::SavedBytes(cp1251::Decode(SampleOrgData().DOMXMLGenerate()), saved));
        OrgData r = sentinelRecord();
        QString failure;
        QCOMPARE(r.ReadFromXML(m_dir.path(), failure), readable);
        if (readable) {
            QCOMPARE(failure, QString());
            OrgData expected = SampleOrgData();
            expected.OptSummByDeal = 2;
            expected.ChkSummByDeal = 2;
            QCOMPARE(r, expected);
        } else {
            // A row that does not read fails with this text about a UTF-8 byte-order mark.
            QCOMPARE(failure, QStringLiteral("Сведения о налогоплательщике не взяты из файла \"%1\": файл начинается с "
                                             "метки кодировки UTF-8, но в этой кодировке не читается как XML.")
                                  .arg(m_file));
            QCOMPARE(r, sentinelRecord());
        }
    }

    // Only the first element with Id="1" is read: the Id="2" one before it and the Id="1" one
    // after it are passed over.
    void firstElementWithId1IsRead() {
        const QByteArray other =
            item(QByteArray(kAllAttributes).replace("OrgName=\"h\"", "OrgName=\"second\"") + " Id=\"2\"");
        const QByteArray wanted = item(kAllAttributes + " Id=\"1\"");
        const QByteArray later =
            item(QByteArray(kAllAttributes).replace("OrgName=\"h\"", "OrgName=\"later\"") + " Id=\"1\"");
        writeFile(m_file, utf8File(other + wanted + later));
        OrgData r = sentinelRecord();
        QVERIFY(r.ReadFromXML(m_dir.path()));
        QCOMPARE(r.OrgName, QStringLiteral("h"));
        QCOMPARE(r.Ocato, QStringLiteral("1"));
        QCOMPARE(r.RepYear, 2015);
        QCOMPARE(r.UnionDateAlg, 0); // taken as it stands; the settings loader ranges it later
        // OptSummByDeal is not in the file, so it keeps the sentinel's 2.
        QCOMPARE(r.OptSummByDeal, 2);
    }
};

VELMORA_TEST_MAIN(TestOrgDataFile)
#include "tst_org_data_file.moc"
