// The grid's binding to the document: reads and writes at the edges, the text of edited values,
// the follow-ups of an edit, and where the view goes after jumps.
#include "data/document/raw_table.h"
#include "mainwindow/grid/grid_follow_ups.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/grid_view_plan.h"
#include "shared/common_calc.h"
#include "shared/common_helper.h"
#include "test_sandbox.h"

#include <QSignalSpy>

namespace {

// Records each follow-up the grid asks for as text, column before row, so a test can compare both
// the calls and their order.
class FollowUpLog : public IEditFollowUps {
public:
    void DoRoundSum(int32_t c, int32_t r) override { calls << QStringLiteral("round %1 %2").arg(c).arg(r); }
    void DoGroupEdit1A(int32_t c, int32_t r) override { calls << QStringLiteral("copy %1 %2").arg(c).arg(r); }
    void DoReCheckRow(int32_t r) override { calls << QStringLiteral("check %1").arg(r); }
    QStringList calls;
};

// Writes one follow-up option through CommonHelper before RunAfterColUpdate is called.
void SetOption(const char* name, int value) {
    CommonHelper::instance().WriteSettingValue(QStringLiteral("Software\\Quorixa\\Velmora"), QString::fromLatin1(name),
                                               Value(value));
}

}  // namespace

class TestGridModel : public QObject {
    Q_OBJECT
    RawTable t;

private slots:
    void init() {
        t.Initialize();
        t.AddNewLines(10);
        // Leading and trailing spaces show that reads return the stored text unchanged.
        t.SetCell(7, 3, QStringLiteral("  текст  "));
    }

    void readsAtTheEdges_data() {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        // Column 0 gives the row number as text.
        QTest::newRow("row number") << true << 7 << 0 << "7";
        QTest::newRow("stored text unchanged") << true << 7 << 3 << "  текст  ";
        // Row 0, a row past the 10 rows, and a missing document all read as empty.
        QTest::newRow("row 0") << true << 0 << 3 << "";
        QTest::newRow("row past the end") << true << 11 << 3 << "";
        QTest::newRow("row number past the end") << true << 11 << 0 << "";
        QTest::newRow("no document") << false << 7 << 3 << "";
    }
    void readsAtTheEdges() {
        QFETCH(bool, withDocument);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        GridModel m;
        m.SetDocument(withDocument ? &t : nullptr);
        QCOMPARE(m.CellText(row, col), text);
        QCOMPARE(m.rowCount(), withDocument ? 10 : 0);
        // Model rows are zero-based, so document row 7 is index row 6, while columns keep the
        // document's numbers.
        if (row >= 1 && row <= m.rowCount()) QCOMPARE(m.index(row - 1, col).data().toString(), text);
    }

    void writesOnlyInsideTheRows() {
        GridModel m;
        m.SetDocument(&t);
        QSignalSpy edited(&m, &GridModel::CellEdited);
        // Index row 9 is document row 10; CellEdited carries the document row and column, here 10
        // and 5.
        QVERIFY(m.setData(m.index(9, 5), QStringLiteral("x")));
        QCOMPARE(t.GetCell(10, 5), QStringLiteral("x"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toInt(), 10);
        QCOMPARE(edited.at(0).at(1).toInt(), 5);
        // WriteCell refuses rows outside 1..10.
        QVERIFY(!m.WriteCell(11, 5, Value("y")));
        QVERIFY(!m.WriteCell(0, 5, Value("y")));
        QVERIFY(!m.setData(m.index(2, 0), QStringLiteral("9")));  // the row-number column is read-only
        GridModel none;
        QVERIFY(!none.WriteCell(1, 5, Value("y")));
        // The document shrank before the grid was told: the write is refused.
        t.DeleteRows(10, 1);
        // The model still reports 10 rows, yet the write to row 10 fails and no further CellEdited
        // is emitted, so the check follows the document's own row count.
        QVERIFY(!m.setData(m.index(9, 5), QStringLiteral("z")));
        QCOMPARE(edited.count(), 1);
    }

    void rowCountFollowsOnlyWhenTold() {
        GridModel m;
        m.SetDocument(&t);
        // New document rows do not reach the model until SetRowCount; each SetRowCount call then
        // gives exactly one rowsInserted or rowsRemoved.
        t.AddNewLines(5);
        QCOMPARE(m.rowCount(), 10);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        m.SetRowCount(15);
        QCOMPARE(m.rowCount(), 15);
        QCOMPARE(inserted.count(), 1);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        m.SetRowCount(3);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m.rowCount(), 3);
    }

