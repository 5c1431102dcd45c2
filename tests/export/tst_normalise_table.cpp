/*
 * Tests how DataProcessor turns table rows into deals, participants and subjects. Each test builds
 * rows as column-to-text maps, writes them into a RawTable through Fill, runs ParseTableForExport
 * or ParseTableForViewExplorer, and reads the working tables Deals, DObjs and Parts back from the
 * second database through Column or Records. The cases fix how rows are grouped into deals and
 * participants, how often progress is signalled, what a failing row leaves behind, and how dates
 * and numbers are stored. Each run is expected to start from empty tables and zero counters, so a
 * test reads only what its own run stored.
 */
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "export/int_cd_deal.h"
#include "export/int_cd_participant.h"
#include "processing/data_processor.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QSignalSpy>

#include <map>

namespace {

using Cells = std::map<int, QString>;

// A filled row: a deal, a subject of type 1 and a resident organisation numbered 1.
Cells BaseRow() {
    Cells c;
    c[1] = QStringLiteral("7");
    // The tests start from this row and change only a few cells, so two unchanged copies fall into
    // the same deal and the same participant.
    for (int col = 3; col <= 12; ++col) c[col] = QStringLiteral("0");
    c[13] = QStringLiteral("001");
    c[14] = QStringLiteral("002");
    c[15] = QStringLiteral("0");
    c[17] = QStringLiteral("1");
    c[30] = QStringLiteral("2");
    c[32] = QStringLiteral("1000");
    c[34] = QStringLiteral("0");
    c[36] = QStringLiteral("1");
    c[37] = QStringLiteral("Товар");
    // Column 41 is the participant number that ends up in Parts.ImpNumber; valuesAsStored expects
    // " 12 " here to be stored as 12.
    c[41] = QStringLiteral("1");
    c[42] = QStringLiteral("Д-1");
    c[43] = QStringLiteral("15.01.2019");
    c[54] = QStringLiteral("796");
    c[55] = QStringLiteral("1");
    c[56] = QStringLiteral("1000");
    c[57] = QStringLiteral("1000");
    c[58] = QStringLiteral("20.02.2019");
    c[59] = QStringLiteral("1");
    c[60] = QStringLiteral("643");
    c[61] = QStringLiteral("АО Вектор");
    c[62] = QStringLiteral("7702000002");
    c[63] = QStringLiteral("770201001");
    return c;
}

// The same row with a natural person in place of the organisation.
Cells PersonRow(const QString& number) {
    Cells c = BaseRow();
    // Columns 59 to 63 are the ones that make the row an organisation, so removing them leaves
    // only the person columns set below.
    for (int col = 59; col <= 63; ++col) c.erase(col);
    c[41] = number;
    c[67] = QStringLiteral("1");
    c[69] = QStringLiteral("Сидорова");
    c[70] = QStringLiteral("Анна");
    c[72] = QStringLiteral("01.02.1980");
    c[80] = QStringLiteral("1");
    c[82] = QStringLiteral("71");
    c[84] = QStringLiteral("Тула");
    return c;
}

// Initialize empties the table before the lines are added. SetCell rows are 1-based, so rows[0]
// lands in row 1, which matches the FirstRowNum values the tests compare.
void Fill(RawTable& t, const QList<Cells>& rows) {
    t.Initialize();
    t.AddNewLines(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (const auto& [col, text] : rows[r]) t.SetCell(r + 1, col, text);
}

// The column of every record of a working table, in ID order.
QStringList Column(const QString& table, const QString& column) {
    // Ordering by ID gives records in the order they were stored, so tests can compare the list
    // position by position with the input rows.
    auto rs = mxUtils::WDB().SecondDataBase().OpenSelect(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(column, table));
    QStringList out;
    for (; !rs->Eof(); rs->MoveNext()) out << rs->GetText(column);
    return out;
}

// Every record of a working table with the fields asked for (all of them when none), in ID order.
QList<QStringList> Records(const QString& table, const QStringList& fields = {}) {
    auto rs = mxUtils::WDB().SecondDataBase().OpenSelect(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    QStringList names = fields;
    // With no names given, the field list comes from the record set itself, so whole records can
    // be compared between two runs.
    if (names.isEmpty())
        for (int f = 0; f < rs->FieldCount(); ++f) names << rs->Field(f).Name;
    QList<QStringList> out;
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList record;
        for (const QString& name : names) record << rs->GetText(name);
        out << record;
    }
    return out;
}

// The RawTable lives only for this call, but what the run stored stays in the working database for
// the caller to read. The DealID list is returned so grouping tests can compare it directly.
QStringList Normalise(const QList<Cells>& rows) {
    RawTable t;
    Fill(t, rows);
    DataProcessor dp;
    dp.Table = &t;
    dp.ParseTableForExport();
    return Column(QStringLiteral("DObjs"), QStringLiteral("DealID"));
}

}  // namespace

// Every slot creates its own RawTable and DataProcessor, but the working tables are shared through
// mxUtils::WDB(), so each test relies on a run clearing what the previous one stored.
class TestNormaliseTable : public QObject {
    Q_OBJECT
private slots:
    void emptyTableLeavesEmptyTables() {
        // A non-empty run first fills the tables, so the empty run below must actually clear them
        // rather than simply add nothing.
        Normalise({BaseRow()});
        RawTable t;
        t.Initialize();
        DataProcessor dp;
        dp.Table = &t;
        QSignalSpy progress(&dp, &DataProcessor::OnProgressChange);
        dp.ParseTableForViewExplorer();
        QCOMPARE(progress.count(), 0);
        for (const char* table : {"Deals", "DObjs", "Parts"})
            QCOMPARE(Column(QString::fromLatin1(table), QStringLiteral("ID")), QStringList());
    }

