// Notification files in windows-1251, as the export writes them: the reader's own decoder gives the
// text the system converter gives, and a byte the encoding has no character for fails the read.
#include "tst_notification_xml_reader_support.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "printing/notification_print_reader.h"
#include "saved_by_editor.h"

#include <iconv.h>

using namespace notificationtest;

namespace {

// Bytes turned from one encoding into another by the system converter.
QByteArray SystemConvert(const char* to, const char* from, const QByteArray& bytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) qFatal("no converter from %s to %s", from, to);
    QByteArray out(bytes.size() * 3, '\0');
    char* in = const_cast<char*>(bytes.constData());
    char* o = out.data();
    size_t inLeft = size_t(bytes.size()), outLeft = size_t(out.size());
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) qFatal("conversion failed");
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QByteArray SystemUtf8(const QByteArray& cp1251) { return SystemConvert("UTF-8", "WINDOWS-1251", cp1251); }

// Every byte from 0x80 up that windows-1251 has a character for (all but 0x98).
QByteArray HighBytes() {
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (b != 0x98) bytes += char(b);
    return bytes;
}

// A notification whose deal, subject and title page hold aValue (windows-1251 bytes); the
// declaration line is aDeclaration.
QByteArray Notification(const QByteArray& aDeclaration, const QByteArray& aValue, int aDeals = 3) {
    const auto cp = [](const char* utf8) { return SystemConvert("WINDOWS-1251", "UTF-8", QByteArray(utf8)); };
    QByteArray deals;
    for (int d = 1; d <= aDeals; ++d)
        deals += cp("<СвКонтрСд НомПорСд=\"") + QByteArray::number(d) + cp("\"><СвПредмСд ТипПредСд=\"1\"><ПерПредСд НаимПредСд=\"") +
                 aValue + cp("\"/></СвПредмСд></СвКонтрСд>\n");
    return aDeclaration + cp("\n<Файл><Документ ОтчетГод=\"2019\"><СвНП><НПЮЛ НаимОрг=\"") + aValue +
           cp("\"/></СвНП><УвКонтрСд>\n") + deals + cp("</УвКонтрСд></Документ></Файл>\n");
}

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";

}  // namespace

class TestNotificationXmlReaderCp1251 : public QObject {
    Q_OBJECT
private slots:
    void textAsTheSystemConverterGivesIt_data() {
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("every character") << kDeclaration << HighBytes();
        QTest::newRow("name in capitals, single quotes")
            << QByteArray("<?xml version='1.0' encoding='WINDOWS-1251' standalone='yes'?>") << HighBytes();
        // Three UTF-8 bytes for each byte, over several read blocks.
        QTest::newRow("long value of dashes") << kDeclaration << QByteArray(700 * 1024, '\x96');
    }
    void textAsTheSystemConverterGivesIt() {
        QFETCH(QByteArray, declaration);
        QFETCH(QByteArray, value);
        const QByteArray content = Notification(declaration, value);
        const ReadResult r = ReadNotification(WriteSandboxFile(QStringLiteral("cp1251.xml"), content));
        QVERIFY2(r.ok, qPrintable(r.message));
        // The same file turned to UTF-8 by the system converter, read without any conversion.
        QByteArray utf8 = SystemUtf8(content);
        utf8.replace("windows-1251", "UTF-8").replace("WINDOWS-1251", "UTF-8");
        const ReadResult u = ReadNotification(WriteSandboxFile(QStringLiteral("utf8.xml"), utf8));
        QVERIFY2(u.ok, qPrintable(u.message));
        const QString expected = QString::fromUtf8(SystemUtf8(value));
        QCOMPARE(int(r.rows.size()), 3);
        QCOMPARE(int(u.rows.size()), 3);
        for (size_t i = 0; i < r.rows.size(); ++i) {
            QCOMPARE(r.rows[i].Cell(37), expected);
            QCOMPARE(u.rows[i].Cell(37), expected);
        }
        QCOMPARE(r.title.OrgName, expected);
    }

