// Running sums give what ExactDecimal gives for the same numbers: within 64 bits of units, across
// their edge (scales aligned past it, sums past it) and for numbers read in the exact form only.
#include "processing/exact_decimal.h"
#include "processing/running_sum.h"
#include "test_sandbox.h"

// Each case feeds the same texts to ExactDecimal and to RunningSum and compares the texts they
// print, both for each number alone and for the total.
class TestRunningSum : public QObject {
    Q_OBJECT

private slots:
    void addsAsExactDecimal_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("whole") << QStringList{"1", "2", "-10"};
        QTest::newRow("fractions, either separator") << QStringList{"0,5", "1.25", "-0.75"};
        QTest::newRow("to zero") << QStringList{"-5,5", "5.50"};
        QTest::newRow("eighteen digits") << QStringList{"999999999999999999", "1"};
        QTest::newRow("eighteen digits, seventeen of them a fraction, and a whole")
            << QStringList{"0,00000000000000001", "9"};
        // 0,00000000000000001 has seventeen fraction digits, so 100 at that scale is 10 to the
        // 19th units. That is past the largest signed 64-bit value of about 9.22e18.
        QTest::newRow("scales aligned past 64 bits") << QStringList{"0,00000000000000001", "100"};
        // Ten times 999999999999999999 is about 1e19, which is again past that limit.
        QTest::newRow("sum past 64 bits")
            << QStringList{"999999999999999999", "999999999999999999", "999999999999999999",
                           "999999999999999999", "999999999999999999", "999999999999999999",
                           "999999999999999999", "999999999999999999", "999999999999999999",
                           "999999999999999999"};
        // The negative total passes the 64-bit range before the final 1 is added.
        QTest::newRow("negative sum past 64 bits")
            << QStringList{"-999999999999999999", "-999999999999999999", "-999999999999999999",
                           "-999999999999999999", "-999999999999999999", "-999999999999999999",
                           "-999999999999999999", "-999999999999999999", "-999999999999999999",
                           "-999999999999999999", "1"};
        // 9223372036854775807 is the largest signed 64-bit value, so adding 1 leaves the range.
        QTest::newRow("nineteen digits") << QStringList{"9223372036854775807", "1"};
        // The first number has twenty whole digits, and the later terms bring the total back to
        // 1,5, within 64 bits.
        QTest::newRow("back within 64 bits") << QStringList{"12345678901234567890,5", "-12345678901234567890", "1"};
        // ReadPlain refuses these forms, as the next test shows, so they reach RunningSum only
        // through Set.
        QTest::newRow("exact forms only") << QStringList{"1,5e3", "1 000", "-,5"};
    }
    void addsAsExactDecimal() {
        QFETCH(QStringList, numbers);
        RunningSum sum;
        ExactDecimal expected;
        for (const QString& text : numbers) {
            const std::string utf8 = text.toStdString();
            ExactDecimal n;
            // Every case must be readable by ExactDecimal, since ExactDecimal is the reference.
            QVERIFY(ExactDecimal::Read(utf8, n));
            expected.Add(n);
            RunningSum one;
            // ReadPlain is tried first. When it refuses the text, the value already read by
            // ExactDecimal is set instead, so both ways of filling a RunningSum are covered.
            if (!one.ReadPlain(utf8)) one.Set(n);
            QCOMPARE(one.ToText(), n.ToText());
            sum.Add(one);
        }
        QCOMPARE(sum.ToText(), expected.ToText());
    }

    void readsPlainFormsOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plain");
        QTest::newRow("whole") << "-007" << true;
        QTest::newRow("fraction") << "12,50" << true;
        QTest::newRow("no digit before the separator") << ",5" << false;
        QTest::newRow("no digit after it") << "5." << false;
        QTest::newRow("two separators") << "1,2,3" << false;
        QTest::newRow("blank") << "1 000" << false;
        QTest::newRow("exponent") << "1e3" << false;
        // Nineteen digits are refused even though this value fits in 64 bits.
        QTest::newRow("nineteen digits") << "1000000000000000000" << false;
        QTest::newRow("sign alone") << "-" << false;
        QTest::newRow("empty") << "" << false;
    }
    void readsPlainFormsOnly() {
        QFETCH(QString, text);
        QFETCH(bool, plain);
        RunningSum sum;
        QCOMPARE(sum.ReadPlain(text.toStdString()), plain);
        // For a plain text, the RunningSum must print the same text as ExactDecimal.
        if (plain) {
            ExactDecimal n;
            QVERIFY(ExactDecimal::Read(text.toStdString(), n));
            QCOMPARE(sum.ToText(), n.ToText());
        }
    }
};

VELMORA_TEST_MAIN(TestRunningSum)
#include "tst_running_sum.moc"