    // With 100 rows, one progress step falls after row 64. The view reports 64/100 = 0.64, and the
    // export reports half of that, 0.32.
    void progressEvery64Rows_data() {
        QTest::addColumn<bool>("forExport");
        QTest::addColumn<double>("rate");
        QTest::newRow("export") << true << 0.32;
        QTest::newRow("view by sections") << false << 0.64;
    }
    void progressEvery64Rows() {
        QFETCH(bool, forExport);
        QFETCH(double, rate);
        RawTable t;
        Fill(t, QList<Cells>(100, BaseRow()));
        DataProcessor dp;
        dp.Table = &t;
        QSignalSpy progress(&dp, &DataProcessor::OnProgressChange);
        QSignalSpy start(&dp, &DataProcessor::OnProgressStart);
        if (forExport)
            dp.ParseTableForExport();
        else
            dp.ParseTableForViewExplorer();
        // Exactly one signal is expected for 100 rows, because the next step would only come at
        // row 128.
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(0).toDouble(), rate);
        QCOMPARE(start.count(), 0);  // the callers show the start and the end
        // Subjects are the rows; one deal and one participant.
        QCOMPARE(Column(QStringLiteral("DObjs"), QStringLiteral("ID")).size(), 100);
        // Subject IDs run from 1 without gaps, so the hundredth subject has ID 100.
        QCOMPARE(Column(QStringLiteral("DObjs"), QStringLiteral("ID")).last(), QStringLiteral("100"));
        // All 100 identical rows collapse into one deal and one participant.
        QCOMPARE(Column(QStringLiteral("Deals"), QStringLiteral("ID")), QStringList{QStringLiteral("1")});
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("ImpNumber")), QStringList{QStringLiteral("1")});
    }

    void dealsSettled_data() {
        QTest::addColumn<QList<Cells>>("rows");
        QTest::addColumn<QStringList>("dealIds");
        QTest::addColumn<QStringList>("numbers");
        Cells a = BaseRow(), b = BaseRow(), c = BaseRow();
        // Each case lists the input rows, the expected DealID of each subject and the ImpNumber of
        // each stored deal in ID order.
        QTest::newRow("same number, same deal") << QList<Cells>{a, a} << QStringList{"1", "1"} << QStringList{"7"};
        b[16] = QStringLiteral("B");
        // Column 16 differs in the second row, which opens deal 2. The third row equals the
        // second, but it is compared only with the first deal stored under number 7, so it opens
        // deal 3 instead of joining deal 2.
        QTest::newRow("A, B, B: compared with the first only")
            << QList<Cells>{a, b, b} << QStringList{"1", "2", "3"} << QStringList{"7", "7", "7"};
        Cells none = a, dash = a;
        none[1] = QString();
        dash[1] = QStringLiteral(" - ");
        // An empty number or " - " is stored as empty, and each such row opens its own deal.
        QTest::newRow("no number never matches")
            << QList<Cells>{none, none, dash} << QStringList{"1", "2", "3"} << QStringList{"", "", ""};
        Cells lower = a, upper = a;
        lower[1] = QStringLiteral("7a");
        upper[1] = QStringLiteral("7A");
        // Numbers that differ only in letter case share one deal, and the spelling seen first, 7a,
        // is the one kept.
        QTest::newRow("letter case of the number") << QList<Cells>{lower, upper} << QStringList{"1", "1"}
                                                   << QStringList{"7a"};
        Cells spaced = a, plain = a, longer = a;
        spaced[32] = QStringLiteral(" 1 000,5 ");
        plain[32] = QStringLiteral("1000.5");
        longer[32] = QStringLiteral("1000.50");
        // " 1 000,5 " and "1000.5" match once spaces are dropped and the comma is read as a point.
        // "1000.50" still opens deal 2, so amounts are compared as cleaned text and not as numeric
        // values.
        QTest::newRow("amounts written differently") << QList<Cells>{spaced, plain, longer} << QStringList{"1", "1", "2"}
                                                     << QStringList{"7", "7"};
        c[16] = QStringLiteral("b");
        // Unlike the deal number, a comment in column 16 is compared with case: "B" and "b" give
        // two deals.
        QTest::newRow("comments differ in case") << QList<Cells>{b, c} << QStringList{"1", "2"} << QStringList{"7", "7"};
    }
    void dealsSettled() {
        QFETCH(QList<Cells>, rows);
        QTEST(Normalise(rows), "dealIds");
        QTEST(Column(QStringLiteral("Deals"), QStringLiteral("ImpNumber")), "numbers");
        // The deal's export number is its ID; its first row is the row that stored it.
        QCOMPARE(Column(QStringLiteral("Deals"), QStringLiteral("ExpNumber")), Column(QStringLiteral("Deals"), QStringLiteral("ID")));
        // indexOf finds the first subject of deal d+1. Adding one turns the 0-based index into the
        // 1-based row number that FirstRowNum must hold.
        const QStringList ids = Column(QStringLiteral("DObjs"), QStringLiteral("DealID"));
        const QStringList first = Column(QStringLiteral("Deals"), QStringLiteral("FirstRowNum"));
        for (int d = 0; d < first.size(); ++d) QCOMPARE(ids.indexOf(QString::number(d + 1)) + 1, first[d].toInt());
    }

    void participantsSettled_data() {
        QTest::addColumn<QList<Cells>>("rows");
        QTest::addColumn<QStringList>("partIds");
        QTest::addColumn<QStringList>("types");
        Cells org = BaseRow();
        Cells p1 = PersonRow(QStringLiteral("1")), p2 = p1;
        // Both rows carry column 68 and differ only in column 84, yet they are expected to share
        // one participant.
        p1[68] = p2[68] = QStringLiteral("500100732259");
        p2[84] = QStringLiteral("Москва");
        QTest::newRow("a person with an INN is known by columns 67-71")
            << QList<Cells>{p1, p2} << QStringList{"1", "1"} << QStringList{"1"};
        Cells both = org;
        // A person column filled in an organisation row still leaves an organisation (PersonType
        // 2), and it matches the plain organisation row.
        both[69] = QStringLiteral("Сидорова");
        QTest::newRow("organisation wins") << QList<Cells>{both, org} << QStringList{"1", "1"} << QStringList{"2"};
        Cells none = org;
        for (int col = 59; col <= 63; ++col) none.erase(col);
        Cells none2 = none;
        none2[60] = QStringLiteral("276");
        // Rows with neither organisation nor person columns and the same number give one
        // participant of type 0, even though column 60 differs.
        QTest::newRow("neither kind: one participant per number")
            << QList<Cells>{none, none2} << QStringList{"1", "1"} << QStringList{"0"};
        // Number 1 used by both a person and an organisation yields two participants. Each later
        // row finds the one of its own kind.
        QTest::newRow("one number, two kinds") << QList<Cells>{PersonRow("1"), org, PersonRow("1"), org}
                                               << QStringList{"1", "2", "1", "2"} << QStringList{"1", "2"};
        Cells slashes = PersonRow("3"), dashes = PersonRow("3"), other = PersonRow("3");
        slashes[72] = QStringLiteral("1/2/1980");
        dashes[72] = QStringLiteral("01-02-80");
        other[72] = QStringLiteral("abc");
        // "1/2/1980" and "01-02-80" are read as the same date as 01.02.1980 (the two-digit year 80
        // becomes 1980), so those rows share participant 1. "abc" is no date and gives a second
        // participant.
        QTest::newRow("dates written differently") << QList<Cells>{PersonRow("3"), slashes, dashes, other}
                                                   << QStringList{"1", "1", "1", "2"} << QStringList{"1", "1"};
        Cells org2 = org;
        org2[41] = QStringLiteral("2");
        // Returning to number 1 after number 2 finds participant 1 again, so a row is matched
        // against every stored participant, not only the last one.
        QTest::newRow("other number") << QList<Cells>{org, org2, org} << QStringList{"1", "2", "1"}
                                      << QStringList{"2", "2"};
    }
    void participantsSettled() {
        QFETCH(QList<Cells>, rows);
        Normalise(rows);
        QTEST(Column(QStringLiteral("DObjs"), QStringLiteral("PartID")), "partIds");
        QTEST(Column(QStringLiteral("Parts"), QStringLiteral("PersonType")), "types");
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("ExpNumber")), Column(QStringLiteral("Parts"), QStringLiteral("ID")));
    }

    // The view by sections reads of the subjects only their deal, participant and type: its run
    // stores the same deals, participants and subject keys as the export's, and no more.
    void viewRunStoresWhatTheViewReads() {
        Cells a = BaseRow(), b = BaseRow(), other = BaseRow();
        b[35] = QStringLiteral("5");  // the last deal column: same number, another deal
        other[1] = QStringLiteral("8");
        other[36] = QStringLiteral("2");
        Cells org2 = BaseRow();
        org2[66] = QStringLiteral("Лондон");  // the last organisation column
        Cells p1 = PersonRow(QStringLiteral("2")), p2 = p1;
        p2[91] = QStringLiteral("адрес");  // the last person column
        // Changing column 35, 66 or 91 is expected to add a deal or participant: three deals (7, 7
        // with column 35 changed, 8) and four participants (the organisation, its column-66
        // variant, the person, its column-91 variant).
        const QList<Cells> rows{a, p1, other, b, org2, a, p2, other, p1};
        RawTable t;
        Fill(t, rows);
        DataProcessor dp;
        dp.Table = &t;
        const QStringList keys{"ID", "DealID", "PartID", "ObjType", "ObjTypeForIndexing"};
        const QStringList details{"Name", "ActNumber", "ActDate", "Okei", "Quantity", "DealDate"};
        dp.ParseTableForExport();
        const QList<QStringList> deals = Records(QStringLiteral("Deals")), parts = Records(QStringLiteral("Parts"));
        const QList<QStringList> subjects = Records(QStringLiteral("DObjs"), keys);
        QCOMPARE(deals.size(), 3);
        QCOMPARE(parts.size(), 4);
        QCOMPARE(Records(QStringLiteral("DObjs"), details).first(),
                 (QStringList{"Товар", "Д-1", "15.01.2019", "796", "1", "20.02.2019"}));
        // The view run follows the export run on the same processor and table. Whole Deals and
        // Parts records and the subject keys must come out identical.
        dp.ParseTableForViewExplorer();
        QCOMPARE(Records(QStringLiteral("Deals")), deals);
        QCOMPARE(Records(QStringLiteral("Parts")), parts);
        QCOMPARE(Records(QStringLiteral("DObjs"), keys), subjects);
        // Six empty strings per row: after the view run, none of the subject details are filled.
        QCOMPARE(Records(QStringLiteral("DObjs"), details), QList<QStringList>(rows.size(), QStringList(6, QString())));
    }

    // Progress handlers may read the document while rows further on are being read ahead: each
    // sees the table whole, and every row is normalised from its own cells.
    void progressHandlersReadTheTable() {
        // 3000 rows give 3000/64 = 46 progress steps in integer division, which is the count
        // checked below.
        constexpr int kRows = 3000;
        QList<Cells> rows;
        for (int r = 1; r <= kRows; ++r) {
            Cells c = BaseRow();
            c[1] = QString::number(r);  // a deal of its own
            rows << c;
        }
        RawTable t;
        Fill(t, rows);
        DataProcessor dp;
        dp.Table = &t;
        QStringList seen;
        QObject::connect(&dp, &DataProcessor::OnProgressChange, &dp,
                         [&] { seen << t.GetCell(kRows - seen.size(), 1); });
        dp.ParseTableForExport();
        QCOMPARE(seen.size(), kRows / 64);
        // Call i read row 3000 - i, whose number column Fill set to that row number.
        for (int i = 0; i < seen.size(); ++i) QCOMPARE(seen[i], QString::number(kRows - i));
        const QStringList numbers = Column(QStringLiteral("Deals"), QStringLiteral("ImpNumber"));
        QCOMPARE(numbers.size(), kRows);
        for (int r = 1; r <= kRows; ++r) QCOMPARE(numbers[r - 1], QString::number(r));
    }

    // A failing row ends the run: what was stored before it stays, no later row is read, and the
    // next run starts afresh.
    void failureEndsTheRun() {
        QList<Cells> rows;
        for (int r = 1; r <= 100; ++r) {
            Cells c = BaseRow();
            // Every row has its own participant number, so the participant of row r is expected to
            // get ID r.
            c[41] = QString::number(r);
            rows << c;
        }
        RawTable t;
        Fill(t, rows);
        DataProcessor dp;
        dp.Table = &t;
        // After row 64 a record takes the identifier the next participant will need.
        QObject::connect(&dp, &DataProcessor::OnProgressChange, &dp, [] {
            // The inserted record takes ID 65 after row 64, so storing the participant of row 65
            // fails inside EnrichWithPart.
            auto parts = mxUtils::WDB().OpenRs_Parts();
            parts->AddNew();
            parts->SetValue(QStringLiteral("ID"), Value(65));
            parts->Update();
        });
        try {
            dp.ParseTableForExport();
            QFAIL("the run went through");
        } catch (const ProgramError& e) {
            // The description is expected to begin with the failing methods, outermost first, each
            // followed by CR LF.
            QVERIFY2(e.description().startsWith(QStringLiteral("[Velmora::DataProcessor.ParseTableForExport]\r\n"
                                                               "[Velmora::DataProcessor.EnrichWithPart]\r\n")),
                     qPrintable(e.description()));
        }
        // The 64 subjects stored before the failure remain. Parts holds 65 records: 64 from the
        // rows plus the inserted one.
        QCOMPARE(Column(QStringLiteral("DObjs"), QStringLiteral("ID")).size(), 64);
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("ID")).size(), 65);
        // Without the handler, nothing takes ID 65 on the next run.
        QObject::disconnect(&dp, &DataProcessor::OnProgressChange, &dp, nullptr);
        // The rerun starts from empty tables, so all 100 rows are stored and participant IDs end
        // at 100 with no clash.
        dp.ParseTableForExport();
        QCOMPARE(Column(QStringLiteral("DObjs"), QStringLiteral("ID")).size(), 100);
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("ID")).last(), QStringLiteral("100"));
    }

    // A date cell as stored: a date as DD.MM.YYYY (30.12.1899, the serial 0, as no date; a year
    // before 1000 with its leading zero), anything else as it stands.
    void datesAsStored_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("stored");
        QTest::newRow("slashes, one-digit parts") << "5/3/19" << "05.03.2019";
        // Two-digit years below 50 go to the 2000s and the rest to the 1900s: 49 gives 2049, and
        // 50 gives 1950.
        QTest::newRow("two-digit year 49") << "1-1-49" << "01.01.2049";
        QTest::newRow("two-digit year 50") << "1.1.50" << "01.01.1950";
        QTest::newRow("leap day") << "29.02.2020" << "29.02.2020";
        // An impossible date is kept exactly as written instead of being reformatted.
        QTest::newRow("no such day") << "29.02.2019" << "29.02.2019";
        QTest::newRow("the serial 0") << "30.12.1899" << "";
        QTest::newRow("the day after it") << "31.12.1899" << "31.12.1899";
        QTest::newRow("a year before 1000") << "7.8.999" << "07.08.0999";
        // Year 0099 counts as the two-digit year 99, giving 1999. The three-digit 999 above is
        // kept as year 999.
        QTest::newRow("two digits of the year written with four") << "1.1.0099" << "01.01.1999";
        QTest::newRow("the last year") << "31.12.9999" << "31.12.9999";
        // Years past 9999 are not dates, so the cell is kept as written.
        QTest::newRow("beyond it") << "1.1.10000" << "1.1.10000";
        QTest::newRow("not ASCII") << "05.03.2019г" << "05.03.2019г";
        QTest::newRow("not a date") << "5.3" << "5.3";
    }
    void datesAsStored() {
        QFETCH(QString, cell);
        Cells row = BaseRow();
        row[43] = cell;
        Normalise({row});
        // value(0) is the single row's subject, ID 1. It yields an empty string if nothing was
        // stored.
        QTEST(Column(QStringLiteral("DObjs"), QStringLiteral("ActDate")).value(0), "stored");
    }

    // What a row gives: its subject under its row number, the dates as DD.MM.YYYY, a person
    // with an INN without the rest.
    void valuesAsStored() {
        // The number is trimmed, so " 12 " is stored as ImpNumber 12.
        Cells p = PersonRow(QStringLiteral(" 12 "));
        p[68] = QStringLiteral("500100732259");
        p[43] = QStringLiteral("5/3/19");
        // Column 55 becomes Quantity: spaces are dropped and the comma becomes a point, giving
        // 1200.5.
        p[55] = QStringLiteral("1 200,5");
        Cells q = PersonRow(QStringLiteral("13"));
        // Column 79 is stored in NpPassportDate reformatted as 03.04.2005.
        q[79] = QStringLiteral("3-4-2005");
        q[90] = QStringLiteral("-");
        Normalise({BaseRow(), p, q});
        QCOMPARE(Column(QStringLiteral("DObjs"), QStringLiteral("ActDate")),
                 (QStringList{"15.01.2019", "05.03.2019", "15.01.2019"}));
        QCOMPARE(Column(QStringLiteral("DObjs"), QStringLiteral("Quantity")), (QStringList{"1", "1200.5", "1"}));
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("ImpNumber")), (QStringList{"1", "12", "13"}));
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("FirstRowNum")), (QStringList{"1", "2", "3"}));
        // Row p has column 68 filled, so its birth date and city come out empty. Row q, without
        // it, keeps both.
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("NpBirthDate")), (QStringList{"", "", "01.02.1980"}));
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("NpAddrCity")), (QStringList{"", "", "Тула"}));
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("NpPassportDate")), (QStringList{"", "", "03.04.2005"}));
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("LpName")), (QStringList{"АО Вектор", "", ""}));
        // A second run starts from empty tables and zero counters.
        Normalise({q});
        // After the second run, IDs and export numbers restart at 1 instead of continuing from the
        // first run.
        QCOMPARE(Column(QStringLiteral("Parts"), QStringLiteral("ID")), QStringList{"1"});
        QCOMPARE(Column(QStringLiteral("Deals"), QStringLiteral("ExpNumber")), QStringList{"1"});
    }
};

VELMORA_TEST_MAIN(TestNormaliseTable)
#include "tst_normalise_table.moc"
