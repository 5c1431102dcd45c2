// Rounding amounts: how one cell is read and written, and the rounding of the chosen fields of
// every row.
#include "data/document/raw_table.h"
#include "processing/amount_rounding.h"
#include "processing/data_processor.h"
#include "shared/common_helper.h"
#include "shared/conversions.h"
#include "shared/settings_keys.h"
#include "test_sandbox.h"


namespace {

// Writes the product setting named "RoundSum" followed by aCode as a 32-bit integer. For example,
// SetRoundSum("130", 1) stores 1 under "RoundSum130". The tests below expect RoundSumAll to round
// a field only when its setting is exactly 1.
void SetRoundSum(const char* aCode, int aValue) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), QStringLiteral("RoundSum") + QLatin1String(aCode),
                                               Value(int32_t(aValue)));
}

}  // namespace

// Each slot drives RoundSum on one cell, or RoundSumAll over every row. It then checks the text
// left in the cells and the document's modified flag.
class TestRoundSum : public QObject {
    Q_OBJECT
    RawTable t;
    DataProcessor p;

    // The six amount columns of row 1 hold aCell; the document starts unmodified.
    void oneRow(const QString& aCell) {
        t.Initialize();
        t.AddNewLines(1);
        // Every column listed in amountRounding::kFields gets the same text. This lets a test
        // check both the column it passes to RoundSum and a neighbour that must stay untouched.
        for (const auto& f : amountRounding::kFields) t.SetCell(1, f.Column, aCell);
        // Clearing the flag after filling means the later Modified check reflects only what the
        // rounding did.
        t.SetModified(false);
    }

private slots:
    // Runs before every slot. User settings are cleared so that a RoundSum choice written by one
    // slot does not leak into the next. The table is reset and handed to the processor.
    void init() {
        testsupport::ClearUserSettings();
        t.Initialize();
        p.Table = &t;
    }

