// The check driver: events, links between rows, the error limit, the row re-check; ОКПД2 truncation.
#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "processing/data_processor.h"
#include "processing/okpd2_truncation.h"
#include "shared/program_error.h"
#include "test_sandbox.h"
#include "tst_check_rows.h"

using namespace checkrows;

namespace {

// The processor's events as short texts.
class ProcessorLog : public QObject {
public:
    // Each lambda is connected with the log as its context, so the connections end when the log is
    // destroyed. Progress rates are kept apart from the other events, so a case can check the
    // order of start, stop, errors and refresh without the rate steps mixed in.
    explicit ProcessorLog(DataProcessor& p) {
        connect(&p, &DataProcessor::OnProgressStart, this, [this](const QString& s) { events << "start " + s; });
        connect(&p, &DataProcessor::OnProgressChange, this, [this](double r) { rates << r; });
        connect(&p, &DataProcessor::OnProgressStop, this, [this] { events << "stop"; });
        connect(&p, &DataProcessor::OnErrorsChanged, this, [this] { events << "errors"; });
        connect(&p, &DataProcessor::OnRefresh, this, [this] { events << "refresh"; });
    }
    QStringList events;
    QList<double> rates;
};

// Counts the document's error-count events while it lives.
class CountEvents : public QObject {
public:
    explicit CountEvents(RawTable& t) {
        connect(&t, &RawTable::OnErrorsCountChanged, this, [this] { ++n; });
    }
    int n = 0;
};

}  // namespace

// One table and one processor serve every case; init resets the table and points the processor at
// it again before each case.
class TestCheckData : public QObject {
    Q_OBJECT
    RawTable t;
    DataProcessor p;

