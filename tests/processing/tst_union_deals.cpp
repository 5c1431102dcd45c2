// Joining equal deal subjects: which rows join, what the kept row takes, what is refused, and that
// a failure half-way leaves the table as it was.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "processing/data_processor.h"
#include "processing/exact_decimal.h"
#include "shared/program_error.h"
#include "test_sandbox.h"
#include "tst_bulk_edit_support.h"
#include "tst_check_rows.h"

using checkrows::WriteRow;

namespace {

// Title that the result box must carry after a run; the progress start text in eventsInOrder is
// this title followed by three dots.
const QString kTitle = QStringLiteral("Объединение одинаковых предметов сделок");
// Second line of the result text when no row was refused; it follows the count of joined rows
// after "\r\n".
const QString kNoErrors = QStringLiteral("Ошибки, препятствующие объединению, отсутствуют.");

// Stores the reporting year in the saved org data, which rule 2 reads: with 2024 the joined date
// becomes 31.12.2024, and with 0 that rule warns and stops. A failing QVERIFY here only returns
// from this helper.
void SetYear(int32_t aYear) {
    OrgData record = mxUtils::LoadOrgData();
    record.RepYear = aYear;
    QVERIFY(mxUtils::SaveOrgData(record));
}

}  // namespace

// Each slot fills the shared table through rows(), calls UnionDeals and then inspects cells, the
// boxes shown and the stored errors. The fields t and p live across slots, so init resets them
// before every slot.
class TestUnionDeals : public QObject {
    Q_OBJECT
    RawTable t;
    // Works on t through its Table pointer, which init sets before every slot.
    DataProcessor p;

    // Rows of "col=value;..." overrides of the valid row.
    void rows(const QStringList& aRows) {
        // Initialize empties the table first, so a slot may call rows() twice and start from
        // nothing each time. Rows are numbered from 1, and an empty text leaves the valid row as
        // it is; its quantity, total and date read "1/100/15.03.2019".
        t.Initialize();
        t.AddNewLines(int(aRows.size()));
        for (int r = 1; r <= aRows.size(); ++r) WriteRow(t, r, aRows[r - 1]);
    }
    // Columns 55, 57, 58 of every row, "q/t/d" each.
    QStringList sums() {
        // Holds one entry per remaining row, read after the run, so joined rows show their sums
        // and removed rows are gone.
        QStringList got;
        for (int r = 1; r <= t.RowsCount(); ++r)
            got << t.GetCell(r, 55) + "/" + t.GetCell(r, 57) + "/" + t.GetCell(r, 58);
        return got;
    }

private slots:
    // Runs before every slot: it clears the table, reattaches it, empties the record of shown
    // boxes so counts start at zero, and sets the year to 2024.
    void init() {
        t.Initialize();
        p.Table = &t;
        testsupport::Ui().shown.clear();
        SetYear(2024);
    }