    void oneCell_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("modified");
        // Halves go up toward larger values, not away from zero. So 1234,5 becomes 1235, but -0,5
        // becomes 0 and -1,5 becomes -1, while -2,51 passes the half and becomes -3.
        QTest::newRow("half up") << "1234,5" << "1235" << true;
        QTest::newRow("below half") << "1234,49" << "1234" << true;
        QTest::newRow("minus half") << "-0,5" << "0" << true;
        QTest::newRow("minus one and a half") << "-1,5" << "-1" << true;
        QTest::newRow("past minus half") << "-2,51" << "-3" << true;
        QTest::newRow("minus just below half") << "-2,49" << "-2" << true;
        // A text read as a number sets the modified flag even when its whole value does not
        // change, as here where only the surrounding blanks go.
        QTest::newRow("whole with blanks") << " 100 " << "100" << true;
        QTest::newRow("zero decimals") << "1200,00" << "1200" << true;
        QTest::newRow("small fraction") << "0,0001" << "0" << true;
        QTest::newRow("nine carries") << "999,5" << "1000" << true;
        QTest::newRow("exponent") << "1,25e2" << "125" << true;
        // A no-break space and an ordinary blank are both accepted as group separators, and both
        // are dropped from the result.
        QTest::newRow("group separator") << QStringLiteral("1\u00A0234,5") << "1235" << true;
        QTest::newRow("blank between groups") << "1 234,5" << "1235" << true;
        QTest::newRow("plus sign") << "+7,5" << "8" << true;
        // Eighteen digits are more than a double holds exactly, so this row and the next show that
        // the result is built from the decimal digits, not from a double.
        QTest::newRow("18 digits stay") << "123456789012345678" << "123456789012345678" << true;
        QTest::newRow("carry over 17 nines") << "99999999999999999,5" << "100000000000000000" << true;
        // As a double this text would read as exactly 1234,5 and round up to 1235. The expected
        // 1234 shows that every fraction digit is weighed.
        QTest::newRow("digits past a double") << "1234,49999999999999999" << "1234" << true;
        // Texts with no number in them are left unchanged and do not set the modified flag.
        QTest::newRow("minus") << "-" << "-" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("text") << "abc" << "abc" << false;
        QTest::newRow("roubles") << "12 руб." << "12 руб." << false;
        // A point is accepted as the decimal separator just like a comma, with the same half-up
        // rule, so -2.5 becomes -2.
        QTest::newRow("decimal point") << "1234.5" << "1235" << true;
        QTest::newRow("point, below half") << "2.4" << "2" << true;
        QTest::newRow("point, minus half") << "-2.5" << "-2" << true;
        QTest::newRow("point, blanks and groups") << " 1 000.5 " << "1001" << true;
        QTest::newRow("point, exponent") << "1.25e2" << "125" << true;
        QTest::newRow("point, 18 digits stay") << "123456789012345678.49" << "123456789012345678" << true;
        QTest::newRow("point, past a double") << "99999999999999999.5" << "100000000000000000" << true;
        // The fraction runs to 391 digits after the point, 408 characters in all. The leading 4
        // decides the rounding, so the long tail of nines does not carry into the whole part.
        QTest::newRow("point, 400 characters and more")
            << QStringLiteral("1000000000000000.4") + QString(390, QLatin1Char('9')) << "1000000000000000" << true;
        // When a point and a comma appear together, or a point is repeated, the text is not read
        // as a number at all and stays as written.
        QTest::newRow("groups by points and a comma") << "1.000,5" << "1.000,5" << false;
        QTest::newRow("groups by commas and a point") << "1,000.5" << "1,000.5" << false;
        QTest::newRow("two points") << "1.2.3" << "1.2.3" << false;
        QTest::newRow("point and comma") << "1.5,5" << "1.5,5" << false;
    }
    void oneCell() {
        QFETCH(QString, cell);
        QFETCH(QString, after);
        QFETCH(bool, modified);
        oneRow(cell);
        // Rounds column 33 of row 1 only; the checks after it read that same column.
        p.RoundSum(33, 1);
        QCOMPARE(t.GetCell(1, 33), after);
        QCOMPARE(t.Modified(), modified);
        // Column 32 also held the original text from oneRow, so an unchanged value there shows
        // that no neighbour was rounded.
        QCOMPARE(t.GetCell(1, 32), cell);  // only the cell asked for
    }

    // A text is rounded exactly when the checks read it as a number (with either decimal separator).
    void roundsWhatTheChecksRead() {
        // The list mixes accepted forms with near misses: signs, leading or trailing separators,
        // exponents, blanks and tabs, non-ASCII digits and minus sign, hexadecimal, infinity and
        // NaN, and runs of 300 and 400 digits.
        const QStringList texts{"0", "007", "-0", "0,5", "00,50", ",5", "5,", "-,5", "+5", "--5", "5-", "1e5",
                                "1E-2", "1e", "e5", "1,5,5", "1 2", "1\u00A0234", "12 345 678,9", "١٢", "0x10",
                                "inf", "nan", "1e400", QString(400, QLatin1Char('9')), QString(300, QLatin1Char('9')),
                                "5 ", " 5", "5\t", "−5", "0.5", ".5", "5.", "-.5", "1.5.5", "1.5e3", "1.5e400",
                                "1 234.5", "1\u00A0234.5", "1.000,5", "1,000.5", "1.000", "1,000", "−7.5", "+.5e1",
                                "1..5", "1,,5", "1.,5", "1e.5"};
        for (const QString& text : texts) {
            bool number = false;
            // Only the number flag of TryToDoubleAnySeparator is used; the value it returns is
            // discarded.
            mErrorHandling::TryToDoubleAnySeparator(Value(text), 0, number);
            QString rounded;
            // RoundedText must report success for exactly the texts the parser accepts, and the
            // text is printed when the two disagree.
            QVERIFY2(amountRounding::RoundedText(text, rounded) == number, qPrintable(text));
        }
    }

    // One reading for the check and the rounding: a text the check's number parser reads is rounded
    // (the single cell and every row alike), one it finds no number in stays as it is.
    void roundsExactlyWhatTheCheckReads_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rounded");  // the text itself: no number
        const auto zeros = [](int n) { return QString(n, QLatin1Char('0')); };
        // With 330 zeros after the comma and then a 5, this is 5e-331. That is below the smallest
        // positive double of about 4.9e-324, so the check finds no number and the text stays.
        const QString belowDouble = QStringLiteral("0,") + zeros(330) + QStringLiteral("5");
        QTest::newRow("below the smallest double") << belowDouble << belowDouble;
        QTest::newRow("below the smallest double, exponent") << "5e-331" << "5e-331";
        QTest::newRow("below the smallest double, point")
            << QString(belowDouble).replace(QLatin1Char(','), QLatin1Char('.'))
            << QString(belowDouble).replace(QLatin1Char(','), QLatin1Char('.'));
        QTest::newRow("below the smallest double, negative") << QLatin1Char('-') + belowDouble
                                                             << QLatin1Char('-') + belowDouble;
        // With 322 zeros the value is 5e-323, which a double can still hold, so the text is a
        // number and rounds to 0.
        QTest::newRow("a smallest double") << QStringLiteral("0,") + zeros(322) + QStringLiteral("5") << "0";
        QTest::newRow("300 fraction digits") << QStringLiteral("0,") + zeros(299) + QStringLiteral("1") << "0";
        // Both 300 and 301 fraction digits read as a number and round to 0.
        QTest::newRow("301 fraction digits") << QStringLiteral("0,") + zeros(300) + QStringLiteral("1") << "0";
        // Three hundred nines stay below the largest double, so they read as a number and keep
        // every digit when the fraction ,4 is dropped.
        QTest::newRow("300 whole digits") << QString(300, QLatin1Char('9')) + ",4" << QString(300, QLatin1Char('9'));
        // 1e400 overflows a double, so the check finds no number and the text stays.
        QTest::newRow("infinite") << "1e400" << "1e400";
        QTest::newRow("comma") << "1000,5" << "1001";
        QTest::newRow("point") << "1000.5" << "1001";
        QTest::newRow("negative half, point") << "-2.5" << "-2";
        QTest::newRow("groups and a comma") << "1 234,49" << "1234";
        QTest::newRow("points and a comma") << "1.000,5" << "1.000,5";
        QTest::newRow("roubles") << "7,5 руб." << "7,5 руб.";
        QTest::newRow("letters") << "abc" << "abc";
    }
    void roundsExactlyWhatTheCheckReads() {
        QFETCH(QString, text);
        QFETCH(QString, rounded);
        oneRow(text);
        // ParseNumberCell reads the processor's current cell, so row 1 and column 57 are set
        // first.
        p.fCurrRow = 1;
        p.fCurrCol = 57;
        bool isNumber = false;
        QString error;
        double value = 0;
        p.ParseNumberCell(isNumber, error, false, 0, value);
        // A case rounds to a different text exactly when the parser called it a number, so the
        // data column also serves as the expected parse result.
        QCOMPARE(isNumber, rounded != text);
        p.RoundSum(57, 1);
        QCOMPARE(t.GetCell(1, 57), rounded);
        // With the setting for code 300 at 1, RoundSumAll is expected to round column 32. oneRow
        // filled that column with the same text, so the whole-table path is held to the same
        // reading.
        SetRoundSum("300", 1);
        p.RoundSumAll();
        QCOMPARE(t.GetCell(1, 32), rounded);
    }

    void allRowsOnlyTheChosenFields() {
        t.AddNewLines(3);
        for (int r = 1; r <= 3; ++r)
            for (const auto& f : amountRounding::kFields) t.SetCell(r, f.Column, QStringLiteral("%1,5").arg(r));
        // A text with no number in one chosen cell must stay as it is, without stopping the other
        // rows.
        t.SetCell(2, 56, QStringLiteral("нет"));
        t.SetModified(false);

        p.RoundSumAll();  // nothing chosen: the settings default to 0
        QCOMPARE(t.GetCell(1, 56), QStringLiteral("1,5"));
        QVERIFY(!t.Modified());

        SetRoundSum("130", 1);
        SetRoundSum("300", 2);  // only exactly 1 chooses a field
        p.RoundSumAll();
        for (int r = 1; r <= 3; ++r)
            for (const auto& f : amountRounding::kFields) {
                // Only column 56 changes: row r goes from r,5 to r+1, except row 2, whose text
                // stays.
                const QString expected = f.Column != 56 ? QStringLiteral("%1,5").arg(r)
                                         : r == 2       ? QStringLiteral("нет")
                                                        : QString::number(r + 1);
                QCOMPARE(t.GetCell(r, f.Column), expected);
            }
        QVERIFY(t.Modified());
    }

    // Every row leaves the modified flag as the single cell does: set whenever a chosen cell held a
    // number, whole amounts included, and left alone when none did.
    void allRowsModifiedWhenAnAmountHeldANumber_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("modified");
        // Whole amounts are rewritten to themselves, yet they still set the flag.
        QTest::newRow("whole amounts") << QStringList{"100", "-7"} << QStringList{"100", "-7"} << true;
        QTest::newRow("whole beside no number") << QStringList{"abc", "0"} << QStringList{"abc", "0"} << true;
        // Blanks around a number are trimmed, so " -7 " is written back as -7.
        QTest::newRow("blanks around a whole one") << QStringList{" -7 ", "5"} << QStringList{"-7", "5"} << true;
        QTest::newRow("a fraction") << QStringList{"100", "2,5"} << QStringList{"100", "3"} << true;
        QTest::newRow("no number") << QStringList{"abc", "-", ""} << QStringList{"abc", "-", ""} << false;
    }
    void allRowsModifiedWhenAnAmountHeldANumber() {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, after);
        QFETCH(bool, modified);
        t.AddNewLines(int(cells.size()));
        for (int r = 1; r <= cells.size(); ++r) {
            t.SetCell(r, 57, cells[r - 1]);
            t.SetCell(r, 56, QStringLiteral("1,5"));  // not chosen
        }
        t.SetModified(false);
        // The setting for code 140 chooses column 57 only, so column 56 keeps its fraction.
        SetRoundSum("140", 1);
        p.RoundSumAll();
        for (int r = 1; r <= cells.size(); ++r) {
            QCOMPARE(t.GetCell(r, 57), after[r - 1]);
            QCOMPARE(t.GetCell(r, 56), QStringLiteral("1,5"));
        }
        QCOMPARE(t.Modified(), modified);
    }

    // Every row reads its amounts as the single cell does: either decimal separator, nothing else.
    void allRowsReadEitherSeparator() {
        // Mixed or repeated separators stay as written. A single point or comma rounds half up, so
        // -2.5 gives -2.
        const QStringList cells{"1000.5", "7,5", "2.4", "1.000,5", "1,000.5", "1.2.3", "-2.5"};
        const QStringList rounded{"1001", "8", "2", "1.000,5", "1,000.5", "1.2.3", "-2"};
        t.AddNewLines(int(cells.size()));
        for (int r = 1; r <= cells.size(); ++r) t.SetCell(r, 32, cells[r - 1]);
        SetRoundSum("300", 1);
        p.RoundSumAll();
        for (int r = 1; r <= cells.size(); ++r) QCOMPARE(t.GetCell(r, 32), rounded[r - 1]);
    }

    void allRowsOfALargeTable() {
        // Enough changed rows that some are written while later rows are still being read.
        constexpr int kRows = 10000;
        t.AddNewLines(kRows);
        // BeginBatch returns a level that EndBatch takes back, grouping the 20000 writes of the
        // setup.
        const int level = t.BeginBatch();
        for (int r = 1; r <= kRows; ++r) {
            t.SetCell(r, 56, QStringLiteral("%1,4").arg(r));
            // Odd rows get a fraction in column 57 and even rows a whole number, so only half of
            // that column changes.
            t.SetCell(r, 57, r % 2 ? QStringLiteral("%1,6").arg(r) : QString::number(r));
        }
        t.EndBatch(level);
        SetRoundSum("130", 1);
        SetRoundSum("140", 1);
        p.RoundSumAll();
        for (int r = 1; r <= kRows; ++r) {
            QCOMPARE(t.GetCell(r, 56), QString::number(r));
            // Column 56 holds r,4 and drops to r. In column 57, odd rows hold r,6 and round to
            // r+1, while even rows hold a whole r and keep it.
            QCOMPARE(t.GetCell(r, 57), QString::number(r % 2 ? r + 1 : r));
        }
    }
};

VELMORA_TEST_MAIN(TestRoundSum)
#include "tst_round_sum.moc"