    void valueToString_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << Value::null() << "";
        QTest::newRow("empty") << Value() << "";
        QTest::newRow("whole") << Value(42) << "42";
        QTest::newRow("negative") << Value(-7) << "-7";
        // The decimal separator stays a point whatever the locale, and large doubles are written
        // out in full with no exponent.
        QTest::newRow("double with a point, locale comma") << Value(1234.5) << "1234.5";
        QTest::newRow("no exponent") << Value(1e20) << "100000000000000000000";
        QTest::newRow("text unchanged") << Value(QStringLiteral(" 1,5 ")) << " 1,5 ";
        double serial = 0;
        // MakeDateSerial reports success through its return value; a date value prints as
        // day.month.year, with two-digit day and month.
        QVERIFY(mZvCommonCalc::MakeDateSerial(2019, 3, 5, serial));
        QTest::newRow("date") << Value::date(serial) << "05.03.2019";
    }
    void valueToString() {
        QFETCH(Value, value);
        QFETCH(QString, text);
        QCOMPARE(GridModel::ValueToString(value), text);
    }

    void followUpsRunInTheirOrder_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("round");
        QTest::addColumn<int>("copy");
        QTest::addColumn<int>("check");
        QTest::addColumn<QStringList>("calls");
        // Column 33 with every option at 1 runs all three follow-ups in the order round, copy,
        // check, each given column 33 and row 4.
        QTest::newRow("amount, all on") << 33 << 1 << 1 << 1 << QStringList{"round 33 4", "copy 33 4", "check 4"};
        // The column also decides which follow-ups run: 56 only rounds, 36 gets nothing with
        // rounding and copying on, 1 only rechecks, and 2 only copies.
        QTest::newRow("subject amount: no copy") << 56 << 1 << 1 << 0 << QStringList{"round 56 4"};
        QTest::newRow("subject column") << 36 << 1 << 1 << 0 << QStringList{};
        QTest::newRow("deal number") << 1 << 1 << 1 << 1 << QStringList{"check 4"};
        QTest::newRow("deal column") << 2 << 1 << 1 << 0 << QStringList{"copy 2 4"};
        QTest::newRow("options off") << 33 << 0 << 0 << 0 << QStringList{};
        // Only the value 1 switches an option on; 2 acts as off.
        QTest::newRow("option 2 is not on") << 33 << 2 << 2 << 2 << QStringList{};
    }
    void followUpsRunInTheirOrder() {
        QFETCH(int, col);
        QFETCH(int, round);
        QFETCH(int, copy);
        QFETCH(int, check);
        QFETCH(QStringList, calls);
        SetOption("AutoRoundSum", round);
        SetOption("AutoEdit1A", copy);
        SetOption("AutoReCheckRow", check);
        FollowUpLog log;
        gridfollow::RunAfterColUpdate(col, 4, log);
        QCOMPARE(log.calls, calls);
    }

    void centredFirstRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("first");
        // Centring puts the row half a view below the top: 50 - 20/2 = 40, and with 21 rows shown
        // the integer half is still 10. The first row stops at 1 near the top and at rows - shown
        // + 1 = 81 near the end.
        QTest::newRow("near the top") << 5 << 20 << 100 << 1;
        QTest::newRow("near the end") << 95 << 20 << 100 << 81;
        QTest::newRow("middle") << 50 << 20 << 100 << 40;
        QTest::newRow("odd view") << 50 << 21 << 100 << 40;
        QTest::newRow("fewer rows than the view") << 3 << 20 << 5 << 1;
    }
    void centredFirstRow() {
        QFETCH(int, row);
        QFETCH(int, shown);
        QFETCH(int, rows);
        QFETCH(int, first);
        QCOMPARE(gridplan::CentredFirstRow(row, shown, rows), first);
    }

    void rowsDroppingUnderTheView_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("newCurrent");
        // The first row becomes rows - shown + 1 = 130. A current row past 150 moves to 150, a
        // current row above 130 moves to 130, and one already on the last page stays.
        QTest::newRow("current past the end") << 150 << 21 << 190 << 130 << 150;
        QTest::newRow("current on the last page") << 150 << 21 << 140 << 130 << 140;
        QTest::newRow("current above the last page") << 150 << 21 << 12 << 130 << 130;
        // With 5 rows and 21 shown, the view starts at 1 and the current row 9 drops to 5.
        QTest::newRow("fewer rows than the view") << 5 << 21 << 9 << 1 << 5;
    }
    void rowsDroppingUnderTheView() {
        QFETCH(int, rows);
        QFETCH(int, shown);
        QFETCH(int, current);
        QFETCH(int, first);
        QFETCH(int, newCurrent);
        const gridplan::ShrunkView v = gridplan::ViewAfterShrink(rows, shown, current);
        QCOMPARE(v.firstRow, first);
        QCOMPARE(v.currentRow, newCurrent);
    }
};

VELMORA_TEST_MAIN(TestGridModel)
#include "tst_grid_model.moc"
