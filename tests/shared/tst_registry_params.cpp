/*
 * Tests of the product settings layer over the registry-like store. They cover joining key paths,
 * typed reads of dialog values, numbers and flags, where dialog and product values land under the
 * product key, the separate machine-wide store and the development-mode flag. cleanup runs after
 * every test function and deletes the machine-wide store file, so a test that writes it with
 * testsupport::WriteMachineStore cannot affect the next one.
 */
#include "shared/registry_params.h"
#include "test_sandbox.h"

#include <QFile>

using namespace mZvRegistryParams;

namespace {
// The dialog under which every typed-read row stores its value.
const QString kDialog = QStringLiteral("VLM_PrintPagesForm");
} // namespace

class TestRegistryParams : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QFile::remove(mRegistryTools::MachineStorePath()); }

    // One backslash at most is removed from the end of the first part and from the start of the
    // second, and the parts are joined with one backslash. So "A" with two trailing backslashes
    // and "B" with two leading ones give three between them. An empty first part returns the
    // second unchanged, an empty second part still gets the separator, and two empty parts give
    // empty text.
    void concatenateKeys_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("joined");
        QTest::newRow("slashes on both sides") << "A\\"
                                               << "\\B"
                                               << "A\\B";
        QTest::newRow("no slashes") << "A"
                                    << "B"
                                    << "A\\B";
        QTest::newRow("empty first") << ""
                                     << "\\B"
                                     << "\\B";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "";
        QTest::newRow("empty second") << "A"
                                      << ""
                                      << "A\\";
        QTest::newRow("only one slash removed each side") << "A\\\\"
                                                          << "\\\\B"
                                                          << "A\\\\\\B";
        QTest::newRow("deep paths") << "Software\\Quorixa\\Tessaly"
                                    << "OrgData"
                                    << "Software\\Quorixa\\Tessaly\\OrgData";
    }
    void concatenateKeys() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, joined);
        QCOMPARE(ConcatenateRegistryKeys(first, second), joined);
    }

    // Each row stores one value as text (or nothing) and reads it through every typed read.
    void typedDialogReads_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asText"); // default "d"
        QTest::addColumn<int>("asRanged");   // range 1..3, default -1
        QTest::addColumn<int>("asBoolean");  // 1 true, 0 false; default true
        // A missing value gives every default. Stored empty text reads back as empty text, falls
        // outside the range and counts as false.
        QTest::newRow("missing") << false << ""
                                 << "d" << -1 << 1;
        QTest::newRow("empty text") << true << ""
                                    << "" << -1 << 0;
        // The ranged read returns a number only when it lies within 1..3; "0", "4" and any
        // non-digit text give the default -1. For the flag, "0", empty text, "N" and "False" read
        // as false. The other rows give true, either as a recognised yes or as the default.
        QTest::newRow("digits in range") << true << "3"
                                         << "3" << 3 << 1;
        QTest::newRow("digits above range") << true << "4"
                                            << "4" << -1 << 1;
        QTest::newRow("digits below range") << true << "0"
                                            << "0" << -1 << 0;
        QTest::newRow("letters") << true << "abc"
                                 << "abc" << -1 << 1;
        QTest::newRow("yes in capitals") << true << "YES"
                                         << "YES" << -1 << 1;
        QTest::newRow("capital N") << true << "N"
                                   << "N" << -1 << 0;
        QTest::newRow("false word") << true << "False"
                                    << "False" << -1 << 0;
        QTest::newRow("asterisk") << true << "*"
                                  << "*" << -1 << 1;
    }
    void typedDialogReads() {
        QFETCH(bool, stored);
        QFETCH(QString, text);
        QFETCH(QString, asText);
        QFETCH(int, asRanged);
        QFETCH(int, asBoolean);
        // The row tag doubles as the value name, so each row reads its own value and the "missing"
        // row finds nothing left by another row.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        if (stored) SetDialogValueSetting_String(kDialog, name, text);
        QCOMPARE(GetDialogValueSetting_String(kDialog, name, QStringLiteral("d")), asText);
        QCOMPARE(GetDialogValueSetting_LongRanged(kDialog, name, 1, 3, -1), asRanged);
        QCOMPARE(GetDialogValueSetting_Boolean(kDialog, name, true), asBoolean != 0);
    }

    // A stored number reads back as 42 within 1..42 and as its decimal text. A range that excludes
    // it (43..50) gives the default 7. A true flag reads as 1 through the user product reader
    // under "DialogValues\\" plus the dialog name, which shows where dialog values are kept.
    void numbersAndFlagsReadBack() {
        SetDialogValueSetting_Long(QStringLiteral("Velmora"), QStringLiteral("Pages"), 42);
        QCOMPARE(
            GetDialogValueSetting_LongRanged(QStringLiteral("Velmora"), QStringLiteral("Pages"), 1, 42, 0),
            42);
        QCOMPARE(
            GetDialogValueSetting_LongRanged(QStringLiteral("Velmora"), QStringLiteral("Pages"), 43, 50, 7),
            7);
        QCOMPARE(GetDialogValueSetting_String(QStringLiteral("Velmora"), QStringLiteral("Pages"), QString()),
                 QStringLiteral("42"));
        SetDialogValueSetting_Boolean(QStringLiteral("Velmora"), QStringLiteral("Clean"), true);
        QCOMPARE(GetProductSetting_Long(false, QStringLiteral("DialogValues\\Velmora"),
                                        QStringLiteral("Clean"), -5),
                 1);
        SetDialogValueSetting_Boolean(QStringLiteral("Velmora"), QStringLiteral("Clean"), false);
        QVERIFY(!GetDialogValueSetting_Boolean(QStringLiteral("Velmora"), QStringLiteral("Clean"), true));
    }

    // Dialog values are stored in the user store under the product key, then DialogValues, then
    // the dialog name. A product subkey loses its leading and trailing backslashes before it is
    // appended, so "\\Sub\\" lands as "\\Sub".
    void dialogValuesLiveUnderTheProductKey() {
        SetDialogValueSetting_String(QStringLiteral("Tessaly"), QStringLiteral("Folder"),
                                     QStringLiteral("/home/a/Выгрузка"));
        QCOMPARE(mRegistryTools::GetRegistryValue_String(
                     HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Quorixa\\Corvane2\\DialogValues\\Tessaly"),
                     QStringLiteral("Folder"), QString()),
                 QStringLiteral("/home/a/Выгрузка"));
        SetProductSetting_String(false, QStringLiteral("\\Sub\\"), QStringLiteral("v"), QStringLiteral("x"));
        QCOMPARE(mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER,
                                                         QStringLiteral("SOFTWARE\\Quorixa\\Corvane2\\Sub"),
                                                         QStringLiteral("v"), QString()),
                 QStringLiteral("x"));
    }

    // The first argument chooses the machine-wide store (true) or the user's (false). A value held
    // only by the user store is not seen by a machine-wide read, which gives the default. Once the
    // value is in the machine store file it is read from there, while the user read keeps the
    // user's value.
    void machineWideReadsNeverFallBackToTheUser() {
        SetProductSetting_String(false, QStringLiteral("Paths"), QStringLiteral("Root"),
                                 QStringLiteral("user"));
        QCOMPARE(GetProductSetting_String(true, QStringLiteral("Paths"), QStringLiteral("Root"),
                                          QStringLiteral("d")),
                 QStringLiteral("d"));
        // The machine store is INI text with a [SOFTWARE] section, and the key path inside it uses
        // backslashes.
        testsupport::WriteMachineStore("[SOFTWARE]\nQuorixa\\Corvane2\\Paths\\Root=machine\n");
        QCOMPARE(GetProductSetting_String(true, QStringLiteral("Paths"), QStringLiteral("Root"),
                                          QStringLiteral("d")),
                 QStringLiteral("machine"));
        QCOMPARE(GetProductSetting_String(false, QStringLiteral("Paths"), QStringLiteral("Root"),
                                          QStringLiteral("d")),
                 QStringLiteral("user"));
        // The machine-wide store is never written.
        SetProductSetting_Long(true, QStringLiteral("Paths"), QStringLiteral("Root"), 5);
        QCOMPARE(GetProductSetting_String(true, QStringLiteral("Paths"), QStringLiteral("Root"),
                                          QStringLiteral("d")),
                 QStringLiteral("machine"));
    }

    // Development mode is read only from the machine-wide store, so the same flag set in the user
    // store leaves it off.
    void developmentModeComesFromTheMachineStore() {
        QVERIFY(!IsDevelopmentModeByRegistry());
        mRegistryTools::SetRegistryValue_Boolean(HKEY_CURRENT_USER,
                                                 QStringLiteral("SOFTWARE\\Quorixa Development\\Corvane2"),
                                                 QStringLiteral("DevelopmentMode"), true);
        QVERIFY(!IsDevelopmentModeByRegistry());
        // A space in a key name appears as %20 in the store file, and "yes" reads as true.
        testsupport::WriteMachineStore("[SOFTWARE]\nQuorixa%20Development\\Corvane2\\DevelopmentMode=yes\n");
        QVERIFY(IsDevelopmentModeByRegistry());
    }

    // IsRunningInIde must report false when run by the test runner.
    void neverInsideADevelopmentEnvironment() { QVERIFY(!IsRunningInIde()); }
};

VELMORA_TEST_MAIN(TestRegistryParams)
#include "tst_registry_params.moc"
