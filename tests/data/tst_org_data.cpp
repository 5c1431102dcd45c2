/*
 * Tests how a taxpayer record is built, loaded from the user's settings store and saved back, and
 * how the shared cached copy behaves. init empties the store before every test, so each one starts
 * as a user who never saved. Some tests then write values straight under the key to see how the
 * loader takes them. Saving drops the cached record, so later calls to mxUtils::OrgData() return a
 * new one, while pointers taken earlier keep their old contents.
 */
#include "data/taxpayer/org_data.h"
#include "data/taxpayer/org_data_check.h"
#include "shared/registry_tools.h"
#include "test_sandbox.h"
#include "tst_org_data_sample.h"

namespace {
// The record's key in the current user's store; tests write raw values here to bypass SaveOrgData.
const QString kKey = QStringLiteral("Software\\Quorixa\\Tessaly\\OrgData");

// The order matters. Removing the store file first makes the load see nothing. The save then drops
// the cached record but writes the store again, and the second removal empties it.
void clearStore() {
    QFile::remove(mRegistryTools::UserStorePath());
    mxUtils::SaveOrgData(mxUtils::LoadOrgData()); // drops any cached record
    QFile::remove(mRegistryTools::UserStorePath());
}

// Every stored field away from its default.
OrgData filledRecord() {
    // Starts from the sample record and sets the remaining stored fields. ChkSummByDeal 0 differs
    // from the 1 that a load from an empty store gives, though not from the constructor's value.
    OrgData r = SampleOrgData();
    r.ReorgForm = QStringLiteral("5");
    r.ReorgInn = QStringLiteral("7709876543");
    r.ReorgKpp = QStringLiteral("770901001");
    r.MiddleImns = QStringLiteral("7799");
    r.CorrNumber = 3;
    r.OptSummByDeal = 2;
    r.ChkSummByDeal = 0;
    return r;
}
} // namespace

class TestOrgData : public QObject {
    Q_OBJECT
private slots:
    void init() { clearStore(); }

    // The constructor's values, which differ from what a load with nothing stored gives.
    void creationValues() {
        const OrgData r;
        QCOMPARE(r.PersonType, 2);
        QCOMPARE(r.SignerType, 0);
        QCOMPARE(r.UnionDateAlg, 0);
        QCOMPARE(r.OptSummByDeal, 0);
        QCOMPARE(r.ChkSummByDeal, 0);
        QVERIFY(r.OrgName.isEmpty() && r.AgentDoc.isEmpty());
    }

    // With nothing stored, four numeric fields load as 1 and the rest as constructed. The check
    // then stops at its first rule, the empty INN.
    void userWhoNeverSaved() {
        const OrgData r = mxUtils::LoadOrgData();
        OrgData expected;
        expected.SignerType = 1;
        expected.UnionDateAlg = 1;
        expected.OptSummByDeal = 1;
        expected.ChkSummByDeal = 1;
        QCOMPARE(r, expected);
        QString message;
        QVERIFY(!mxUtils::CheckOrgData(r, message));
        QCOMPARE(message, QStringLiteral("ИНН организации не заполнен."));
    }

