// The rows that come back from the deal entry and the row editor: the column mapping of a deal,
// its amount, and the writes that reach the document.
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "mainwindow/hand_off_rows.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

namespace {

// Gives the deal 35 distinct texts "d1".."d35" so that a shifted or missing column among the
// document's first 35 shows up as a mismatch.
DealEntry Deal() {
    DealEntry d;
    for (int c = 1; c <= 35; ++c) d.deal << QStringLiteral("d%1").arg(c);
    return d;
}

// Makes count texts from prefix and index, starting at 0, e.g. Numbered("t", 3) gives t0, t1, t2.
// The same call fills an entry list and builds the expected joined columns.
QStringList Numbered(const QString& prefix, int count) {
    QStringList l;
    for (int i = 0; i < count; ++i) l << QStringLiteral("%1%2").arg(prefix).arg(i);
    return l;
}

// Columns a..b of the row joined by "|".
QString Cols(const RawRow& r, int a, int b) {
    QStringList l;
    // Both ends are inclusive, so Cols(r, 36, 40) reads five cells. The Empty comparisons rely on
    // cells that the fill leaves blank reading as empty text.
    for (int c = a; c <= b; ++c) l << r.Cell(c);
    return l.join(QLatin1Char('|'));
}

// count empty texts joined gives count-1 separators, e.g. Empty(3) is "||", which matches Cols
// over three blank cells.
QString Empty(int count) { return QStringList(count, QString()).join(QLatin1Char('|')); }

}  // namespace

