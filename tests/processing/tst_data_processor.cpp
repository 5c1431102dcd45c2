// The processor's frame: readers, silent parsers, error recording, progress steps, event gates.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "processing/data_processor.h"
#include "shared/common_calc.h"
#include "test_sandbox.h"

#include <QSignalSpy>

// Fixture with one table and one processor. The processor reads cells and writes errors only
// through p.Table, which init points at t. The slots set fCurrRow and fCurrCol directly before
// each read.
class TestDataProcessor : public QObject {
    Q_OBJECT
    RawTable t;
    // A default processor has a null Table, as newProcessorStartsEmpty shows, so p can read only
    // after init has given it t.
    DataProcessor p;

    // Puts the text into row 1, column 5 and makes that the current cell.
    void setCurrent(const QString& text) {
        // Row 1 exists only because init added three lines. Column 5 is the cell that the readers
        // and parsers test rows read.
        t.SetCell(1, 5, text);
        p.fCurrRow = 1;
        p.fCurrCol = 5;
    }

private slots:
    // QtTest calls init before every test function, so each test starts from a re-initialized
    // table with three blank lines, and p points at it.
    void init() {
        t.Initialize();
        t.AddNewLines(3);
        p.Table = &t;
    }

    // Builds a local processor rather than using p, because init has already set p.Table.
    void newProcessorStartsEmpty() {
        DataProcessor fresh;
        QVERIFY(fresh.Table == nullptr);
        QVERIFY(fresh.ExportedFiles.isEmpty());
        QCOMPARE(fresh.fCurrRow, 0);
        QCOMPARE(fresh.fProgressTotal, 0);
        QVERIFY(!fresh.fSuppressLog);
        QVERIFY(!fresh.fErrorLimitReached);
    }