    // Each row stores one value as text and names the value it should load as. A value outside the
    // accepted set, or not a number, falls back to the field's loaded default: UnionDateAlg 3 and
    // 0 load as 1 while 2 stays. ChkSummByDeal keeps 0 and SignerType keeps 7, while RepYear and
    // CorrNumber fall to 0.
    void storedValuesOutOfRange_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("loaded");
        QTest::newRow("UnionDateAlg 3") << "UnionDateAlg"
                                        << "3" << 1;
        QTest::newRow("UnionDateAlg 0") << "UnionDateAlg"
                                        << "0" << 1;
        QTest::newRow("UnionDateAlg 2") << "UnionDateAlg"
                                        << "2" << 2;
        QTest::newRow("OptSummByDeal 5") << "OptSummByDeal"
                                         << "5" << 1;
        QTest::newRow("ChkSummByDeal 0") << "ChkSummByDeal"
                                         << "0" << 0;
        QTest::newRow("ChkSummByDeal 5") << "ChkSummByDeal"
                                         << "5" << 1;
        QTest::newRow("ChkSummByDeal text") << "ChkSummByDeal"
                                            << "да" << 1;
        QTest::newRow("SignerType 7") << "SignerType"
                                      << "7" << 7;
        QTest::newRow("SignerType text") << "SignerType"
                                         << "x" << 1;
        QTest::newRow("RepYear text") << "RepYear"
                                      << "двадцать" << 0;
        QTest::newRow("CorrNumber empty") << "CorrNumber"
                                          << "" << 0;
    }
    void storedValuesOutOfRange() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(int, loaded);
        // Even numeric fields are written as strings, so each row tests how the loader parses
        // text.
        QVERIFY(mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, kKey, name, stored));
        const OrgData r = mxUtils::LoadOrgData();
        const QHash<QString, int> numbers = {{"UnionDateAlg", r.UnionDateAlg},
                                             {"OptSummByDeal", r.OptSummByDeal},
                                             {"ChkSummByDeal", r.ChkSummByDeal},
                                             {"SignerType", r.SignerType},
                                             {"RepYear", r.RepYear},
                                             {"CorrNumber", r.CorrNumber}};
        // The hash maps each field name to its loaded value; a name not in it would give 0.
        QCOMPARE(numbers.value(name), loaded);
    }

    void saveAndLoadEveryField() {
        const OrgData saved = filledRecord();
        mxUtils::SaveOrgData(saved);
        QCOMPARE(mxUtils::LoadOrgData(), saved);
        // Values are named as the fields, under the user's key.
        QCOMPARE(mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, kKey,
                                                         QStringLiteral("EndImnsName"), QString()),
                 saved.EndImnsName);
        QCOMPARE(mRegistryTools::GetRegistryValue_Long(HKEY_CURRENT_USER, kKey, QStringLiteral("RepYear"), 0),
                 2014);
        QStringList subKeys;
        // The parent key must hold just the one subkey, so saving creates no others.
        QVERIFY(mRegistryTools::EnumRegistrySubKeys(HKEY_CURRENT_USER,
                                                    QStringLiteral("Software\\Quorixa\\Tessaly"), subKeys));
        QCOMPARE(subKeys, QStringList{QStringLiteral("OrgData")});
    }

    // PersonType is not saved, and a load gives 2 whatever the saved record held.
    void personTypeIsNeitherStoredNorLoaded() {
        OrgData r = filledRecord();
        r.PersonType = 1;
        mxUtils::SaveOrgData(r);
        QCOMPARE(mxUtils::LoadOrgData().PersonType, 2);
        QCOMPARE(mRegistryTools::GetRegistryValue_String(
                     HKEY_CURRENT_USER, kKey, QStringLiteral("PersonType"), QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    // mxUtils::OrgData() returns a shared pointer to one cached record. Each call gives the same
    // pointer until a save, and after it a new record read from the store.
    void saveDropsTheCachedRecord() {
        const auto first = mxUtils::OrgData();
        QCOMPARE(mxUtils::OrgData().get(), first.get());
        QVERIFY(first->OrgName.isEmpty());
        OrgData changed = mxUtils::LoadOrgData();
        changed.OrgName = QStringLiteral("Новое имя");
        mxUtils::SaveOrgData(changed);
        const auto second = mxUtils::OrgData();
        QVERIFY(second.get() != first.get());
        QCOMPARE(second->OrgName, QStringLiteral("Новое имя"));
        QVERIFY(first->OrgName.isEmpty()); // a reader's copy stays as it was
        // Whichever record is saved, the cache is dropped.
        mxUtils::SaveOrgData(mxUtils::LoadOrgData());
        QVERIFY(mxUtils::OrgData().get() != second.get());
    }

    // LoadOrgData returns a value, so changing it touches neither the cached record nor what the
    // next load gives.
    void loadGivesAFreshCopy() {
        const auto cached = mxUtils::OrgData();
        OrgData copy = mxUtils::LoadOrgData();
        copy.Inn = QStringLiteral("1234567890");
        QVERIFY(cached->Inn.isEmpty());
        QVERIFY(mxUtils::LoadOrgData().Inn.isEmpty());
    }
};

VELMORA_TEST_MAIN(TestOrgData)
#include "tst_org_data.moc"