    // Rule 1 keeps the later of the two dates (01.03 over 15.02). Rule 2 takes the last day of the
    // year set in init. Rule 3 is neither, and the kept row keeps its own date, 15.02.2024.
    void joinsByDateRule_data() {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("date");
        QTest::newRow("latest date") << 1 << "01.03.2024";
        QTest::newRow("end of the period") << 2 << "31.12.2024";
        QTest::newRow("unknown rule keeps the date") << 3 << "15.02.2024";
    }
    void joinsByDateRule() {
        QFETCH(int, rule);
        QFETCH(QString, date);
        // Rows 1 and 2 differ only in quantity, total and date, so they join: 2+3=5 and
        // 100+50=150. Row 3 differs in column 1 and stays as the default row. The message counts
        // the one row removed.
        rows({"55=2;57=100;58=15.02.2024", "55=3;57=50;58=01.03.2024", "1=2"});
        p.UnionDeals(rule);
        QCOMPARE(sums(), QStringList({"5/150/" + date, "1/100/15.03.2019"}));
        // Exactly one box is shown, and it carries the union title, not an error title.
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().title, kTitle);
        QCOMPARE(bulkedit::LastShownText(), "1 строка объединено с другими строками.\r\n" + kNoErrors);
        QVERIFY(t.Modified());
    }

    // Rule 1 takes the latest date whatever the order, so here the kept first row keeps its own
    // later date.
    void latestDateKeptWhenTheLaterRowIsEarlier() {
        rows({"55=2;57=100;58=01.03.2024", "55=3;57=50;58=15.02.2024"});
        p.UnionDeals(1);
        QCOMPARE(sums(), QStringList({"5/150/01.03.2024"}));
    }

    void threeRowsApartJoinIntoTheFirst() {
        // Rows 1, 3 and 5 are equal; rows 2 and 4 differ in column 1. Quantity 1+2+(-2)=1, total
        // 10+20+5=35, latest date 16.03.2019. Rows 3 and 5 go, so the old rows 2 and 4 move up to
        // rows 2 and 3, which the column 1 checks confirm.
        rows({"55=1;57=10", "1=2", "55=2;57=20", "1=3", "55=-2;57=5;58=16.03.2019"});
        p.UnionDeals(1);
        QCOMPARE(sums(), QStringList({"1/35/16.03.2019", "1/100/15.03.2019", "1/100/15.03.2019"}));
        QCOMPARE(t.GetCell(2, 1), "2");
        QCOMPARE(t.GetCell(3, 1), "3");
        QCOMPARE(bulkedit::LastShownText(), "2 строки объединено с другими строками.\r\n" + kNoErrors);
    }

    // The second row changes one column of the valid row, and the first row has a note in column
    // 92. The name in column 61 joins across letter case but not across a trailing blank. Columns
    // 92 and 96 are left out of the comparison, while columns 2, 40, 41, 56, 59 and 91 keep rows
    // apart.
    void whatKeepsRowsApart_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("joined");
        QTest::newRow("letter case of a name") << 61 << "ооо РОМАШКА" << true;
        QTest::newRow("trailing blank") << 61 << "ООО Ромашка " << false;
        QTest::newRow("unit price") << 56 << "101" << false;
        QTest::newRow("deal column") << 2 << "x" << false;
        QTest::newRow("last participant column") << 91 << "x" << false;
        QTest::newRow("lone minus is a text") << 40 << "-" << false;
        QTest::newRow("padded number in a text column") << 41 << "01" << false;
        QTest::newRow("coded cell, another number") << 59 << "2" << false;
        QTest::newRow("column 92") << 92 << "примечание" << true;
        QTest::newRow("column 96") << 96 << "x" << true;
    }
    void whatKeepsRowsApart() {
        QFETCH(int, col);
        QFETCH(QString, second);
        QFETCH(bool, joined);
        // When the rows join, the kept first row keeps its own note in column 92, even where the
        // second row had another note, and its quantity becomes 1+1=2. Otherwise quantity stays at
        // the default 1.
        rows({"92=первая", QStringLiteral("%1=%2").arg(col).arg(second)});
        p.UnionDeals(1);
        QCOMPARE(t.RowsCount(), joined ? 1 : 2);
        if (joined) QCOMPARE(t.GetCell(1, 92), "первая");
        QCOMPARE(t.GetCell(1, 55), joined ? "2" : "1");
    }

    // A coded cell is one value however padded, as the check and the export read it: a table whose
    // flags are padded in some rows joins as the same table unpadded does, and the kept row keeps
    // its own text.
    void paddedCodesJoinAsUnpadded_data() {
        // base puts the same extra overrides before the coded column in every row. plain and
        // padded are two spellings of one code, and the join must treat them as equal.
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("padded");
        const QString person = checkrows::PersonWithoutInn() + ";";
        QTest::newRow("interdependence") << "" << 2 << "2" << "02";
        QTest::newRow("subject type") << "" << 36 << "1" << "01";
        QTest::newRow("residence") << "" << 59 << "1" << "01";
        QTest::newRow("person's activity") << person << 67 << "1" << "01";
        QTest::newRow("citizenship") << person << 74 << "1" << "001";
        QTest::newRow("address flag") << person << 80 << "1" << "01";
        QTest::newRow("blanks around and inside") << "" << 36 << "1" << " 0 1 ";
        QTest::newRow("lone minus reads as empty") << "" << 2 << "" << "-";
    }
    void paddedCodesJoinAsUnpadded() {
        QFETCH(QString, base);
        QFETCH(int, col);
        QFETCH(QString, plain);
        QFETCH(QString, padded);
        // Rows 1, 3 and 4 one subject, row 2 another deal.
        const auto table = [&](const QString& a, const QString& b) {
            const QString c = base + QString::number(col) + "=";
            rows({c + a + ";55=2;57=100;58=15.02.2024", c + plain + ";1=2", c + plain + ";55=3;57=50;58=01.03.2024",
                  c + b + ";55=4;57=7,5;58=20.02.2024"});
        };
        table(plain, plain);
        p.UnionDeals(1);
        // The plain run is the reference for the padded run, and the literal list pins the plain
        // run itself.
        const QStringList expected = sums();
        QCOMPARE(expected, QStringList({"9/157,5/01.03.2024", "1/100/15.03.2019"}));
        // Rows 1 and 4 get the padded spelling and row 3 the plain one. They still join, the kept
        // row 1 keeps its padded text, and row 2 keeps plain.
        table(padded, padded);
        p.UnionDeals(1);
        QCOMPARE(sums(), expected);
        QCOMPARE(t.GetCell(1, col), padded);
        QCOMPARE(t.GetCell(2, col), plain);
        // No error is recorded, so the check before the join accepts every padded spelling listed.
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
    }

    // Texts that differ in letter case only, or in a little more, join exactly when the general
    // fold (QString::toCaseFolded) makes them equal: letters the key folds in its bytes, and those it
    // leaves to the general fold.
    void letterCaseAsTheGeneralFold_data() {
        // The expected outcome of each pair is computed with QString::toCaseFolded on both texts,
        // so the table states no outcome of its own. The join has to agree with Qt's fold in every
        // case.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("joined");
        const auto pair = [](const char* aName, const QString& a, const QString& b) {
            QTest::newRow(aName) << a << b << (a.toCaseFolded() == b.toCaseFolded());
        };
        pair("cyrillic", "ООО «Ромашка»", "ооо «РОМАШКА»");
        pair("yo", "Ёлкин Пётр", "ёЛКИН ПЁТР");
        pair("yo is not ye", "Ёлкин", "Елкин");
        pair("latin", "Trade House", "TRADE house");
        pair("numero and dash", "ТП № 2 — Север…", "тп № 2 — север…");
        pair("ukrainian letters", "Їжак Ґанок", "їжак ґанок");
        pair("greek", "Σίγμα Ωμέγα", "ΣΊΓΜΑ ωμέγα");
        pair("sharp s", "Straße", "STRASSE");
        pair("capital sharp s", "Straße", "STRA\u1E9EE");
        pair("micro sign", "5 \u00B5m", "5 \u039Cm");
        pair("kelvin sign", "300 K", "300 \u212A");
        pair("no-break blank", "ООО\u00A0Ромашка", "ООО Ромашка");
        pair("trailing blank", "Ромашка", "ромашка ");
        pair("beyond the basic plane", "Знак \U0001F600", "ЗНАК \U0001F600");
        pair("deseret letters", "\U00010400", "\U00010428");
        // The upper and lower case letter is repeated 300 times, so equality is checked past a
        // short prefix of the text.
        pair("long text", QString(300, QChar(0x416)) + "Ab", QString(300, QChar(0x436)) + "aB");
    }
    void letterCaseAsTheGeneralFold() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, joined);
        // The two rows differ only in column 61, so whether they join depends on that one text.
        rows({"61=" + first, "61=" + second});
        p.UnionDeals(1);
        QCOMPARE(t.RowsCount(), joined ? 1 : 2);
    }

    // A text moved into the next cell, or an empty cell into a blank one, keeps rows apart.
    void cellsStayApart_data() {
        // In each pair the texts of columns 61 and 62, put end to end, read the same. Rows must
        // still stay apart, so the comparison keeps the border between cells and tells an empty
        // cell from a blank one.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("text moved to the next cell") << "61=Ромашка;62=" << "61=;62=Ромашка";
        QTest::newRow("two texts as one") << "61=Ром;62=ашка" << "61=Ромашка;62=";
        QTest::newRow("empty and blank") << "62=" << "62= ";
        QTest::newRow("long text, a letter moved to the next cell")
            << "61=" + QString(200, QChar(0x416)) + "а;62=б" << "61=" + QString(200, QChar(0x416)) + ";62=аб";
        QTest::newRow("a control character moved to the next cell")
            << QStringLiteral("61=Ром\u0001;62=ашка") << QStringLiteral("61=Ром;62=\u0001ашка");
    }
    void cellsStayApart() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        rows({first, second});
        p.UnionDeals(1);
        // Both rows remain, so no pair here was joined.
        QCOMPARE(t.RowsCount(), 2);
    }

    // Totals are summed exactly: point or comma is read, and the result is written with a comma
    // and no trailing zero fraction. An empty cell and a lone minus both count as 0. The sum with
    // 12345678901234567,1 exceeds what a double holds exactly, and 1,5e3 reads as 1500.
    void exactTotals_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("total");
        QTest::newRow("fractions") << "100,5" << "0,25" << "100,75";
        QTest::newRow("point and comma") << "0.1" << "0,2" << "0,3";
        QTest::newRow("fraction to whole") << "0,5" << "1.5" << "2";
        QTest::newRow("beyond a double") << "12345678901234567,1" << "1" << "12345678901234568,1";
        QTest::newRow("empty and minus") << "" << "-" << "0";
        QTest::newRow("negative") << "-100" << "30,5" << "-69,5";
        QTest::newRow("exponent") << "1,5e3" << "1" << "1501";
    }
    void exactTotals() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, total);
        rows({"57=" + first, "57=" + second});
        p.UnionDeals(1);
        // The rows are otherwise the valid row, so they always join, and only the total in column
        // 57 is under test.
        QCOMPARE(t.RowsCount(), 1);
        QCOMPARE(t.GetCell(1, 57), total);
    }

    // 9223372036854775807 is the largest 64-bit signed value. Adding 1 must give …808 with no
    // wrap-around, so quantities are not summed in 64-bit integers.
    void quantitiesBeyondSixtyFourBits() {
        rows({"55=9223372036854775807", "55=1"});
        p.UnionDeals(1);
        QCOMPARE(t.GetCell(1, 55), "9223372036854775808");
    }

    // Rows 1 to 4 each have one unreadable cell: an empty date, a fractional quantity, a total
    // that is not a number, and an impossible date. Each gets a cell error and a row error in
    // column 0 and keeps its text. Row 5 is left alone with nothing to join.
    void unreadableRowsAreMarkedAndStay() {
        rows({"58=", "55=1,5", "57=много", "58=31.02.2024", "55=2"});
        p.UnionDeals(1);
        const QString rowError = QStringLiteral("Строка не может участвовать в объединении ввиду наличия ошибок.");
        QCOMPARE(bulkedit::Errors(t), QStringList({"1:58:Это поле должно быть заполнено.", "1:0:" + rowError,
                                        "2:55:Значение должно быть целым числом.", "2:0:" + rowError,
                                        "3:57:Значение должно быть числом.", "3:0:" + rowError,
                                        "4:58:Значение должно быть датой.", "4:0:" + rowError}));
        QCOMPARE(t.RowsCount(), 5);
        QCOMPARE(t.GetCell(2, 55), "1,5");
        QCOMPARE(bulkedit::LastShownText(), QStringLiteral("Строки, пригодные для объединения, не найдены.\r\nВ 4 строках найдены "
                                             "ошибки, препятствующие объединению. Ошибочные строки помечены красным. "
                                             "Они не участвовали в объединении."));
        // The notification lock must be released again once the run has finished marking rows.
        QVERIFY(!t.errStorage()->LockNotifications);
    }

    // Errors stored before the run, a cell error on row 1 and a row error on row 2, are removed.
    // The two default rows then join without new errors, so the count ends at zero.
    void earlierErrorsGo() {
        rows({"", ""});
        t.errStorage()->AddCellError(t.RowNumToRowID(1), 13, QStringLiteral("старая"));
        t.errStorage()->AddRowError(t.RowNumToRowID(2), QStringLiteral("старая"));
        p.UnionDeals(1);
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
    }

    // With year 0, rule 2 shows one error box and stops before touching rows. SetModified(false)
    // lets the test see that the table is not marked as changed.
    void periodEndWithoutYearWarns() {
        SetYear(0);
        rows({"", ""});
        t.SetModified(false);
        p.UnionDeals(2);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().title, QStringLiteral("Ошибка"));
        QCOMPARE(bulkedit::LastShownText(), QStringLiteral("Не заполнен отчетный период. Воспользуйтесь меню \"Правка\"/\"Титульный "
                                             "лист...\"."));
        QCOMPARE(t.RowsCount(), 2);
        QVERIFY(!t.Modified());
    }

    void oneRowOrNoneDoesNothing_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
    }
    // With year 0 and rule 2 a run with two rows would warn. No box and no progress start here
    // show that a table of zero or one row returns before the year check.
    void oneRowOrNoneDoesNothing() {
        QFETCH(int, count);
        SetYear(0);
        rows(QStringList(count, QString()));
        int events = 0;
        connect(&p, &DataProcessor::OnProgressStart, this, [&] { ++events; });
        p.UnionDeals(2);
        QCOMPARE(events, 0);
        QVERIFY(testsupport::Ui().shown.isEmpty());
        // Removes the lambdas, which capture a local, because p outlives this slot.
        disconnect(&p, nullptr, this, nullptr);
    }

    // 300 equal rows join into one with quantity 300. Progress starts at 0, reports every 128 rows
    // as rows×0.8/300 (128 gives about 0.341), and reaches 0.8 at the end of the pass. Stop comes
    // before refresh.
    void eventsInOrder() {
        rows(QStringList(300, QString()));
        QStringList events;
        QList<double> rates;
        connect(&p, &DataProcessor::OnProgressStart, this, [&](const QString& s) { events << s; });
        connect(&p, &DataProcessor::OnProgressChange, this, [&](double r) { rates << r; });
        connect(&p, &DataProcessor::OnProgressStop, this, [&] { events << "stop"; });
        connect(&p, &DataProcessor::OnRefresh, this, [&] { events << "refresh"; });
        p.UnionDeals(1);
        disconnect(&p, nullptr, this, nullptr);
        QCOMPARE(events, QStringList({"Объединение одинаковых предметов сделок...", "stop", "refresh"}));
        QCOMPARE(rates, QList<double>({0.0, 128 * 0.8 / 300, 256 * 0.8 / 300, 0.8}));
        QCOMPARE(t.RowsCount(), 1);
        QCOMPARE(t.GetCell(1, 55), "300");
    }

    // 200 default rows, with row 1 at quantity 7. The handler raises on the first progress value
    // above zero, which comes at row 128, so the run fails mid-scan.
    void failureInThePassLeavesTheTable() {
        QStringList r(200, QString());
        r[0] = "55=7";
        rows(r);
        t.SetModified(false);
        // The error is raised inside the progress signal, so it escapes from the pass over rows
        // while UnionDeals is still running.
        connect(&p, &DataProcessor::OnProgressChange, this, [](double rate) {
            if (rate > 0) mErrorHandling::Raise(5, QString(), QStringLiteral("сбой"));
        });
        QString description;
        try {
            p.UnionDeals(1);
        } catch (const ProgramError& e) {
            description = e.description();
        }
        disconnect(&p, nullptr, this, nullptr);
        // The raised error passes up out of UnionDeals, and its description names that method.
        QVERIFY(description.contains(QStringLiteral("DataProcessor.UnionDeals")));
        // Nothing was joined or marked: all 200 rows remain, row 1 keeps 7, and the table is not
        // modified.
        QCOMPARE(t.RowsCount(), 200);
        QCOMPARE(t.GetCell(1, 55), "7");
        QVERIFY(!t.Modified());
        QVERIFY(!t.errStorage()->LockNotifications);
        // The next run works on the whole table.
        p.UnionDeals(1);
        QCOMPARE(t.RowsCount(), 1);
        QCOMPARE(t.GetCell(1, 55), "206");
    }

    // The write step fails: in the deletion after the kept rows took their sums, in those cell
    // writes, or in the commit. The document is as before the run, the error passes up and no
    // result is shown; the next run does the whole work.
    void failedWriteLeavesTheDocument_data() {
        using writefailure::Failure;
        // Each row picks one writefailure::Failure kind that the helper injects into the write
        // step.
        QTest::addColumn<int>("failure");
        QTest::newRow("deletion refused") << int(Failure::Deletion);
        QTest::newRow("deletion gives the transaction up") << int(Failure::DeletionEndsAll);
        QTest::newRow("cell writes refused") << int(Failure::CellWrites);
        QTest::newRow("cell writes give the transaction up") << int(Failure::CellWritesEndAll);
        QTest::newRow("commit refused") << int(Failure::CommitAfterDeletion);
    }
    void failedWriteLeavesTheDocument() {
        QFETCH(int, failure);
        // Rows 1 and 4 join into 5/150/01.03.2024. Row 2 has an empty date and stays, marked. Row
        // 3 differs in column 1 and carries an older cell error that the successful run removes.
        rows({"55=2;57=100;58=15.02.2024", "58=", "1=2", "55=3;57=50;58=01.03.2024"});
        t.errStorage()->AddCellError(t.RowNumToRowID(3), 13, QStringLiteral("старая"));
        t.SetModified(false);
        // Runs UnionDeals with the chosen failure injected and compares the document with its
        // state before the run, expecting an error that names UnionDeals.
        bulkedit::ExpectFailedWriteChangesNothing(t, writefailure::Failure(failure),
                                                  QStringLiteral("DataProcessor.UnionDeals"), [&] { p.UnionDeals(1); });
        // QVERIFY failures inside the helper only return from it, so the slot stops here instead
        // of running on with a broken table.
        if (QTest::currentTestFailed()) return;
        p.UnionDeals(1);
        QCOMPARE(sums(), QStringList({"5/150/01.03.2024", "1/100/", "1/100/15.03.2019"}));
        // Two errors remain, the cell and row errors of row 2; the old error on row 3 is gone.
        QCOMPARE(t.errStorage()->ErrorsCount(), 2);
    }

    // Read skips leading zeros, trailing fraction zeros and group blanks, including a no-break
    // blank. It writes with a comma and shows negative zero as 0. An empty expected text means
    // Read must refuse the input.
    void exactDecimalTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "007" << "7";
        QTest::newRow("trailing zeros") << "1,500" << "1,5";
        QTest::newRow("below one") << ".05" << "0,05";
        QTest::newRow("negative zero") << "-0,0" << "0";
        QTest::newRow("groups") << "1 000\u00a0000,5" << "1000000,5";
        QTest::newRow("negative exponent") << "25e-3" << "0,025";
        QTest::newRow("two points") << "1,2,3" << "";
        QTest::newRow("letters") << "12abc" << "";
        QTest::newRow("sign alone") << "-" << "";
    }
    void exactDecimalTexts() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ExactDecimal n;
        // toStdString gives UTF-8, so the no-break blank reaches Read as a multi-byte sequence.
        const bool read = ExactDecimal::Read(text.toStdString(), n);
        QCOMPARE(read, !shown.isEmpty());
        if (read) QCOMPARE(QString::fromStdString(n.ToText()), shown);
    }
};

VELMORA_TEST_MAIN(TestUnionDeals)
#include "tst_union_deals.moc"