    // "row:col:text" of every stored error whose text contains aPart (col 0 for a row error).
    QStringList errorsWith(const QString& aPart) {
        QStringList got;
        for (int r = 1; r <= t.RowsCount(); ++r)
            for (const ErrItem& e : t.errStorage()->GetRowErrors(t.RowNumToRowID(r), true))
                if (e.Text.contains(aPart)) got << QStringLiteral("%1:%2:%3").arg(r).arg(e.ColNum).arg(e.Text);
        return got;
    }

private slots:
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }
    void init() {
        t.Initialize();
        p.Table = &t;
        // Clearing the recorded message boxes makes a count or last-box check see only what the
        // current case showed.
        testsupport::Ui().shown.clear();
    }

    void emptyDocument() {
        ProcessorLog log(p);
        CountEvents countEvents(t);
        p.CheckData();
        // On an empty table the check still reports start, a single rate of 0.0 and stop, and then
        // one errors event.
        QCOMPARE(log.events, QStringList({"start Проверка данных...", "stop", "errors"}));
        QCOMPARE(log.rates, QList<double>{0.0});
        QCOMPARE(countEvents.n, 1);
        QVERIFY(!t.errStorage()->LockNotifications);
        QVERIFY(!t.errStorage()->HasAnyErrors());
    }

    void faultyRowsAnnounceOnceAndReachTheEnd() {
        t.AddNewLines(200);
        // Only even rows get the invalid code 033 in column 13, so exactly 100 of the 200 rows
        // hold one error each.
        for (int r = 1; r <= 200; ++r) WriteRow(t, r, QStringLiteral("1=%1").arg(r) + (r % 2 ? "" : ";13=033"));
        ProcessorLog log(p);
        CountEvents countEvents(t);
        p.CheckData();
        QCOMPARE(t.errStorage()->ErrorsCount(), 100);
        QCOMPARE(countEvents.n, 1);  // the clearing; the findings come silently
        // The rates step by 128 over a total of 600, which is three times the 200 rows: 128, 256,
        // 384, 512, and the next step, 640, would pass 600, so the last report is 1.0.
        QCOMPARE(log.rates, QList<double>({0.0, 128.0 / 600, 256.0 / 600, 384.0 / 600, 512.0 / 600, 1.0}));
        QCOMPARE(log.events.last(), QStringLiteral("errors"));
        QVERIFY(!t.errStorage()->LockNotifications);
        // A new check starts afresh.
        WriteRow(t, 2, QStringLiteral("1=2"));
        // Row 2 no longer holds 033, so the fresh check finds one error fewer: 100 - 1 = 99.
        p.CheckData();
        QCOMPARE(t.errStorage()->ErrorsCount(), 99);
    }

    void dealLinks() {
        t.AddNewLines(7);
        WriteRow(t, 1, "1=5");
        WriteRow(t, 2, "1=5;20=другое");
        WriteRow(t, 3, "1=6");
        WriteRow(t, 4, "1=6;7=1");
        WriteRow(t, 5, "1=6;7=1;18=x");
        WriteRow(t, 6, "1=-;7=1");  // no deal number: no link
        WriteRow(t, 7, "1=;7=1");
        p.CheckData();
        // Each link error names the first row with the same deal number in column 1: row 2 differs
        // from row 1 in column 20, and rows 4 and 5 differ from row 3, which has no columns 7 or
        // 18.
        QCOMPARE(errorsWith("совпадать"),
                 QStringList({"2:20:Значение должно совпадать со значением в строке 1.",
                              "4:7:Значение должно совпадать со значением в строке 3.",
                              "5:7:Значение должно совпадать со значением в строке 3.",
                              "5:18:Значение должно совпадать со значением в строке 3."}));
    }

    void participantLinks() {
        t.AddNewLines(8);
        const QString person = PersonWithInn();
        WriteRow(t, 1, "41=3");
        WriteRow(t, 2, "41=3;69=Иванов;83=x");  // the other kind's columns may differ
        WriteRow(t, 3, "41=4;" + person);
        WriteRow(t, 4, "41=3;" + person);
        WriteRow(t, 5, "41=4;" + person + ";71=Петрович");
        WriteRow(t, 6, "41=4;" + person + ";61=x");
        WriteRow(t, 7, "41=3;62=7701234568");
        WriteRow(t, 8, "41=3");
        p.CheckData();
        // Participant findings are row errors (column 0) and name the first row with the same
        // number in column 41; row 2 and row 8 agree with row 1, so they give none.
        QCOMPARE(errorsWith("участник"),
                 QStringList({"4:0:Тип участника сделки № 3 (юридическое/физическое лицо) не совпадает с типом "
                              "участника сделки с тем же номером в строке 1.",
                              "5:0:Сведения об участнике сделки № 4 (физическое лицо, раздел 3) не совпадают со "
                              "сведениями об участнике с тем же номером в строке 3.",
                              "6:0:Тип участника сделки № 4 (юридическое/физическое лицо) не совпадает с типом "
                              "участника сделки с тем же номером в строке 3.",
                              "7:0:Сведения об участнике сделки № 3 (юридическое лицо, раздел 2) не совпадают со "
                              "сведениями об участнике с тем же номером в строке 1."}));
    }

    void errorLimitStopsTheCheck() {
        const int rows = 1000;
        // With a deal-number mismatch planted in the last two rows, no error on them shows that
        // the check stopped before it reached them and before any link test.
        t.AddNewLines(rows);  // empty rows: dozens of findings each
        WriteRow(t, rows - 1, "1=7");
        WriteRow(t, rows, "1=7;20=x");
        CountEvents countEvents(t);
        p.CheckData();
        ErrStorage& s = *t.errStorage();
        QVERIFY(s.ErrorsCount() > 10000);
        QVERIFY(p.fErrorLimitReached);
        QCOMPARE(countEvents.n, 1);
        int last = 0;
        while (last < rows && s.RowHasErrors(t.RowNumToRowID(last + 1))) ++last;
        QVERIFY(last > 1 && last < rows - 1);
        for (int r = last + 1; r <= rows; ++r) QVERIFY2(!s.RowHasErrors(t.RowNumToRowID(r)), qPrintable(QString::number(r)));
        // The row that passed the limit is the last one tested.
        const int lastRowErrors = int(s.GetRowErrors(t.RowNumToRowID(last), true).size());
        // The rows before the last one tested stay within 10,000 errors, so the limit was passed
        // inside that last row.
        QVERIFY(s.ErrorsCount() - lastRowErrors <= 10000);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().title, QStringLiteral("Проверка данных"));
        QCOMPARE(testsupport::Ui().shown.first().text,
                 QStringLiteral("Количество обнаруженных ошибок превысило 10 000.\r\n Процесс проверки данных прерван."));
        QVERIFY(!s.LockNotifications);
    }

    void recheckRowClearsItsLinkErrorsForGood() {
        t.AddNewLines(3);
        WriteRow(t, 1, "1=5");
        WriteRow(t, 2, "1=5;20=другое;13=033");
        WriteRow(t, 3, "1=5;20=другое");
        p.CheckData();
        // Rows 2 and 3 both differ from row 1 in column 20, and row 2 also holds the invalid code
        // 033.
        QCOMPARE(t.errStorage()->ErrorsCount(), 4);
        CountEvents countEvents(t);
        p.RecheckRow(2);
        // After the re-check, row 2 keeps only its own cell error and loses its link error, while
        // row 3 still holds its own.
        QCOMPARE(errorsWith(QString()),
                 QStringList({"2:13:Значение должно быть числовым кодом длиной 3 цифры, в диапазоне от 001 до 032.",
                              "3:20:Значение должно совпадать со значением в строке 1."}));
        QCOMPARE(countEvents.n, 4);  // three removed, one found
    }

    void failureLeavesTheStoreUnlocked() {
        t.AddNewLines(2);
        WriteRow(t, 1, "1=1");
        WriteRow(t, 2, "1=2;13=033");
        // With the classifier database closed, the check raises a ProgramError and never emits
        // stop.
        mxDicts::CloseDictsDataBase();  // the classifier test of row 1 fails
        ProcessorLog log(p);
        QString description;
        try {
            p.CheckData();
        } catch (const ProgramError& e) {
            description = e.description();
        }
        mxDicts::ConnectToDictsDataBase();
        // Both procedure names in the description show that the error passed up through
        // CheckObjectColumns and then CheckData.
        QVERIFY(description.contains(QStringLiteral("DataProcessor.CheckObjectColumns")));
        QVERIFY(description.contains(QStringLiteral("DataProcessor.CheckData")));
        QVERIFY(!log.events.contains(QStringLiteral("stop")));
        QVERIFY(!t.errStorage()->LockNotifications);
        // The next check runs normally.
        p.CheckData();
        // Once the classifier database is back, only row 2's code 033 remains as a finding.
        QCOMPARE(t.errStorage()->ErrorsCount(), 1);
    }

    void okpd2Codes_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::newRow("full code") << "01.11.11.110" << "011111";
        // Fewer than six digits are padded with zeros: "01.1" gives 011, padded to 011000, and "
        // 01.11.1 " gives 01111, padded to 011110.
        QTest::newRow("short code") << "01.1" << "011000";
        QTest::newRow("already right") << "011111" << "011111";
        QTest::newRow("blanks around") << " 01.11.1 " << "011110";
        QTest::newRow("lone minus") << "-" << "-";
        QTest::newRow("blank") << "   " << "   ";
        QTest::newRow("empty") << "" << "";
    }
    void okpd2Codes() {
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QCOMPARE(okpd2::TruncatedCode(stored), code);
    }

    void okpd2ColumnWithProgress() {
        const int rows = 300;
        t.AddNewLines(rows);
        // Column 39 is filled on 200 of the 300 rows, those whose number is not a multiple of 3;
        // row 7's column 38 checks that only column 39 is changed.
        for (int r = 1; r <= rows; ++r) t.SetCell(r, 39, r % 3 ? QStringLiteral("01.1") : QString());
        t.SetCell(7, 38, QStringLiteral("01.1"));
        // Clearing the flag first makes the final check show that the truncation itself marks the
        // document modified.
        t.SetModified(false);
        QList<double> rates;
        okpd2::TruncateColumn(t, [&](double r) { rates << r; });
        // Progress is reported every 128 rows as a share of the 300 rows, then as 1.0 at the end.
        QCOMPARE(rates, QList<double>({128.0 / 300, 256.0 / 300, 1.0}));
        QCOMPARE(t.GetCell(1, 39), QStringLiteral("011000"));
        QCOMPARE(t.GetCell(3, 39), QString());
        QCOMPARE(t.GetCell(7, 38), QStringLiteral("01.1"));
        QVERIFY(t.Modified());
    }
};

VELMORA_TEST_MAIN(TestCheckData)
#include "tst_check_data.moc"