    // A file saved again by an editor reads in the encoding its byte-order mark names, whatever its
    // declaration says; one whose text is not in that encoding is refused with its name.
    void savedAgainByAnEditor_data() { testsupport::AddSavedAsRows(); }
    void savedAgainByAnEditor() {
        QFETCH(testsupport::SavedAs, saved);
        QFETCH(bool, readable);
        const QString value = QStringLiteral("Ёлка «Юг»");
        const QString text = cp1251::Decode(Notification(kDeclaration, cp1251::Encode(value)));
        const QString path = WriteSandboxFile(QStringLiteral("edited.xml"), testsupport::SavedBytes(text, saved));
        const ReadResult r = ReadNotification(path);
        QCOMPARE(r.ok, readable);
        if (!readable) {
            QVERIFY2(r.message.startsWith(QStringLiteral("Файл \"%1\" не является правильным XML-файлом: ").arg(path)),
                     qPrintable(r.message));
            QCOMPARE(int(r.rows.size()), 0);
            QString error;
            QVERIFY(!mxNotificationPrint::ReadBlocks(path, QString(), [](const PrintBlock&) {}, error));
            QVERIFY2(error.startsWith(QStringLiteral("Файл \"%1\" не является правильным XML-файлом: ").arg(path)),
                     qPrintable(error));
            return;
        }
        QCOMPARE(int(r.rows.size()), 3);
        for (const RawRow& row : r.rows) QCOMPARE(row.Cell(37), value);
        QCOMPARE(r.title.OrgName, value);
        // The print reads the same file by the same rule.
        int shown = 0;
        QString error;
        QVERIFY2(mxNotificationPrint::ReadBlocks(path, QString(), [&](const PrintBlock& aBlock) {
            for (const PrintField& field : aBlock.fields) shown += field.value == value ? 1 : 0;
        }, error), qPrintable(error));
        QCOMPARE(shown, 4);
    }

    void byteWithoutCharacterFailsTheRead_data() {
        QTest::addColumn<int>("deals");
        QTest::addColumn<int>("at");
        // 0x98 has no character in windows-1251.
        QTest::newRow("in the first deal") << 3 << 1;
        QTest::newRow("past the first read block") << 3000 << 2500;
        QTest::newRow("in the title page") << 3 << 0;
        QTest::newRow("in the last deal") << 3 << 3;
    }
    void byteWithoutCharacterFailsTheRead() {
        QFETCH(int, deals);
        QFETCH(int, at);
        QByteArray content = Notification(kDeclaration, QByteArray(100, 'x'), deals);
        // Value 0 is the title page's, value n the n-th deal's.
        const QByteArray value(100, 'x');
        int pos = -1;
        for (int i = 0; i <= at; ++i) pos = content.indexOf(value, pos + 1);
        QVERIFY(pos > 0);
        content.insert(pos + 50, '\x98');
        const QString path = WriteSandboxFile(QStringLiteral("bad.xml"), content);
        const ReadResult r = ReadNotification(path);
        QVERIFY(!r.ok);
        QVERIFY(int(r.rows.size()) < deals);
        QVERIFY2(r.message.startsWith(QStringLiteral("Чтение файла \"%1\" прервано").arg(path)) ||
                     r.message.startsWith(QStringLiteral("Файл \"%1\" не является правильным XML-файлом").arg(path)),
                 qPrintable(r.message));

        // The document keeps the rows read before the fault, but not as a successful load.
        mxUtils::SaveOrgData(OrgData());
        RawTable t;
        t.Initialize();
        QString message;
        QVERIFY(!t.LoadFromXMLFile(path, message));
        QCOMPARE(t.RowsCount(), int(r.rows.size()));
        QCOMPARE(mxUtils::LoadOrgData().RepYear, 0);
    }
};

VELMORA_TEST_MAIN(TestNotificationXmlReaderCp1251)
#include "tst_notification_xml_reader_cp1251.moc"