    // GetCurrent trims blanks, and a lone minus with blanks reads as empty, while "--" and "-5"
    // stay as typed. The number reader also drops inner blanks and turns the comma into a point: "
    // 1 000,50 " gives "1000.50". The date reader rewrites d/m/yy and d-m-yyyy as dd.MM.yyyy, so
    // "5/3/19" gives "05.03.2019". It leaves text that is no valid date unchanged, including
    // "31.02.2019" and "32.13.2019".
    void readers_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::newRow("lone minus with blanks") << "  -  " << "" << "" << "";
        QTest::newRow("two minus signs") << "--" << "--" << "--" << "--";
        QTest::newRow("negative") << "-5" << "-5" << "-5" << "-5";
        QTest::newRow("blanks and comma") << " 1 000,50 " << "1 000,50" << "1000.50" << "1 000,50";
        QTest::newRow("slashes") << "5/3/19" << "5/3/19" << "5/3/19" << "05.03.2019";
        QTest::newRow("dashes") << "31-12-2018" << "31-12-2018" << "31-12-2018" << "31.12.2018";
        QTest::newRow("not a date") << "abc" << "abc" << "abc" << "abc";
        QTest::newRow("impossible date") << "31.02.2019" << "31.02.2019" << "31.02.2019" << "31.02.2019";
        QTest::newRow("rolled-over date") << "32.13.2019" << "32.13.2019" << "32.13.2019" << "32.13.2019";
    }
    // All readers see the same stored cell. The GetNext readers read the current column and then
    // move fCurrCol from 5 to 6. That is why the test puts it back to 5 before each next reader;
    // otherwise they would read the blank column 6.
    void readers() {
        QFETCH(QString, stored);
        QFETCH(QString, current);
        QFETCH(QString, number);
        QFETCH(QString, date);
        setCurrent(stored);
        QCOMPARE(p.GetCurrent(), current);
        QCOMPARE(p.GetCell(5), current);
        QCOMPARE(p.GetCellEx(5, 1), current);
        QCOMPARE(t.GetCell(1, 5), stored);  // the document keeps the text as typed
        QCOMPARE(p.GetNextCell(), current);
        QCOMPARE(p.fCurrCol, 6);
        p.fCurrCol = 5;
        QCOMPARE(p.GetNextNumberCell(), number);
        p.fCurrCol = 5;
        QCOMPARE(p.GetNextDateCell(), date);
        QCOMPARE(p.fCurrCol, 6);
    }

    // GetCellEx reads any cell, trimmed, without moving the current position. With the current
    // cell at (1, 7), reading " x " from row 3 column 2 gives "x" and leaves 1 and 7 as they were.
    void cellExLeavesTheCurrentRow() {
        t.SetCell(3, 2, QStringLiteral(" x "));
        p.fCurrRow = 1;
        p.fCurrCol = 7;
        // The column comes first, then the row: (2, 3) is column 2 of row 3, the same order as
        // GetCellEx(5, 1) in readers.
        QCOMPARE(p.GetCellEx(2, 3), QStringLiteral("x"));
        QCOMPARE(p.fCurrRow, 1);
        QCOMPARE(p.fCurrCol, 7);
    }

    // The bracketed number in the expected name is not the index 55, so the name is not built from
    // fCurrCol alone.
    void currentColumnName() {
        p.fCurrCol = 55;
        QCOMPARE(p.CurrentColumnName(), QStringLiteral("Количество (120)"));
    }

    // A cell that is empty, or a lone minus with blanks, counts as empty. When empty is allowed,
    // the parse succeeds with the default 7. When it is required, the parse fails with the
    // required message and still gives 7. A failed int parse expects 0, the starting rValue, while
    // a failed number parse expects 7, so the number parser writes the default even when it fails.
    void parsers_data() {
        QTest::addColumn<QString>("parser");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("emptyAllowed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("err");
        QTest::addColumn<double>("value");  // 7 stands for the default
        const QString required = QStringLiteral("Это поле должно быть заполнено.");
        const QString notInt = QStringLiteral("Значение должно быть целым числом.");
        const QString notNumber = QStringLiteral("Значение должно быть числом.");
        QTest::newRow("int negative") << "int" << "-12" << false << true << "" << -12.0;
        QTest::newRow("int with point") << "int" << "1.5" << false << false << notInt << 0.0;
        QTest::newRow("int two minus") << "int" << "--3" << false << false << notInt << 0.0;
        QTest::newRow("int empty allowed") << "int" << "" << true << true << "" << 7.0;
        QTest::newRow("int minus alone allowed") << "int" << " - " << true << true << "" << 7.0;
        QTest::newRow("int empty required") << "int" << "" << false << false << required << 7.0;
        QTest::newRow("number comma") << "num" << "12,5" << false << true << "" << 12.5;
        QTest::newRow("number point") << "num" << "12.5" << false << true << "" << 12.5;
        QTest::newRow("number text") << "num" << "abc" << false << false << notNumber << 7.0;
        QTest::newRow("number empty required") << "num" << "" << false << false << required << 7.0;
    }
    void parsers() {
        QFETCH(QString, parser);
        QFETCH(QString, cell);
        QFETCH(bool, emptyAllowed);
        QFETCH(bool, ok);
        QFETCH(QString, err);
        QFETCH(double, value);
        setCurrent(cell);
        // The flag starts as the opposite of the expected result and the error as "stale". Both
        // checks fail unless the parser writes both outputs on every path, including clearing the
        // error to empty on success.
        bool rOk = !ok;
        QString rErr = QStringLiteral("stale");
        double rValue = 0;
        if (parser == QLatin1String("int"))
            p.ParseIntegerCell(rOk, rErr, emptyAllowed, 7, rValue);
        else
            p.ParseNumberCell(rOk, rErr, emptyAllowed, 7, rValue);
        QCOMPARE(rOk, ok);
        QCOMPARE(rErr, err);
        QCOMPARE(rValue, value);
        // The parsers record nothing in the table's error store, even when a parse fails.
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
    }

    // Slashes, dashes and two-digit years are accepted, and "19" reads as 2019. A year alone, day
    // 0, a day or month out of range, and dates that do not exist in that year (30 February 2020,
    // 29 February 2023) are refused with the same message. The leap day 29 February 2024 passes. A
    // lone "-" counts as empty.
    void dateParser_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("emptyAllowed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("date");  // "" for null
        const QString notDate = QStringLiteral("Значение должно быть датой.");
        QTest::newRow("short year") << "1.2.19" << false << true << "" << "01.02.2019";
        QTest::newRow("slashes") << "1/2/2019" << false << true << "" << "01.02.2019";
        QTest::newRow("dashes") << "01-02-19" << false << true << "" << "01.02.2019";
        QTest::newRow("year only") << "2019" << false << false << notDate << "";
        // Impossible dates are refused, never rolled over into another date.
        QTest::newRow("day and month too big") << "32.13.2019" << false << false << notDate << "";
        QTest::newRow("30 February") << "30.02.2020" << false << false << notDate << "";
        QTest::newRow("29 February 2023") << "29.02.2023" << false << false << notDate << "";
        QTest::newRow("day 0") << "00.03.2018" << false << false << notDate << "";
        QTest::newRow("29 February 2024") << "29.02.2024" << false << true << "" << "29.02.2024";
        QTest::newRow("empty allowed") << "" << true << true << "" << "";
        QTest::newRow("empty required") << "-" << false << false << "Это поле должно быть заполнено." << "";
    }
    void dateParser() {
        QFETCH(QString, cell);
        QFETCH(bool, emptyAllowed);
        QFETCH(bool, ok);
        QFETCH(QString, err);
        QFETCH(QString, date);
        setCurrent(cell);
        bool rOk = !ok;
        QString rErr = QStringLiteral("stale");
        // Starts as 5, so a null result shows that the parser cleared the value. Every refused
        // cell, and the allowed empty one, must leave it null.
        Value rValue(5);
        p.ParseDateCell(rOk, rErr, emptyAllowed, rValue);
        QCOMPARE(rOk, ok);
        QCOMPARE(rErr, err);
        if (date.isEmpty())
            QVERIFY(rValue.isNull());
        else
            QCOMPARE(mZvCommonCalc::DateToString(rValue), date);
    }

    // LogCellError puts the error at fCurrCol (9), and LogCellErrorAt puts it at the given column.
    // LogRowError records a row error with source 2 and column 0. GetRowErrors returns cell errors
    // ordered by column, then row errors. Within column 9 they come in logging order: "a" before
    // "c".
    void errorsGoToTheCurrentRow() {
        t.DeleteRows(1, 1);  // row 1 now has identifier 2: errors are keyed by identifier
        p.fCurrRow = 1;
        p.fCurrCol = 9;
        p.LogCellError(QStringLiteral("a"));
        p.LogCellErrorAt(QStringLiteral("b"), 12);
        // -1 names no column, so "c" is expected at the current column 9.
        p.LogCellErrorAt(QStringLiteral("c"), -1);
        p.LogRowError(QStringLiteral("d"));
        ErrStorage& s = *t.errStorage();
        QCOMPARE(s.ErrorsCount(), 4);
        const int id = t.RowNumToRowID(1);
        QCOMPARE(id, 2);
        QStringList got;
        for (const ErrItem& e : s.GetRowErrors(id, true))
            got << QStringLiteral("%1:%2:%3").arg(e.Source).arg(e.ColNum).arg(e.Text);
        // Row 1 after the deletion has identifier 2. Looking up by position 1 instead of by
        // identifier would find none of these four.
        QCOMPARE(got, QStringList({"1:9:a", "1:9:c", "1:12:b", "2:0:d"}));
    }

    // Progress is signalled at every 128th step and at the last one. With a total of 300 that is
    // steps 128, 256 and 300: 128/300, 256/300 and 1.0. A total of 0 never signals and counts
    // nothing. Steps past the total are not counted (2 of 5) and signal 1.0 once. A total of
    // exactly 128 signals 1.0 only once.
    void stepIsDone_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<int>("done");
        QTest::newRow("300 steps") << 300 << 300 << QList<double>{128.0 / 300, 256.0 / 300, 1.0} << 300;
        QTest::newRow("total 0") << 0 << 1 << QList<double>{} << 0;
        QTest::newRow("beyond the total") << 2 << 5 << QList<double>{1.0} << 2;
        QTest::newRow("exactly 128") << 128 << 128 << QList<double>{1.0} << 128;
    }
    // A fresh processor, so fProgressDone starts at 0 and the connection ends when q goes out of
    // scope.
    void stepIsDone() {
        QFETCH(int, total);
        QFETCH(int, steps);
        QFETCH(QList<double>, rates);
        QFETCH(int, done);
        DataProcessor q;
        q.fProgressTotal = total;
        QList<double> got;
        connect(&q, &DataProcessor::OnProgressChange, this, [&](double r) { got << r; });
        for (int i = 0; i < steps; ++i) q.StepIsDone();
        QCOMPARE(got, rates);
        QCOMPARE(q.fProgressDone, done);
    }

    // The kind is 2 when column 61 or 62 is filled, and 1 when only 69, 70 or 71 is. When both
    // kinds are filled, 2 wins. Columns 59, 60, 67 and 68 alone give 0.
    void participantKind_data() {
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<int>("kind");
        QTest::newRow("nothing") << QList<int>{} << 0;
        QTest::newRow("organisation name") << QList<int>{61} << 2;
        QTest::newRow("organisation INN") << QList<int>{62} << 2;
        QTest::newRow("surname") << QList<int>{69} << 1;
        QTest::newRow("first name") << QList<int>{70} << 1;
        QTest::newRow("patronymic alone") << QList<int>{71} << 1;
        QTest::newRow("both kinds") << QList<int>{69, 61} << 2;
        QTest::newRow("other columns only") << QList<int>{59, 60, 67, 68} << 0;
    }
    // Column 70 is set to " - " in every case, so the "nothing" row also shows that a lone minus
    // is not a filled cell. Only when 70 is in the list is it overwritten with a real name.
    void participantKind() {
        QFETCH(QList<int>, filled);
        QFETCH(int, kind);
        for (int c : filled) t.SetCell(2, c, QStringLiteral("x"));
        t.SetCell(2, 70, QStringLiteral(" - "));  // a lone minus is no first name
        if (filled.contains(70)) t.SetCell(2, 70, QStringLiteral("Иван"));
        p.fCurrRow = 2;
        QCOMPARE(p.RecognizePartPersonType(), kind);
    }

    // Every export hook is called twice, first with fSuppressLog set, then cleared. When
    // suppressed, the log, folder and exported-file events are dropped, but the progress hooks
    // still emit. In both passes the progress hooks give 0.5, 0.7 and 0.9, so the exporter's own
    // 0.5 is not passed through as it is.
    void exportEventsHonourTheSuppressFlag() {
        QStringList got;
        QObject scope;  // the connections end with the test
        connect(&p, &DataProcessor::OnExportLog, &scope, [&](int32_t type, const QString& m) {
            got << QStringLiteral("log %1 %2").arg(type).arg(m);
        });
        connect(&p, &DataProcessor::OnSetExportFolder, &scope, [&](const QString& f) { got << "folder " + f; });
        connect(&p, &DataProcessor::OnAddExportedFile, &scope, [&](const QString& f) { got << "file " + f; });
        connect(&p, &DataProcessor::OnProgressChange, &scope, [&](double r) { got << QString::number(r); });
        for (bool suppress : {true, false}) {
            p.fSuppressLog = suppress;
            p.WriteExportLog(2, QStringLiteral("m"));
            p.fExporter_OnExportLog(3, QStringLiteral("w"));
            p.AnnounceExportFolder(QStringLiteral("/out"));
            p.fExporter_OnAddExportedFile(QStringLiteral("a.xml"));
            p.fExporter_OnProgressStart();
            p.fExporter_OnProgressChange(0.5);
            p.fExporter_OnProgressStop();
        }
        // In the unsuppressed pass the log type, folder and file name reach listeners unchanged.
        // The first three values come from the suppressed pass.
        QCOMPARE(got, QStringList({"0.5", "0.7", "0.9", "log 2 m", "log 3 w", "folder /out", "file a.xml", "0.5",
                                   "0.7", "0.9"}));
    }
};

VELMORA_TEST_MAIN(TestDataProcessor)
#include "tst_data_processor.moc"
