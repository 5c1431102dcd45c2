// Filling columns by rules: how each condition reads a cell, what is written, what is refused.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "processing/data_processor.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QSignalSpy>

namespace {

// The column the operations of the matching table write into; no condition of the table uses it.
constexpr int kMarkCol = 92;
// The text every operation in these tests writes into column 92; a row counts as matched when that
// column holds it after the run.
const QString kMark = QStringLiteral("да");

// Builds one condition: the column it reads, a comparison code and the value it compares with. The
// data rows below use 0 "=", 1 "<>", 2 "contains", 3 "starts with", 4 "ends with", 5 "<", 6 "<=",
// 7 ">" and 8 ">=".
TColOperItem Cond(int col, int code, const QString& value) {
    TColOperItem c;
    c.Column = col;
    c.Condition = code;
    c.StrValue = value;
    return c;
}

// Builds one operation: the column to write and the text to write there; Condition keeps its
// default.
TColOperItem Oper(int col, const QString& value) {
    TColOperItem o;
    o.Column = col;
    o.StrValue = value;
    return o;
}

// A number given in ten-thousandths, written with the separator: "-123,4567", "1000".
QString NumberText(qint64 aUnits, QChar aSeparator) {
    // Works on the magnitude so that division and remainder give unsigned digits, and puts the
    // sign back at the end. For -1234567 the whole part is "123" and the fraction "4567", giving
    // "-123,4567"; for 50000 the fraction "0000" is chopped to nothing, giving "5".
    const qint64 magnitude = aUnits < 0 ? -aUnits : aUnits;
    QString text = QString::number(magnitude / 10000);
    // Pads to four digits so that 5 ten-thousandths reads "0005", not "5", before trailing zeros
    // are chopped.
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += aSeparator + fraction;
    return aUnits < 0 ? QLatin1Char('-') + text : text;
}

}  // namespace

// Each test runs GroupSearchAndReplace on the table t through p and reads the cells and errors it
// leaves.
class TestColumnFill : public QObject {
    Q_OBJECT
    RawTable t;
    DataProcessor p;

    // Writes the operations into each row where every condition holds; when no condition applies,
    // each row is written.
    void fill(TColOperItems conds, const TColOperItems& opers) { p.GroupSearchAndReplace(conds, opers); }

private slots:
    // Runs before each test function, so each one starts from a freshly initialized table that p
    // points to.
    void init() {
        t.Initialize();
        p.Table = &t;
    }

