/*
 * Tests the export records IntCdDeal, IntCdObject and IntCdParticipant: which fields take part in
 * content equality, and how they are stored in the working database under two text storage modes.
 * MakeWdb writes the mode setting before creating and initialising a WorkingDataBase, so each test
 * that needs a mode builds its own database after choosing it. The sample builders fill every
 * content column through the records' column lists. Store adds a record through a cursor, and Load
 * seeks it back by ID, aborting the run when it is missing. The tests then check which columns a
 * participant's type keeps, the index key length and the order of the per-deal index.
 */
#include "data/engine/working_database.h"
#include "export/int_cd_deal.h"
#include "export/int_cd_object.h"
#include "export/int_cd_participant.h"
#include "shared/program_error.h"
#include "shared/registry_tools.h"
#include "test_sandbox.h"

#include <memory>

namespace {

// The two values the tests write to WorkingDataBase's memo-mode setting; each mode-dependent test
// runs once per value.
constexpr int kSizedText = 2;
constexpr int kLongText = 1;

std::unique_ptr<WorkingDataBase> MakeWdb(int mode) {
    // The setting is written before construction and Initialize, so whichever of them reads the
    // mode sees the new value.
    mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, WorkingDataBase::kSettingsKey,
                                          WorkingDataBase::kMemoModeValue, mode);
    auto w = std::make_unique<WorkingDataBase>();
    w->Initialize();
    return w;
}

IntCdDeal SampleDeal() {
    IntCdDeal d;
    d.ID = 4;
    d.ImpNumber = QStringLiteral("7a");
    d.ExpNumber = 4;
    d.FirstRowNum = 9;
    int i = 0;
    // c.Member is a pointer to member taken from the column list, so every content column gets a
    // digit: the first "1", the ninth "9", the tenth "0", and so on in a repeating cycle.
    for (const auto& c : IntCdDeal::ContentColumns()) d.*c.Member = QString::number(++i % 10);
    // These two are overwritten after the loop, so the equality cases can alter them against known
    // text.
    d.PriceComm3 = QStringLiteral("Комментарий");
    d.Summ300 = QStringLiteral("1000.5");
    return d;
}

IntCdParticipant SamplePart(int32_t type) {
    IntCdParticipant p;
    p.ID = 3;
    p.FirstRowNum = 5;
    p.ImpNumber = QStringLiteral("12");
    p.ExpNumber = QStringLiteral("3");
    p.PersonType = type;
    int i = 0;
    // Organisation and person columns are counted separately from 1, so both kinds hold values
    // whatever the type; storing the record then shows which kind is kept.
    for (const auto& c : IntCdParticipant::OrganisationColumns()) p.*c.Member = QString::number(++i % 10);
    i = 0;
    for (const auto& c : IntCdParticipant::PersonColumns()) p.*c.Member = QString::number(++i % 10);
    p.LpResident = QStringLiteral("1");
    p.NpActivityCode = QStringLiteral("2");
    return p;
}

template <class Record>
void Store(dbe::TableCursor& rs, const Record& r) {
    rs.AddNew();
    rs.SetValue(QStringLiteral("ID"), Value(r.ID));
    r.WriteToRs(rs);
    rs.Update();
}

template <class Record>
Record Load(dbe::TableCursor& rs, int32_t id) {
    rs.Seek(QStringLiteral("="), {Value(id)});
    if (rs.NoMatch()) qFatal("record %d not stored", id);
    Record r;
    // ReadFromRs fills a default-constructed record, so any field the reader skips keeps its
    // default.
    r.ReadFromRs(rs);
    return r;
}

}  // namespace