class TestHandOffRows : public QObject {
    Q_OBJECT

private slots:
    void amount_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        // 3 × 2,5 = 7,5 rounds to 8, and 1 × 0,5 rounds to 1. With -1 × 2,5 = -2,5 the result is
        // -2, so halves round toward the larger number, not away from zero.
        QTest::newRow("7,5 rounds up") << "3" << "2,5" << "8";
        QTest::newRow("a half goes up") << "1" << "0,5" << "1";
        QTest::newRow("a negative half goes up too") << "-1" << "2,5" << "-2";
        QTest::newRow("just below a half") << "1" << "2,4999" << "2";
        // Any input that does not give a number, including an empty one, yields an empty amount
        // rather than 0.
        QTest::newRow("empty price") << "3" << "" << "";
        QTest::newRow("empty quantity") << "" << "3" << "";
        QTest::newRow("not a number") << "три" << "3" << "";
        QTest::newRow("a price typed with a point") << "3" << "2.5" << "8";
        // The no-break space is taken as a group separator: 1000,5 × 2 = 2001.
        QTest::newRow("group separator") << "1\u00a0000,5" << "2" << "2001";
        QTest::newRow("17 digits, exactly") << "12345678901234567" << "1" << "12345678901234567";
        QTest::newRow("a typographic minus, exactly") << "\u221212345678901234567" << "1" << "-12345678901234567";
        // 1234567890123,45 × 1000,5 = 1235185174068511,725, which rounds to 1235185174068512.
        QTest::newRow("beyond 15 digits") << "1234567890123,45" << "1000,5" << "1235185174068512";
        QTest::newRow("overflow") << QString(200, QLatin1Char('9')) << QString(200, QLatin1Char('9')) << "";
        // 0 × -0,4 must print as "0", never "-0".
        QTest::newRow("zero") << "0" << "-0,4" << "0";
    }
    void amount() {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        QCOMPARE(handoffrows::DealAmount(quantity, price), amount);
    }

    // One subject row into one document row, by picks and texts.
    void mapping_data() {
        // The participant's kind text also selects which block of columns it fills: "ЮЛ" fills 8
        // columns and "ФЛ" fills 25.
        QTest::addColumn<bool>("subject");
        QTest::addColumn<QString>("participant");  // "ЮЛ", "ФЛ" or none
        QTest::addColumn<bool>("territory");
        QTest::newRow("organisation, all picks") << true << "ЮЛ" << true;
        QTest::newRow("person") << true << "ФЛ" << false;
        QTest::newRow("no picks") << false << "" << false;
    }
    void mapping() {
        QFETCH(bool, subject);
        QFETCH(QString, participant);
        QFETCH(bool, territory);
        const DealEntry deal = Deal();
        DealEntryRow it;
        // The subject list is reordered on the way in: its second item goes to column 36 and its
        // name to 37, the next three items follow, and its last item goes to column 54.
        if (subject) it.subject = QStringList({"имя", "1", "tnved", "okp", "okved", "796"});
        // The leading kind text is not written. Only the 8 following values land, in columns
        // 59..66.
        if (participant == QStringLiteral("ЮЛ")) it.participant = QStringList({"ЮЛ"}) + Numbered("lp", 8);
        // The 25 values after the kind land in columns 67..91.
        if (participant == QStringLiteral("ФЛ")) it.participant = QStringList({"ФЛ"}) + Numbered("np", 25);
        if (territory) it.territory = Numbered("t", 10);
        it.texts[0] = "t41";
        it.texts[1] = "t42";
        it.texts[2] = "t43";
        // 3 × 2,5 rounds to 8, which goes into column 57, between the price and the date.
        it.quantity = "3";
        it.price = "2,5";
        it.date = "01.02.2019";
        RawRow row;
        // A stale value in column 96 must be blank after the fill. Columns 92..96 are cleared, not
        // left as they were.
        row.SetCell(96, QStringLiteral("old"));
        handoffrows::FillDealRow(deal, it, row);
        QCOMPARE(Cols(row, 1, 35), deal.deal.join(QLatin1Char('|')));
        QCOMPARE(Cols(row, 36, 40), subject ? QStringLiteral("1|имя|tnved|okp|okved") : Empty(5));
        QCOMPARE(row.Cell(54), subject ? QStringLiteral("796") : QString());
        QCOMPARE(Cols(row, 41, 43), QStringLiteral("t41|t42|t43"));
        QCOMPARE(Cols(row, 44, 53), territory ? Numbered("t", 10).join(QLatin1Char('|')) : Empty(10));
        QCOMPARE(Cols(row, 55, 58), QStringLiteral("3|2,5|8|01.02.2019"));
        QCOMPARE(Cols(row, 59, 66), participant == QStringLiteral("ЮЛ") ? Numbered("lp", 8).join(QLatin1Char('|')) : Empty(8));
        QCOMPARE(Cols(row, 67, 91), participant == QStringLiteral("ФЛ") ? Numbered("np", 25).join(QLatin1Char('|')) : Empty(25));
        QCOMPARE(Cols(row, 92, 96), Empty(5));
    }

    // Three rows, the second deleted: two document rows at the end, in the form's order.
    void appendDeal() {
        RawTable t;
        t.Initialize();
        // Two rows already exist, and row 1 carries a marker so the test can prove the append
        // leaves existing rows alone.
        t.AddNewLines(2);
        t.SetCell(1, 1, QStringLiteral("keep"));
        DealEntry deal = Deal();
        for (int i = 1; i <= 3; ++i) {
            DealEntryRow it;
            it.texts[0] = QStringLiteral("row%1").arg(i);
            // The second entry is marked deleted and must be skipped, so row3 follows row1
            // directly.
            it.deleted = i == 2;
            deal.rows << it;
        }
        // The flag is cleared first so that the later check proves the append itself set it.
        t.SetModified(false);
        QCOMPARE(handoffrows::AppendDeal(t, deal), 2);
        QCOMPARE(t.RowsCount(), 4);
        QCOMPARE(t.GetCell(1, 1), QStringLiteral("keep"));
        QCOMPARE(t.GetCell(3, 41), QStringLiteral("row1"));
        QCOMPARE(t.GetCell(4, 41), QStringLiteral("row3"));
        // Every added row repeats the same deal columns 1..35.
        for (int c = 1; c <= 35; ++c) QCOMPARE(t.GetCell(3, c), t.GetCell(4, c));
        QVERIFY(t.Modified());
        // Nothing to add: nothing changes.
        t.SetModified(false);
        deal.rows.clear();
        // With no entries, AppendDeal returns 0, adds no rows and does not mark the table
        // modified.
        QCOMPARE(handoffrows::AppendDeal(t, deal), 0);
        QCOMPARE(t.RowsCount(), 4);
        QVERIFY(!t.Modified());
    }

    // A deal whose rows do not all fit (the rows' file may not grow past its second row) adds none:
    // the failure says the disk is full, and the table stays as it was.
    void appendDealWholeOrNothing() {
        RawTable t;
        t.Initialize();
        t.AddNewLines(2);
        t.SetCell(1, 1, QStringLiteral("keep"));
        t.SetModified(false);
        DealEntry deal = Deal();
        for (int i = 1; i <= 2; ++i) {
            DealEntryRow it;
            // The 20000-character second row cannot fit a file capped at one page, though row1
            // alone might.
            it.texts[0] = i == 1 ? QStringLiteral("row1") : QString(20000, QLatin1Char('x'));
            deal.rows << it;
        }
        dbe::Database& rows = mxUtils::WDB().RowsDataBase();
        // SQLite's max_page_count caps the rows' database file at one page, so any write needing
        // another page fails as a full disk.
        rows.Execute(QStringLiteral("PRAGMA max_page_count = 1"));
        // The shortage starts as None, so if AppendDeal returns without throwing, the comparison
        // below fails.
        ProgramError::Shortage shortage = ProgramError::Shortage::None;
        try {
            handoffrows::AppendDeal(t, deal);
        } catch (const ProgramError& e) {
            shortage = e.shortage();
        }
        // The cap is lifted before any QCOMPARE, because a failed comparison returns from the
        // function and would leave the shared database capped for later tests.
        rows.Execute(QStringLiteral("PRAGMA max_page_count = 4294967294"));
        QCOMPARE(int(shortage), int(ProgramError::Shortage::Room));
        // row1 is not kept either: the row count, the marker and the unmodified flag all stay as
        // before the call.
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(t.GetCell(1, 1), QStringLiteral("keep"));
        QVERIFY(!t.Modified());
    }

    // Only the cells that differ are written, in one write: one the database refuses (a cell of 90)
    // leaves every cell of the row, and the document's modified state, as they were.
    void writeChangedCells_data() {
        QTest::addColumn<QString>("cell90");
        QTest::addColumn<int>("written");  // -1: the write raises
        // An empty cell90 leaves after equal to before, so 0 cells differ. "d" changes cells 5, 6
        // and 90, which makes 3.
        QTest::newRow("nothing changed") << "" << 0;
        QTest::newRow("three cells") << "d" << 3;
        QTest::newRow("refused") << "refused" << -1;
    }
    void writeChangedCells() {
        QFETCH(QString, cell90);
        QFETCH(int, written);
        RawTable t;
        t.Initialize();
        t.AddNewLines(1);
        t.SetCell(1, 5, QStringLiteral("a"));
        t.SetModified(false);
        RawRow before;
        QVERIFY(t.GetRow(1, before));
        RawRow after = before;
        if (!cell90.isEmpty()) {
            after.SetCell(5, QStringLiteral("b"));
            after.SetCell(6, QStringLiteral("c"));
            after.SetCell(90, cell90);
        }
        dbe::Database& db = mxUtils::WDB().RowsDataBase();
        // The temporary trigger aborts any UPDATE of RawRows that sets F90 to 'refused', so the
        // write fails inside the database after the other cells were already prepared.
        db.Execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON RawRows WHEN NEW.F90 = 'refused' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The count starts at -1 and the catch swallows the exception, so a throwing write leaves
        // -1, which matches the "refused" row.
        int count = -1;
        try {
            count = handoffrows::WriteChangedCells(t, 1, before, after);
        } catch (...) {
        }
        // The trigger is dropped before the comparisons, for the same reason the page cap is
        // lifted early above.
        db.Execute(QStringLiteral("DROP TRIGGER refuse"));
        QCOMPARE(count, written);
        QCOMPARE(t.Modified(), written > 0);
        RawRow now;
        QVERIFY(t.GetRow(1, now));
        // In the refused case, cells 5 and 6 must also keep their old values, so all changed cells
        // go in one write.
        for (int c = 1; c <= 96; ++c) QCOMPARE(now.Cell(c), written > 0 ? after.Cell(c) : before.Cell(c));
    }
};

VELMORA_TEST_MAIN(TestHandOffRows)
#include "tst_hand_off_rows.moc"
