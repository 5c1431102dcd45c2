#include "shared/registry_tools.h"
#include "test_sandbox.h"

#include <QFile>

using namespace mRegistryTools;

namespace {
const QString kKey = QStringLiteral("Software\\Quorixa\\Test");
}  // namespace

class TestRegistryTools : public QObject {
    Q_OBJECT
private slots:
    void storesLieInTheSandbox() {
        QVERIFY(UserStorePath().startsWith(testsupport::SandboxDir()));
        QVERIFY(MachineStorePath().startsWith(testsupport::SandboxDir()));
    }

    void missingValuesGiveDefaults() {
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("none"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(GetRegistryValue_Long(HKEY_CURRENT_USER, QStringLiteral("No\\Such\\Key"), QStringLiteral("x"), 17), 17);
        QCOMPARE(GetRegistryValue_LongRanged(HKEY_CURRENT_USER, kKey, QStringLiteral("none"), 1, 3, 2), 2);
        QCOMPARE(GetRegistryValue_Boolean(HKEY_CURRENT_USER, kKey, QStringLiteral("none"), true), true);
    }

    void typedReads_data() {
        QTest::addColumn<QString>("stored");  // written as text
        QTest::addColumn<int>("asLong");      // default -1
        QTest::addColumn<int>("boolean");     // 1 true, 0 false, 2 default (true)
        QTest::newRow("digits") << "42" << 42 << 2;
        QTest::newRow("letters") << "abc" << -1 << 2;
        QTest::newRow("empty text") << "" << -1 << 0;
        QTest::newRow("YES") << "YES" << -1 << 1;
        QTest::newRow("Y") << "Y" << -1 << 1;
        QTest::newRow("N") << "N" << -1 << 0;
        QTest::newRow("two") << "2" << 2 << 2;
        QTest::newRow("asterisk") << "*" << -1 << 2;
        QTest::newRow("minus one") << "-1" << -1 << 1;
        QTest::newRow("half to even") << "2,5" << 2 << 2;
    }
    void typedReads() {
        QFETCH(QString, stored);
        QFETCH(int, asLong);
        QFETCH(int, boolean);
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("v"), stored));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("v"), QStringLiteral("d")), stored);
        QCOMPARE(GetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("v"), -1), asLong);
        const bool b = GetRegistryValue_Boolean(HKEY_CURRENT_USER, kKey, QStringLiteral("v"), true);
        QCOMPARE(b, boolean != 0);
    }

    void numbersAndFlags() {
        QVERIFY(SetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("n"), 42));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("n"), QString()), QStringLiteral("42"));
        QCOMPARE(GetRegistryValue_LongRanged(HKEY_CURRENT_USER, kKey, QStringLiteral("n"), 1, 42, 0), 42);
        QCOMPARE(GetRegistryValue_LongRanged(HKEY_CURRENT_USER, kKey, QStringLiteral("n"), 1, 41, 0), 0);
        QVERIFY(SetRegistryValue_Boolean(HKEY_CURRENT_USER, kKey, QStringLiteral("b"), true));
        QCOMPARE(GetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("b"), -5), 1);
        QVERIFY(SetRegistryValue_Boolean(HKEY_CURRENT_USER, kKey, QStringLiteral("b"), false));
        QCOMPARE(GetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("b"), -5), 0);
    }

    void listsAndBinarySurvive() {
        RegValue list;
        list.type = REG_MULTI_SZ;
        list.texts = {QStringLiteral("один"), QStringLiteral("two, three")};
        QVERIFY(WriteRegistryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("list"), list));
        RegValue bin;
        bin.type = REG_BINARY;
        bin.bytes = QByteArray("\x00\x01\xff", 3);
        QVERIFY(WriteRegistryValue(HKEY_CURRENT_USER, kKey, QString(), bin));
        RegValue back;
        QVERIFY(ReadRegistryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("list"), 0, back));
        QCOMPARE(back.type, REG_MULTI_SZ);
        QCOMPARE(back.texts, list.texts);
        QVERIFY(ReadRegistryValue(HKEY_CURRENT_USER, kKey, QString(), 0, back));
        QCOMPARE(back.type, REG_BINARY);
        QCOMPARE(back.bytes, bin.bytes);
        // An array has no text form.
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("list"), QStringLiteral("d")), QStringLiteral("d"));
    }

    void namesIgnoreCaseAndDeepPathsAreCreated() {
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\A\\B\\C\\D"), QStringLiteral("Name"), QStringLiteral("x")));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("software\\a\\b\\c\\d"), QStringLiteral("NAME"), QString()), QStringLiteral("x"));
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("software\\a\\b\\c\\d"), QStringLiteral("name"), QStringLiteral("y")));
        QStringList subs;
        QVERIFY(EnumRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\B"), subs));
        QCOMPARE(subs, QStringList{QStringLiteral("C")});
        QVERIFY(EnumRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\B\\C\\D"), subs));
        QVERIFY(subs.isEmpty());
        QVERIFY(!EnumRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software\\Nope"), subs));
        QCOMPARE(GetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\A\\B\\C\\D"), QStringLiteral("Name"), QString()), QStringLiteral("y"));
    }

    void machineStoreIsReadOnlyAndSeparate() {
        testsupport::WriteMachineStore("[SOFTWARE]\nQuorixa%20Development\\Corvane2\\DevelopmentMode=1\n");
        QVERIFY(GetRegistryValue_Boolean(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Quorixa Development\\Corvane2"), QStringLiteral("DevelopmentMode"), false));
        QVERIFY(!GetRegistryValue_Boolean(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Quorixa Development\\Corvane2"), QStringLiteral("DevelopmentMode"), false));
        QVERIFY(!SetRegistryValue_String(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("v"), QStringLiteral("x")));
        SetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("only-user"), QStringLiteral("u"));
        QCOMPARE(GetRegistryValue_String(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("only-user"), QStringLiteral("d")), QStringLiteral("d"));
    }

    void storeSurvivesAnotherProcessReading() {
        QVERIFY(SetRegistryValue_String(HKEY_CURRENT_USER, kKey, QStringLiteral("persist"), QStringLiteral("Привет")));
        QFile f(UserStorePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("persist"));
    }
};

VELMORA_TEST_MAIN(TestRegistryTools)
#include "tst_registry_tools.moc"
