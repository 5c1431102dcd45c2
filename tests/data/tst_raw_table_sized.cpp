// The document on a working database of sized text fields.
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/document/raw_table_store.h"
#include "data/document/utf8_row.h"
#include "shared/registry_tools.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QTemporaryDir>

using namespace rawtabletest;

class TestRawTableSized : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        // Read once, when the working database is made.
        QVERIFY(mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, "Software\\Quorixa\\Velmora",
                                                      "DataBaseUseMemoMode", 2));
    }

    void valuesAreCutToTheirFields() {
        RawTable t;
        t.Initialize();
        t.AddNewLines(2);
        t.SetCell(1, 1, "12345678");
        t.SetCell(1, 2, "ab");
        t.SetCell(1, 37, QString(600, QChar(0x0416)));
        QCOMPARE(t.GetCell(1, 1), QStringLiteral("123456"));
        QCOMPARE(t.GetCell(1, 2), QStringLiteral("a"));
        QCOMPARE(t.GetCell(1, 37).size(), 600);
        t.GetCell(2, 1);  // another row in between: the values come from the database
        QCOMPARE(t.GetCell(1, 1), QStringLiteral("123456"));

        const QString csv = m_dir.filePath("long.csv");
        WriteFile(csv, "1234567890;xyz;" + QByteArray(34, ';') + "\xC0\xC1\xC2\r\n");
        QString msg;
        QVERIFY(t.LoadFromFile(csv, msg));
        QCOMPARE(RowText(t, 1, 3), QStringLiteral("123456|x|"));
        QCOMPARE(t.GetCell(1, 37), QStringLiteral("АБВ"));
        // Moving a column cuts the values to the fields they land in.
        t.InsertColumn(1);
        QCOMPARE(RowText(t, 1, 3), QStringLiteral("|1|x"));
    }

    // Rows stored from UTF-8 bytes are cut to their fields as rows stored from texts are.
    void bytesAreCutAsTextsAre_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");  // in column 1, of 6 characters
        QTest::newRow("digits") << QStringLiteral("1234567890") << QStringLiteral("123456");
        QTest::newRow("russian") << QStringLiteral("Ёлка-палка") << QStringLiteral("Ёлка-п");
        QTest::newRow("fits") << QStringLiteral("Жук") << QStringLiteral("Жук");
        QTest::newRow("pair fits") << QString::fromUtf8("abcd\xF0\x9F\x98\x80zz") << QString::fromUtf8("abcd\xF0\x9F\x98\x80");
        // A character beyond the basic plane is never cut in half: it goes whole.
        QTest::newRow("pair split") << QString::fromUtf8("abcde\xF0\x9F\x98\x80") << QStringLiteral("abcde");
        QTest::newRow("three bytes") << QStringLiteral("€€€€€€€€") << QStringLiteral("€€€€€€");
        QTest::newRow("empty") << QString() << QString();
    }
    void bytesAreCutAsTextsAre() {
        QFETCH(QString, text);
        QFETCH(QString, cut);
        RawTable t;  // the working database of sized fields
        t.Initialize();
        RawRowsStore store;
        RawRow asText;
        for (int c : {1, 2, 37}) asText.SetCell(c, text);
        Utf8Row asBytes;
        asBytes.FromRawRow(asText);
        QVERIFY(store.InsertRow(1, asText));
        QVERIFY(store.InsertRow(2, asBytes));
        RawRow one, two;
        QVERIFY(store.ReadRow(1, one));
        QVERIFY(store.ReadRow(2, two));
        for (int c : {1, 2, 37})
            QCOMPARE(two.Cell(c), one.Cell(c));
        QCOMPARE(two.Cell(1), cut);
    }
};

VELMORA_TEST_MAIN(TestRawTableSized)
#include "tst_raw_table_sized.moc"
