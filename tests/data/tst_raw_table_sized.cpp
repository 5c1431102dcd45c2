// The document on a working database of sized text fields.
#include "data/document/raw_table.h"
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
};

VELMORA_TEST_MAIN(TestRawTableSized)
#include "tst_raw_table_sized.moc"
