// Sums per deal: the groups by deal number, the totals written into every row of a group, the rows
// the test refuses.
#include "data/document/column_catalog.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "processing/data_processor.h"
#include "test_sandbox.h"
#include "tst_bulk_edit_support.h"

namespace {

// The expected title of the single message SummByDeal shows. With "..." appended, it is also the
// text of its progress start.
const QString kTitle =
    QStringLiteral("Суммирование по графам 300, 301, 310, 311 по сделкам с одинаковым порядковым номером");
// The expected text of the error put on a refused row itself, which appears at column 0 in the
// expected error lists.
const QString kRowError = QStringLiteral("Строка не может участвовать в суммировании.");

}  // namespace

class TestSummByDeal : public QObject {
    Q_OBJECT
    RawTable t;
    DataProcessor p;

    // One row per entry: "deal|32|33|34|35".
    void rows(const QStringList& aRows) {
        t.Initialize();
        t.AddNewLines(int(aRows.size()));
        for (int r = 1; r <= aRows.size(); ++r) {
            const QStringList cells = aRows[r - 1].split('|');
            // The first field goes to column 1 and field k to column 31 + k. So "5|100|||" puts
            // 100 in column 32 and empty texts in columns 33 to 35.
            t.SetCell(r, 1, cells.value(0));
            for (int k = 1; k < cells.size(); ++k) t.SetCell(r, 31 + k, cells[k]);
        }
    }
    // Columns 32-35 of row aRow joined by "|".
    QString amounts(int aRow) {
        QStringList l;
        for (int c = 32; c <= 35; ++c) l << t.GetCell(aRow, c);
        return l.join('|');
    }

private slots:
    // Each slot starts from an empty table with no recorded messages, so the count of shown
    // messages belongs to that slot alone.
    void init() {
        t.Initialize();
        p.Table = &t;
        testsupport::Ui().shown.clear();
    }

