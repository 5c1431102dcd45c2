/*
 * Checks the row lists that SectionsModel builds from the fixture document after InitDeals and
 * InitParts. The lists are the first rows of deals, organisations and persons, then a deal's rows,
 * its participants' rows with their numbers, and the rows shared by a deal and a participant. Each
 * data row carries a function that reads one list from a freshly initialised model. QueriesRun
 * shows which of these lists are kept after the first read and which are read again each time. The
 * remaining tests cover a one-row table and a deal index past the model, which must fail with a
 * ProgramError that names its procedure.
 */
#include "explorer/sections_model.h"
#include "explorer_fixture.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <functional>

using namespace explorerfixture;

namespace {

// RowList is read through begin and end, so that QCOMPARE can compare it with a QList and print
// both sides.
QList<int> ToList(const RowList& rows) { return QList<int>(rows.begin(), rows.end()); }

using ListOf = std::function<RowList(SectionsModel&)>;

}  // namespace

// Registering the function type lets each test data row carry a lambda that reads one list from
// the model.
Q_DECLARE_METATYPE(ListOf)

class TestSectionsModel : public QObject {
    Q_OBJECT
    RawTable m_table;

private slots:
    // Loaded once and shared; oneRowTable replaces these rows and then loads the sample back.
    void initTestCase() { Load(m_table, SampleRows()); }

    void lists_data() {
        QTest::addColumn<ListOf>("list");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("first row of every deal") << ListOf([](SectionsModel& m) { return m.fDealFirstRows; })
                                                 << QList<int>{1, 3, 5, 6};
        // Row 5's participant 4 is neither an organisation nor a person, so it is missing from
        // both participant lists.
        QTest::newRow("organisations once each, neither kind in no list")
            << ListOf([](SectionsModel& m) { return m.fLpFirstRows; }) << QList<int>{1, 4};
        QTest::newRow("a person in two deals once at the top")
            << ListOf([](SectionsModel& m) { return m.fNpFirstRows; }) << QList<int>{2};
        // Deals are asked for by their position, so 0 is deal 10 and gives its rows 1 and 2 in
        // table order.
        QTest::newRow("one type: by row") << ListOf([](SectionsModel& m) { return m.GetDealRows(0); })
                                          << QList<int>{1, 2};
        QTest::newRow("type 2 then type 1 gives (2, 1)")
            << ListOf([](SectionsModel& m) { return m.GetDealRows(1); }) << QList<int>{4, 3};
        QTest::newRow("neither kind still in its deal") << ListOf([](SectionsModel& m) { return m.GetDealRows(2); })
                                                        << QList<int>{5};
        // Deal 20's organisations are given by their first rows, and organisation 1's first row is
        // row 1, in deal 10.
        QTest::newRow("a participant's first row in an earlier deal")
            << ListOf([](SectionsModel& m) { return m.GetLpPartRows(1); }) << QList<int>{1, 4};
        QTest::newRow("its identifiers beside them") << ListOf([](SectionsModel& m) {
            // The numbers beside those rows, 1 and 3, are filled only by this call, so it must
            // come before reading the list.
            m.ALpPartCheckAndFill(1);
            return m.fDealLpPartIds[1];
        }) << QList<int>{1, 3};
        // Person 2 has rows in both deal 10 and deal 40, and both deals list row 2, its first row.
        QTest::newRow("a person listed under both deals (first)")
            << ListOf([](SectionsModel& m) { return m.GetNpPartRows(0); }) << QList<int>{2};
        QTest::newRow("a person listed under both deals (second)")
            << ListOf([](SectionsModel& m) { return m.GetNpPartRows(3); }) << QList<int>{2};
        QTest::newRow("neither kind: no organisation") << ListOf([](SectionsModel& m) { return m.GetLpPartRows(2); })
                                                       << QList<int>{};
        QTest::newRow("neither kind: no person") << ListOf([](SectionsModel& m) { return m.GetNpPartRows(2); })
                                                 << QList<int>{};
        // The expected row 3 is the single row where deal 20 meets participant 1; (2, 2) finds no
        // such row.
        QTest::newRow("a deal with one participant") << ListOf([](SectionsModel& m) {
            return m.GetRowsByDealAndPart(2, 1);
        }) << QList<int>{3};
        QTest::newRow("a participant the deal lacks") << ListOf([](SectionsModel& m) {
            return m.GetRowsByDealAndPart(2, 2);
        }) << QList<int>{};
    }
    void lists() {
        QFETCH(ListOf, list);
        QFETCH(QList<int>, expected);
        SectionsModel model;
        model.InitDeals();
        model.InitParts();
        QCOMPARE(ToList(list(model)), expected);
    }

    void dealListsAreKeptEmptyOnesReadAgain() {
        SectionsModel model;
        model.InitDeals();
        model.InitParts();
        // The count is taken after init, so only the reads below are counted.
        const int32_t start = model.QueriesRun();
        model.GetDealRows(1);
        model.GetDealRows(1);
        model.GetNpPartRows(1);
        // Two reads of the same deal cost one query, and the first person read adds the second.
        QCOMPARE(model.QueriesRun() - start, 2);
        model.GetNpPartRows(1);  // found empty: counts as not read
        model.GetLpPartRows(1);
        model.GetLpPartRows(1);
        // The empty person list is read again, which makes 3. The organisation list costs one
        // query and its second read is free, which makes 4.
        QCOMPARE(model.QueriesRun() - start, 4);
        model.GetRowsByDealAndPart(2, 1);
        model.GetRowsByDealAndPart(2, 1);
        // Both reads by deal and participant run a query, so 6.
        QCOMPARE(model.QueriesRun() - start, 6);
    }

    void oneRowTable_data() {
        QTest::addColumn<bool>("person");
        QTest::newRow("organisation") << false;
        QTest::newRow("natural person") << true;
    }
    void oneRowTable() {
        QFETCH(bool, person);
        const Cells deal = DealRow(QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("1"));
        Load(m_table, {person ? WithPerson(deal, "1", "Иванов", "Иван") : WithOrganisation(deal, "1", "АО Один")});
        SectionsModel model;
        model.InitDeals();
        model.InitParts();
        QCOMPARE(ToList(model.fDealFirstRows), QList<int>{1});
        QCOMPARE(ToList(model.GetDealRows(0)), QList<int>{1});
        QCOMPARE(ToList(model.fLpFirstRows), person ? QList<int>{} : QList<int>{1});
        QCOMPARE(ToList(model.fNpFirstRows), person ? QList<int>{1} : QList<int>{});
        // Each of these per-deal containers holds one entry for the single deal, even where that
        // deal has no person.
        QCOMPARE(model.fDealRows.size(), size_t(1));
        QCOMPARE(model.fDealNpPartIds.size(), size_t(1));
        // Puts the sample rows back for the slots that follow.
        Load(m_table, SampleRows());
    }

    void aDealOutsideTheModelFailsWithItsProcedure() {
        SectionsModel model;
        model.InitDeals();
        try {
            // Only four deals are known (positions 0–3), so position 4 must throw. A return
            // without a throw fails the test.
            model.GetDealRows(4);
            QFAIL("no failure");
        } catch (const ProgramError& e) {
            // The description must name the failing procedure. The full text is printed if it does
            // not.
            QVERIFY2(e.description().contains(QStringLiteral("ExplorerForm.GetDealRows")), qPrintable(e.description()));
        }
    }
};

VELMORA_TEST_MAIN(TestSectionsModel)
#include "tst_sections_model.moc"