class TestExportRecords : public QObject {
    Q_OBJECT
private slots:
    // change picks which field of the copy is altered; row 0 alters nothing beyond the identity
    // and numbering fields that every case changes.
    void dealEquality_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same content, other numbers") << 0 << true;
        QTest::newRow("1000.5 against 1000.50") << 1 << false;
        QTest::newRow("comment differs in case") << 2 << false;
        QTest::newRow("last field differs") << 3 << false;
        QTest::newRow("trailing blank") << 4 << false;
    }
    void dealEquality() {
        QFETCH(int, change);
        const IntCdDeal a = SampleDeal();
        // b always differs from a in ID, ImpNumber (by letter case only), ExpNumber and
        // FirstRowNum, so every case also checks that these fields are left out of the comparison.
        IntCdDeal b = a;
        b.ID = 8;
        b.ImpNumber = QStringLiteral("7A");
        b.ExpNumber = 8;
        b.FirstRowNum = 1;
        // Content is compared as exact text: "1000.50" does not match "1000.5", letter case
        // counts, and so does a trailing blank.
        switch (change) {
        case 1: b.Summ300 = QStringLiteral("1000.50"); break;
        case 2: b.PriceComm3 = QStringLiteral("комментарий"); break;
        case 3: b.Summ311 += QLatin1Char('0'); break;
        case 4: b.Dependent += QLatin1Char(' '); break;
        }
        // Both directions are checked, so each case also tests that the comparison is symmetric.
        QTEST(a.IsContentEqualTo(b), "equal");
        QTEST(b.IsContentEqualTo(a), "equal");
    }

    // Going by the row names, type 1 is a person and type 2 an organisation. Change 1 alters a
    // person field, 2 and 3 alter organisation fields, and 4 alters only the identity and
    // numbering fields. Only the fields of the participant's own kind count, differing types never
    // match, and a type 0 pair still matches after a person-field change.
    void participantEquality_data() {
        QTest::addColumn<int>("typeA");
        QTest::addColumn<int>("typeB");
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("equal");
        QTest::newRow("person and organisation") << 1 << 2 << 0 << false;
        QTest::newRow("type 0, any fields") << 0 << 0 << 1 << true;
        QTest::newRow("persons, place of birth") << 1 << 1 << 1 << false;
        QTest::newRow("persons, organisation fields ignored") << 1 << 1 << 2 << true;
        QTest::newRow("organisations, INN") << 2 << 2 << 3 << false;
        QTest::newRow("organisations, person fields ignored") << 2 << 2 << 1 << true;
        QTest::newRow("organisations, other numbers") << 2 << 2 << 4 << true;
    }
    void participantEquality() {
        QFETCH(int, typeA);
        QFETCH(int, typeB);
        QFETCH(int, change);
        const IntCdParticipant a = SamplePart(typeA);
        IntCdParticipant b = SamplePart(typeB);
        switch (change) {
        case 1: b.NpBirthPlace = QStringLiteral("г. Тверь"); break;
        case 2: b.LpName = QStringLiteral("ООО Другое"); break;
        case 3: b.LpInn = QStringLiteral("7700000000"); break;
        case 4:
            b.ID = 9;
            b.ImpNumber = QStringLiteral("x");
            b.ExpNumber = QStringLiteral("9");
            b.FirstRowNum = 99;
            break;
        }
        QTEST(a.IsContentEqualTo(b), "equal");
    }

    // Basis1 is not one of the information-source columns, so setting it leaves IsInfoSrcEmpty
    // true; InfoSrc9, the last of those columns, makes it false.
    void infoSources() {
        IntCdDeal d;
        QVERIFY(d.IsInfoSrcEmpty());
        d.Basis1 = QStringLiteral("1");
        QVERIFY(d.IsInfoSrcEmpty());
        d.InfoSrc9 = QStringLiteral("1");
        QVERIFY(!d.IsInfoSrcEmpty());
        QCOMPARE(IntCdDeal::InfoSrcColumns().front().Name, QStringLiteral("InfoSrc1"));
        QCOMPARE(IntCdDeal::InfoSrcColumns().back().Name, QStringLiteral("InfoSrc9"));
    }

    void recordsRoundTrip_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("sized text") << kSizedText;
        QTest::newRow("long text") << kLongText;
    }
    // The fields outside content equality are compared one by one, since IsContentEqualTo would
    // still pass if they were lost.
    void recordsRoundTrip() {
        QFETCH(int, mode);
        auto w = MakeWdb(mode);

        const IntCdDeal deal = SampleDeal();
        Store(*w->OpenRs_Deals(), deal);
        const IntCdDeal dealBack = Load<IntCdDeal>(*w->OpenRs_Deals(), deal.ID);
        QVERIFY(dealBack.IsContentEqualTo(deal));
        QCOMPARE(dealBack.ImpNumber, deal.ImpNumber);
        QCOMPARE(dealBack.ExpNumber, deal.ExpNumber);
        QCOMPARE(dealBack.FirstRowNum, deal.FirstRowNum);

        IntCdObject obj;
        obj.ID = 2;
        obj.DealID = 4;
        obj.PartID = 3;
        obj.ObjType = QStringLiteral("1");
        obj.Name = QStringLiteral("Товар «А»");
        obj.DealDate = QStringLiteral("01.02.2019");
        obj.Quantity = QStringLiteral("12.5");
        Store(*w->OpenRs_DObjs(), obj);
        auto objs = w->OpenRs_DObjs();
        const IntCdObject objBack = Load<IntCdObject>(*objs, 2);
        QCOMPARE(objBack.DealID, 4);
        QCOMPARE(objBack.PartID, 3);
        QCOMPARE(objBack.Name, obj.Name);
        QCOMPARE(objBack.DealDate, obj.DealDate);
        QCOMPARE(objBack.Quantity, obj.Quantity);
        // ObjTypeForIndexing is read straight from the cursor because the record has no such
        // field; the store writes it from ObjType.
        QCOMPARE(objs->GetText(QStringLiteral("ObjTypeForIndexing")), QStringLiteral("1"));

        // The export number is a whole number in the table and decimal text in the record.
        IntCdParticipant person = SamplePart(IntCdParticipant::kPerson);
        person.ExpNumber = QStringLiteral("12");
        Store(*w->OpenRs_Parts(), person);
        auto parts = w->OpenRs_Parts();
        IntCdParticipant back = Load<IntCdParticipant>(*parts, person.ID);
        QCOMPARE(parts->GetValue(QStringLiteral("ExpNumber")).number(), 12.0);
        QCOMPARE(back.ExpNumber, QStringLiteral("12"));
        QVERIFY(back.IsContentEqualTo(person));
        // The organisation columns were blanked, so a fresh record reads them empty.
        for (const auto& c : IntCdParticipant::OrganisationColumns()) {
            // Both the stored column and the read field are empty, so the organisation values were
            // dropped on write, not just skipped when reading.
            QCOMPARE(parts->GetText(c.Name), QString());
            QCOMPARE(back.*c.Member, QString());
        }
        // An organisation keeps only its own fields; a type 0 participant none.
        IntCdParticipant org = SamplePart(IntCdParticipant::kOrganisation);
        org.ID = 4;
        IntCdParticipant none = SamplePart(0);
        none.ID = 5;
        Store(*parts, org);
        Store(*parts, none);
        const IntCdParticipant orgBack = Load<IntCdParticipant>(*parts, 4);
        QVERIFY(orgBack.IsContentEqualTo(org));
        for (const auto& c : IntCdParticipant::PersonColumns()) QCOMPARE(parts->GetText(c.Name), QString());
        // The returned record is discarded; the call only moves the cursor to ID 5, whose columns
        // are then read from the cursor.
        Load<IntCdParticipant>(*parts, 5);
        for (const auto& c : IntCdParticipant::OrganisationColumns()) QCOMPARE(parts->GetText(c.Name), QString());
        for (const auto& c : IntCdParticipant::PersonColumns()) QCOMPARE(parts->GetText(c.Name), QString());
    }

    // Fields the reader does not read keep what the record held.
    void readingKeepsTheOtherKindsFields() {
        auto w = MakeWdb(kLongText);
        IntCdParticipant org = SamplePart(IntCdParticipant::kOrganisation);
        Store(*w->OpenRs_Parts(), org);
        IntCdParticipant r;
        r.NpSurname = QStringLiteral("Прежняя");
        auto parts = w->OpenRs_Parts();
        // There is no NoMatch check here, since the record was stored just before this seek.
        parts->Seek(QStringLiteral("="), {Value(org.ID)});
        r.ReadFromRs(*parts);
        QCOMPARE(r.NpSurname, QStringLiteral("Прежняя"));
        // LpName shows the organisation fields were read, so the kept surname is not just the
        // result of a failed read.
        QCOMPARE(r.LpName, org.LpName);
    }

    // The index key holds at most 200 characters of ObjType: 250 is cut to 200, 200 stays 200, and
    // empty stays empty, while ObjType itself keeps its full length.
    void typeIndexKey_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("keyLength");
        QTest::newRow("250 characters") << 250 << 200;
        QTest::newRow("exactly 200") << 200 << 200;
        QTest::newRow("empty") << 0 << 0;
    }
    void typeIndexKey() {
        QFETCH(int, length);
        auto w = MakeWdb(kLongText);
        IntCdObject obj;
        obj.ID = 1;
        // Each 'т' is one QString unit but two bytes in UTF-8, so the expected 200 is a count of
        // characters.
        obj.ObjType = QString(length, QChar(u'т'));
        Store(*w->OpenRs_DObjs(), obj);
        auto objs = w->OpenRs_DObjs();
        Load<IntCdObject>(*objs, 1);
        QTEST(int(objs->GetText(QStringLiteral("ObjTypeForIndexing")).size()), "keyLength");
        QCOMPARE(objs->GetText(QStringLiteral("ObjType")).size(), length);
    }

    // A value longer than its column's data width is stored whole in either mode.
    void longerValuesKeptInEitherMode_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("short fields") << kSizedText;
        QTest::newRow("long fields") << kLongText;
    }
    void longerValuesKeptInEitherMode() {
        QFETCH(int, mode);
        auto w = MakeWdb(mode);
        IntCdDeal d = SampleDeal();
        d.ImpNumber = QStringLiteral("1234567");
        d.Dependent = QStringLiteral("01");
        Store(*w->OpenRs_Deals(), d);
        auto deals = w->OpenRs_Deals();
        const IntCdDeal back = Load<IntCdDeal>(*deals, d.ID);
        // ImpNumber is outside content equality, so it is compared on its own.
        QCOMPARE(back.ImpNumber, d.ImpNumber);
        QVERIFY(back.IsContentEqualTo(d));
    }

    // Subjects of one deal come by exact type (letter case significant), equal types in ID order.
    void dealIndexComparesTypesExactly() {
        auto w = MakeWdb(kLongText);
        const QStringList types = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("A"),
                                   QStringLiteral("a"), QStringLiteral("Б"), QStringLiteral("б")};
        auto objs = w->OpenRs_DObjs();
        for (int i = 0; i < types.size(); ++i) {
            IntCdObject o;
            o.ID = i + 1;
            o.DealID = 5;
            o.ObjType = types[i];
            Store(*objs, o);
        }
        IntCdObject other;
        other.ID = 99;
        other.DealID = 6;
        other.ObjType = QStringLiteral("A");
        Store(*objs, other);
        auto byDeal = w->OpenRs_DObjs_ByDeal();
        // Seeking with the single value 5 lands on the first subject of deal 5, so DealID leads
        // this index; the loop stops at the first row of another deal.
        byDeal->Seek(QStringLiteral("="), {Value(5)});
        QList<int> order;
        for (; !byDeal->Eof() && byDeal->GetValue(QStringLiteral("DealID")).number() == 5; byDeal->MoveNext())
            order << int(byDeal->GetValue(QStringLiteral("ID")).number());
        // The order 3, 2, 4, 1, 5, 6 means "A", then both "a" in ID order 2 and 4, then "b", "Б"
        // and "б"; record 99 of deal 6 is excluded by the DealID stop.
        QCOMPARE(order, (QList<int>{3, 2, 4, 1, 5, 6}));
    }
};

VELMORA_TEST_MAIN(TestExportRecords)
#include "tst_export_records.moc"