    void rowsApartSumTogether() {
        // Rows 1, 7 and 20 share deal 5, and the other seventeen rows share deal 9. So deal 5
        // totals 100 + 200 + 300 = 600 in column 32 and 7 in column 35, and deal 9 totals 17.
        QStringList r(20, QStringLiteral("9|1|||"));
        r[0] = "5|100|||";
        r[6] = "5|200|0|0|";
        r[19] = "5|300|||7";
        rows(r);
        p.SummByDeal(1);
        // Every row of a group receives the totals, and empty amounts come back as 0.
        for (const int row : {1, 7, 20}) QCOMPARE(amounts(row), QStringLiteral("600|0|0|7"));
        QCOMPARE(amounts(2), QStringLiteral("17|0|0|0"));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().title, kTitle);
        QCOMPARE(bulkedit::LastShownText(), QStringLiteral("Суммирование завершено. "));
        QVERIFY(t.Modified());
    }

    void groupKey_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("together");
        QTest::newRow("leading blank") << " 5" << "5" << true;
        QTest::newRow("trailing blank") << "5 " << "5" << true;
        // Leading and trailing blanks are ignored when grouping, but 05 and 5 are different deals.
        // The deal cell itself keeps its text.
        QTest::newRow("leading zero") << "05" << "5" << false;
    }
    void groupKey() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, together);
        rows({first + "|10|||", second + "|20|||"});
        p.SummByDeal(1);
        QCOMPARE(t.GetCell(1, 32), together ? "30" : "10");
        QCOMPARE(t.GetCell(2, 32), together ? "30" : "20");
        QCOMPARE(t.GetCell(1, 1), first);
    }

    void largeAmountsStayExact() {
        // 999999999999999 twice plus 1 is 1999999999999999, sixteen digits, written without loss
        // even though each input is limited to fifteen digits.
        rows({"1|999999999999999|||", "1|999999999999999|||", "1|1|||"});
        p.SummByDeal(2);
        QCOMPARE(t.GetCell(3, 32), "1999999999999999");
    }

    void refusedRows_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("error");
        // Each error starts with the column it concerns: 34 for amounts in both 32 and 34, 1 for
        // the deal number, and 33 to 35 for an amount that is not a whole number of up to fifteen
        // digits.
        const QString pair = QStringLiteral("34:Значения в колонках \"") + mxBigData::GetInputColumnName(32) +
                             QStringLiteral("\" и \"") + mxBigData::GetInputColumnName(34) +
                             QStringLiteral("\" не могут быть одновременно отличны от нуля.");
        const QString range = QStringLiteral("1:Значение должно быть числом в диапазоне от 1 до 999999.");
        const QString integer = QStringLiteral("Значение должно быть целым числом не более чем из 15 цифр .");
        QTest::newRow("income and expenses") << "1|100||5|" << pair;
        QTest::newRow("deal 0") << "0|1|||" << range;
        QTest::newRow("deal 1000000") << "1000000|1|||" << range;
        QTest::newRow("no deal") << "|1|||" << "1:Это поле должно быть заполнено.";
        QTest::newRow("fraction") << "1||12,5||" << "33:" + integer;
        QTest::newRow("negative") << "1|||-5|" << "34:" + integer;
        QTest::newRow("sixteen digits") << "1||||1234567890123456" << "35:" + integer;
    }
    void refusedRows() {
        QFETCH(QString, row);
        QFETCH(QString, error);
        // A valid second row of deal 1 shows that the refused row is left out of the total, since
        // row 2 alone gives 1|0|0|0.
        rows({row, "1|1|||"});
        const QString before = amounts(1);
        p.SummByDeal(1);
        // The refused row gets its cell error plus a row error at column 0, both on row 1.
        QCOMPARE(bulkedit::Errors(t), QStringList({"1:" + error, "1:0:" + kRowError}));
        QCOMPARE(amounts(1), before);
        QCOMPARE(amounts(2), QStringLiteral("1|0|0|0"));
        QCOMPARE(bulkedit::LastShownText(), QStringLiteral("Суммирование завершено. В 1 строке найдены ошибки, препятствующие "
                                             "суммированию. Ошибочные строки помечены красным. Они не участвовали в "
                                             "суммировании."));
        // The notification lock is expected to be released again when the run ends.
        QVERIFY(!t.errStorage()->LockNotifications);
    }

    // Rows whose cells already read as their totals are left alone; every other form is rewritten.
    void cellsTakeTheirTotalsWritten_data() {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QStringList>("expected");
        // The modified flag is expected to be set in every case, including this first one where no
        // cell text changes.
        QTest::newRow("plain one-row deal") << QStringList{"8|70|5|0|0", "9|1|1|1|1"}
                                            << QStringList{"70|5|0|0", "1|1|1|1"};
        // 007 is written as 7, a leading blank is dropped and empty cells become 0.
        QTest::newRow("blanks, zeros, empty") << QStringList{"8|007| 5||", "9|1|1|1|1"}
                                              << QStringList{"7|5|0|0", "1|1|1|1"};
        QTest::newRow("row already at the totals") << QStringList{"4|100|0|0|0", "4|0|0|0|0"}
                                                   << QStringList{"100|0|0|0", "100|0|0|0"};
    }
    void cellsTakeTheirTotalsWritten() {
        QFETCH(QStringList, table);
        QFETCH(QStringList, expected);
        rows(table);
        t.SetModified(false);
        p.SummByDeal(1);
        for (int r = 1; r <= expected.size(); ++r) QCOMPARE(amounts(r), expected[r - 1]);
        QVERIFY(t.Modified());
    }

    // The totals are written into every row, so a second run sums them again: first 3 × 10 = 30
    // per row, then 3 × 30 = 90.
    void twiceMultiplies() {
        rows({"3|10|||", "3|10|||", "3|10|||"});
        p.SummByDeal(1);
        p.SummByDeal(1);
        QCOMPARE(t.GetCell(2, 32), "90");
    }

    // The write of the totals fails, or its commit does: the document is as before the run, the
    // error passes up and "Суммирование завершено." is not shown; the next run does the whole work.
    void failedWriteLeavesTheDocument_data() {
        using writefailure::Failure;
        QTest::addColumn<int>("failure");
        QTest::newRow("cell writes refused") << int(Failure::CellWrites);
        QTest::newRow("cell writes give the transaction up") << int(Failure::CellWritesEndAll);
        QTest::newRow("commit refused") << int(Failure::CommitAfterCellWrites);
    }
    void failedWriteLeavesTheDocument() {
        QFETCH(int, failure);
        rows({"5|100|||", "6|1|||", "5|200|||", "0|1|||"});
        // An old error on row 2 lets the final count show that a completed run replaces the
        // recorded errors. Afterwards, only the two errors of the refused row 4 remain.
        t.errStorage()->AddRowError(t.RowNumToRowID(2), QStringLiteral("старая"));
        t.SetModified(false);
        bulkedit::ExpectFailedWriteChangesNothing(t, writefailure::Failure(failure),
                                                  QStringLiteral("DataProcessor.SummByDeal"), [&] { p.SummByDeal(1); });
        // Skips the second run when the failure check has already failed, so the first failures
        // reported stay the ones shown.
        if (QTest::currentTestFailed()) return;
        // After a failed run, a second run must do all the work: deal 5 sums to 300 in rows 1 and
        // 3.
        p.SummByDeal(1);
        QCOMPARE(amounts(1), QStringLiteral("300|0|0|0"));
        QCOMPARE(amounts(3), QStringLiteral("300|0|0|0"));
        QCOMPARE(t.errStorage()->ErrorsCount(), 2);
    }

    void oneRowOrNoneDoesNothing_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
    }
    void oneRowOrNoneDoesNothing() {
        QFETCH(int, count);
        rows(QStringList(count, QStringLiteral("1|007|||")));
        int events = 0;
        connect(&p, &DataProcessor::OnProgressStart, this, [&] { ++events; });
        p.SummByDeal(1);
        disconnect(&p, nullptr, this, nullptr);
        QCOMPARE(events, 0);
        QVERIFY(testsupport::Ui().shown.isEmpty());
        // A single row keeps its unnormalized 007, unlike rows in a longer table, and no progress
        // is started.
        if (count == 1) QCOMPARE(t.GetCell(1, 32), "007");
    }

    void progressOverBothPasses() {
        rows(QStringList(200, QStringLiteral("1|1|||")));
        t.errStorage()->AddRowError(t.RowNumToRowID(3), QStringLiteral("старая"));
        QStringList events;
        QList<double> rates;
        connect(&p, &DataProcessor::OnProgressStart, this, [&](const QString& s) { events << s; });
        connect(&p, &DataProcessor::OnProgressChange, this, [&](double r) { rates << r; });
        connect(&p, &DataProcessor::OnProgressStop, this, [&] { events << "stop"; });
        connect(&p, &DataProcessor::OnRefresh, this, [&] { events << "refresh"; });
        p.SummByDeal(1);
        disconnect(&p, nullptr, this, nullptr);
        QCOMPARE(events, QStringList({kTitle + "...", "stop", "refresh"}));
        // Two passes of 200 rows make 400 steps, reported at 0, then every 128 steps, and at the
        // end: 0, 128/400, 256/400, 384/400 and 1.
        QCOMPARE(rates, QList<double>({0.0, 128 / 400.0, 256 / 400.0, 384 / 400.0, 1.0}));
        // The old error on row 3 is gone after the run, and row 200 carries the total of all 200
        // rows.
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        QCOMPARE(amounts(200), QStringLiteral("200|0|0|0"));
    }
};

VELMORA_TEST_MAIN(TestSummByDeal)
#include "tst_summ_by_deal.moc"