    // Each row gives a column, a condition code, the condition's value, the cell's text and
    // whether the condition must hold for it.
    void conditionHolds_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("holds");
        // Number column 57; the locale writes a decimal comma, a point reads too.
        QTest::newRow("1000 = 1000") << 57 << 0 << "1000" << "1000" << true;
        // "=" allows a difference below 0.001: 1000,0004 equals 1000, while 1000,001 is neither
        // equal nor unequal.
        QTest::newRow("1000 = 1000,0004") << 57 << 0 << "1000" << "1000,0004" << true;
        QTest::newRow("1000 = 1000.0") << 57 << 0 << "1000" << "1000.0" << true;
        QTest::newRow("1000 = empty") << 57 << 0 << "1000" << "" << false;
        // An empty cell holds neither "=" nor "<>" against a number.
        QTest::newRow("1000 <> empty") << 57 << 1 << "1000" << "" << false;
        QTest::newRow("1000 <> 1000,5") << 57 << 1 << "1000" << "1000,5" << true;
        // Text in a number column holds neither "=" nor "<>" against a number.
        QTest::newRow("1000 <> text") << 57 << 1 << "1000" << "много" << false;
        QTest::newRow("0 = 0,001") << 57 << 0 << "0" << "0,001" << false;
        QTest::newRow("0 <> 0,001") << 57 << 1 << "0" << "0,001" << false;
        QTest::newRow("1000 = 1000,001") << 57 << 0 << "1000" << "1000,001" << false;
        QTest::newRow("1000 <> 1000,001") << 57 << 1 << "1000" << "1000,001" << false;
        QTest::newRow("1000 <> 1000,002") << 57 << 1 << "1000" << "1000,002" << true;
        QTest::newRow("1000000,5 = 1 000 000.5") << 57 << 0 << "1000000,5" << "1 000 000.5" << true;
        QTest::newRow("1500 = 1,5e3") << 57 << 0 << "1500" << "1,5e3" << true;
        QTest::newRow("-5 = minus sign 5") << 57 << 0 << "-5" << "\u22125" << true;
        // Spaces that do not group thousands by three leave the cell unreadable as a number, so it
        // holds neither "=" nor "<>", like text.
        QTest::newRow("1000 = 1 00 0") << 57 << 0 << "1000" << "1 00 0" << false;
        QTest::newRow("1000 <> 1 00 0") << 57 << 1 << "1000" << "1 00 0" << false;
        // 15 and 18 whole digits plus four decimals are still compared exactly, with no rounding
        // to a floating value.
        QTest::newRow("999999999999999 < 999999999999999,0004")
            << 57 << 5 << "999999999999999" << "999999999999999,0004" << false;
        QTest::newRow("123456789012345678 = 123456789012345678,0009")
            << 57 << 0 << "123456789012345678" << "123456789012345678,0009" << true;
        QTest::newRow("123456789012345678 <> 123456789012345679")
            << 57 << 1 << "123456789012345678" << "123456789012345679" << true;
        // An empty condition value compares as text: only an empty cell equals it, and a blank or
        // a minus does not.
        QTest::newRow("empty = empty") << 57 << 0 << "" << "" << true;
        QTest::newRow("empty = minus") << 57 << 0 << "" << "-" << false;
        QTest::newRow("empty = blank") << 57 << 0 << "" << " " << false;
        QTest::newRow("empty <> minus") << 57 << 1 << "" << "-" << true;
        QTest::newRow("empty <> empty") << 57 << 1 << "" << "" << false;
        QTest::newRow("abc = abc") << 57 << 0 << "abc" << "abc" << true;
        QTest::newRow("abc = abcd") << 57 << 0 << "abc" << "abcd" << false;
        QTest::newRow("abc <> 5") << 57 << 1 << "abc" << "5" << true;
        QTest::newRow("> 1000 of 1000,5") << 57 << 7 << "1000" << "1000,5" << true;
        QTest::newRow("> 1000 of 1000") << 57 << 7 << "1000" << "1000" << false;
        QTest::newRow(">= 1000 of 1000") << 57 << 8 << "1000" << "1000" << true;
        QTest::newRow("< 1000 of -5") << 57 << 5 << "1000" << "-5" << true;
        QTest::newRow("<= 1000,5 of 1000.5") << 57 << 6 << "1000,5" << "1000.5" << true;
        QTest::newRow("> 1000 of text") << 57 << 7 << "1000" << "abc" << false;
        QTest::newRow("< 1000 of empty") << 57 << 5 << "1000" << "" << false;
        // Date column 58.
        QTest::newRow("> 01.01.2020 of 02.01.2020") << 58 << 7 << "01.01.2020" << "02.01.2020" << true;
        QTest::newRow("> 01.01.2020 of 01.01.2020") << 58 << 7 << "01.01.2020" << "01.01.2020" << false;
        QTest::newRow("> 01.01.2020 of empty") << 58 << 7 << "01.01.2020" << "" << false;
        QTest::newRow("> 01.01.2020 of text") << 58 << 7 << "01.01.2020" << "вчера" << false;
        // 31 February is no date, so an order comparison does not hold for it.
        QTest::newRow("> 01.01.2020 of 31.02.2020") << 58 << 7 << "01.01.2020" << "31.02.2020" << false;
        QTest::newRow("< 01.01.2020 of 31.12.2019") << 58 << 5 << "01.01.2020" << "31.12.2019" << true;
        QTest::newRow("<= 01.01.2020 of 01.01.2020") << 58 << 6 << "01.01.2020" << "01.01.2020" << true;
        QTest::newRow(">= 01.01.2020 of 31.12.2019") << 58 << 8 << "01.01.2020" << "31.12.2019" << false;
        QTest::newRow("= 15.03.2021 of 15.3.2021") << 58 << 0 << "15.03.2021" << "15.3.2021" << true;
        QTest::newRow("= 15.03.2021 of 15/03/2021") << 58 << 0 << "15.03.2021" << "15/03/2021" << true;
        QTest::newRow("= 15.03.2021 of 16.03.2021") << 58 << 0 << "15.03.2021" << "16.03.2021" << false;
        QTest::newRow("<> 15.03.2021 of 16.03.2021") << 58 << 1 << "15.03.2021" << "16.03.2021" << true;
        QTest::newRow("<> 15.03.2021 of empty") << 58 << 1 << "15.03.2021" << "" << false;
        // A value that is not a date compares as plain text even in the date column.
        QTest::newRow("date = text compares texts") << 58 << 0 << "скоро" << "скоро" << true;
        QTest::newRow("date = empty of empty") << 58 << 0 << "" << "" << true;
        // Text column 37: exact, case-sensitive, untrimmed.
        QTest::newRow("contains ООО") << 37 << 2 << "ООО" << "Общество ООО Ромашка" << true;
        QTest::newRow("contains ООО, other case") << 37 << 2 << "ООО" << "ооо Ромашка" << false;
        // "contains" with an empty value holds only for a non-empty cell, while "starts with"
        // holds for an empty one too.
        QTest::newRow("contains empty of empty") << 37 << 2 << "" << "" << false;
        QTest::newRow("contains empty of text") << 37 << 2 << "" << "x" << true;
        QTest::newRow("starts with empty of empty") << 37 << 3 << "" << "" << true;
        QTest::newRow("starts with Об") << 37 << 3 << "Об" << "Общество" << true;
        QTest::newRow("starts with longer") << 37 << 3 << "Общество с" << "Общество" << false;
        QTest::newRow("ends with ка") << 37 << 4 << "ка" << "Ромашка" << true;
        QTest::newRow("ends with ка, blank after") << 37 << 4 << "ка" << "Ромашка " << false;
        QTest::newRow("5 = blank 5") << 37 << 0 << "5" << " 5" << false;
        QTest::newRow("minus = minus") << 37 << 0 << "-" << "-" << true;
        QTest::newRow("text <> other") << 37 << 1 << "a" << "A" << true;
    }
    // One row, one condition, one operation: the mark in column 92 shows whether the condition
    // held, and the condition's own cell must stay unchanged.
    void conditionHolds() {
        QFETCH(int, col);
        QFETCH(int, code);
        QFETCH(QString, value);
        QFETCH(QString, cell);
        QFETCH(bool, holds);
        t.AddNewLines(1);
        t.SetCell(1, col, cell);
        fill({Cond(col, code, value)}, {Oper(kMarkCol, kMark)});
        QCOMPARE(t.GetCell(1, kMarkCol) == kMark, holds);
        QCOMPARE(t.GetCell(1, col), cell);
    }

    // Number conditions compare the decimal values exactly, for amounts of any size the columns
    // hold: cells lying from -0.002 to +0.002 around the condition's value, each condition
    // holding where the offset says it must ("равно" within 0.001, exactly 0.001 neither).
    void numberConditionsAreExact_data() {
        // Values are kept in ten-thousandths so that every decimal in the test is an exact
        // integer.
        QTest::addColumn<qint64>("value");  // in ten-thousandths
        const QString digits = QStringLiteral("123456789012345");
        // The whole parts are prefixes of the digit string: 0, 1, 12, and so on up to
        // 123456789012345, each taken with the fractions 0, 0,0005 and 0,1234.
        for (int n = 0; n <= 15; ++n) {
            const qint64 whole = n == 0 ? 0 : digits.left(n).toLongLong();
            for (const qint64 fraction : {qint64(0), qint64(5), qint64(1234)}) {
                const qint64 units = whole * 10000 + fraction;
                QTest::addRow("%d digits, %s", n, qPrintable(NumberText(units, QLatin1Char(',')))) << units;
                // Negative values are added only for 3, 8 and 13 whole digits, e.g. "-123,1234".
                if (n % 5 == 3) QTest::addRow("%d digits, %s", n, qPrintable(NumberText(-units, QLatin1Char(',')))) << -units;
            }
        }
    }
    void numberConditionsAreExact() {
        QFETCH(qint64, value);
        // Offsets in ten-thousandths, from -0.002 to +0.002, bracket the 0.001 edge of "=": ±9
        // lies inside it, ±10 on it and ±11 outside.
        const qint64 offsets[] = {-20, -11, -10, -9, -4, -1, 0, 1, 4, 9, 10, 11, 20};
        const int count = int(std::size(offsets));
        // One row per offset, the row holding the value shifted by that offset.
        t.AddNewLines(count);
        for (int r = 0; r < count; ++r)
            // The cells alternate the decimal separators; the locale writes a comma.
            t.SetCell(r + 1, 57, NumberText(value + offsets[r], r % 2 ? QLatin1Char('.') : QLatin1Char(',')));
        // The outcome each condition code must give for a row, taken from the row's offset: "="
        // holds strictly within ±10, "<>" strictly beyond it, so exactly ±10 holds neither.
        const struct {
            int code;
            bool (*holds)(qint64 offset);
        } conditions[] = {
            {0, [](qint64 d) { return d > -10 && d < 10; }}, {1, [](qint64 d) { return d < -10 || d > 10; }},
            {5, [](qint64 d) { return d < 0; }},             {6, [](qint64 d) { return d <= 0; }},
            {7, [](qint64 d) { return d > 0; }},             {8, [](qint64 d) { return d >= 0; }},
        };
        for (const auto& c : conditions) {
            // The condition's value always uses the comma, while the cells alternate between comma
            // and point.
            fill({Cond(57, c.code, NumberText(value, QLatin1Char(',')))}, {Oper(kMarkCol, kMark)});
            QString got, expected;
            for (int r = 0; r < count; ++r) {
                // A "+" for each marked row and a "." for each other row, so a failure prints a
                // pattern such as "...+++++..." per condition.
                got += t.GetCell(r + 1, kMarkCol) == kMark ? QLatin1Char('+') : QLatin1Char('.');
                expected += c.holds(offsets[r]) ? QLatin1Char('+') : QLatin1Char('.');
            }
            QVERIFY2(got == expected, qPrintable(QStringLiteral("condition %1: %2 instead of %3")
                                                     .arg(c.code).arg(got, expected)));
            // A run without conditions writes empty text into every row, so the next condition
            // starts from unmarked rows.
            fill({}, {Oper(kMarkCol, QString())});
        }
    }

    // A "less/greater" comparison with a value that reads as no number or date would hold for
    // every row; the run refuses it before any row or error changes.
    void unreadableOrderValueIsRefused_data() {
        // The ending is the expected tail of the error description, one for each kind of column.
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("ending");
        QTest::newRow("number, text") << 57 << 7 << "abc" << "указано нечисловое или пустое значение.";
        QTest::newRow("number, empty") << 57 << 5 << "" << "указано нечисловое или пустое значение.";
        QTest::newRow("date, empty") << 58 << 8 << "" << "указанное значение -- пустое или не является датой.";
        QTest::newRow("date, impossible") << 58 << 6 << "30.02.2021"
                                          << "указанное значение -- пустое или не является датой.";
        // In a text column an order comparison is refused whatever its value.
        QTest::newRow("text column") << 37 << 7 << "5" << "не применимо.";
    }
    void unreadableOrderValueIsRefused() {
        QFETCH(int, col);
        QFETCH(int, code);
        QFETCH(QString, value);
        QFETCH(QString, ending);
        // Two rows, one cell error and a cleared modified flag, so that any change made before the
        // refusal would show.
        t.AddNewLines(2);
        t.errStorage()->AddCellError(t.RowNumToRowID(1), 3, QStringLiteral("ошибка"));
        t.SetModified(false);
        try {
            // The first condition reads fine and would hold for these rows, so the refusal can
            // only come from the second one, and it must come before any row is written.
            fill({Cond(1, 0, QString()), Cond(col, code, value)}, {Oper(kMarkCol, kMark)});
            QFAIL("the run went on");
        } catch (const ProgramError& e) {
            // The description ends with the text for the kind of column and names the refusing
            // method.
            QVERIFY2(e.description().endsWith(ending), qPrintable(e.description()));
            QVERIFY(e.description().contains(QStringLiteral("GroupSearchAndReplace")));
        }
        QCOMPARE(t.GetCell(1, kMarkCol), QString());
        QCOMPARE(t.GetCell(2, kMarkCol), QString());
        QVERIFY(!t.Modified());
        // The existing error survives, while a run that goes through removes the errors (see
        // errorsGoAndOnlyMatchedRowsAreWritten).
        QCOMPARE(t.errStorage()->ErrorsCount(), 1);
    }

    void everyConditionMustHold() {
        t.AddNewLines(4);
        // Only row 1 both starts with "ООО" and holds more than 100 in column 57: row 2 fails the
        // number, row 3 the prefix, and row 4 has an empty number.
        const char* cells[][2] = {{"ООО Вега", "150"}, {"ООО Вега", "50"}, {"АО Вега", "150"}, {"ООО Вега", ""}};
        for (int r = 0; r < 4; ++r) {
            t.SetCell(r + 1, 37, QString::fromUtf8(cells[r][0]));
            t.SetCell(r + 1, 57, QString::fromUtf8(cells[r][1]));
        }
        // The condition on column 0 with the value "x" refuses nothing and blocks no match, since
        // row 1 is still written.
        fill({Cond(37, 3, QStringLiteral("ООО")), Cond(0, 7, QStringLiteral("x")), Cond(57, 7, QStringLiteral("100"))},
             {Oper(12, QStringLiteral("1")), Oper(0, QStringLiteral("ничего")), Oper(93, QStringLiteral("а")),
              Oper(93, QStringLiteral("б"))});
        QStringList got;
        // Each row gives "column 12/column 93", so the expected result is written out in full for
        // all four rows.
        for (int r = 1; r <= 4; ++r) got << t.GetCell(r, 12) + "/" + t.GetCell(r, 93);
        // The later of two operations on one column wins; column 0 is skipped.
        QCOMPARE(got.join(','), QStringLiteral("1/б,/,/,/"));
    }

    // Without conditions each row matches, and an empty operation text clears the old "старое".
    void withoutConditionsEveryRowIsFilledAlsoWithEmptyText() {
        t.AddNewLines(3);
        for (int r = 1; r <= 3; ++r) t.SetCell(r, 40, QStringLiteral("старое"));
        fill({}, {Oper(40, QString()), Oper(41, QStringLiteral("-"))});
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(t.GetCell(r, 40), QString());
            QCOMPARE(t.GetCell(r, 41), QStringLiteral("-"));
        }
        // The empty writes still mark the table as modified.
        QVERIFY(t.Modified());
    }

    // No row has "нет такого" in column 1, yet the cell error of row 2 and the row error of row 3
    // are both gone after the run; nothing is written, so the table stays unmodified.
    void errorsGoAndOnlyMatchedRowsAreWritten() {
        t.AddNewLines(3);
        t.errStorage()->AddCellError(t.RowNumToRowID(2), 5, QStringLiteral("ошибка"));
        t.errStorage()->AddRowError(t.RowNumToRowID(3), QStringLiteral("ошибка строки"));
        t.SetModified(false);
        fill({Cond(1, 0, QStringLiteral("нет такого"))}, {Oper(2, QStringLiteral("x"))});
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        QVERIFY(!t.errStorage()->HasAnyErrors());
        QVERIFY(!t.Modified());
    }

    // 300 rows give one start with its title, a change at rows 0, 128 and 256 reported as the
    // share of the row count, and one stop.
    void progressEvery128Rows() {
        t.AddNewLines(300);
        QSignalSpy start(&p, &DataProcessor::OnProgressStart);
        QSignalSpy change(&p, &DataProcessor::OnProgressChange);
        QSignalSpy stop(&p, &DataProcessor::OnProgressStop);
        fill({}, {Oper(5, QStringLiteral("x"))});
        QCOMPARE(start.size(), 1);
        QCOMPARE(start.first().first().toString(), QStringLiteral("Групповое заполнение колонок..."));
        QList<double> rates;
        for (const auto& args : change) rates << args.first().toDouble();
        QCOMPARE(rates, (QList<double>{0.0, 128.0 / 300, 256.0 / 300}));
        QCOMPARE(stop.size(), 1);
        // The last row is written too, past the last progress report.
        QCOMPARE(t.GetCell(300, 5), QStringLiteral("x"));
    }
};

VELMORA_TEST_MAIN(TestColumnFill)
#include "tst_column_fill.moc"
