// The one exact decimal: sums with carries, signs and fractions of other lengths, products, the
// rounding to whole numbers and the regional reading.
#include "processing/exact_decimal.h"
#include "test_sandbox.h"

namespace {

// Parses test text with Read, which accepts the comma separator used in the rows. qFatal ends the
// whole run on a bad literal, so a typo in a data row never compares against a default-constructed
// value.
ExactDecimal Number(const char* aText) {
    ExactDecimal n;
    if (!ExactDecimal::Read(aText, n)) qFatal("not a number: %s", aText);
    return n;
}

// ToText prints a comma, no trailing fraction zeros, and "0" for zero: "0,25" plus "0,75" prints
// "1".
QString Text(const ExactDecimal& aNumber) { return QString::fromStdString(aNumber.ToText()); }

}  // namespace

class TestExactDecimal : public QObject {
    Q_OBJECT

private slots:
    // The carry row grows 18 nines plus 1 into 19 digits. 12345678901234567890 is past the range
    // of a signed 64-bit integer, and adding zero must still keep it exactly. Fractions of
    // different lengths are aligned first: "0,05" plus "1,955" gives "2,005".
    void sums_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("sum");
        QTest::newRow("carry through every digit") << "999999999999999999" << "1" << "1000000000000000000";
        QTest::newRow("shorter left") << "1" << "999999999999999999" << "1000000000000000000";
        QTest::newRow("fractions of other lengths") << "0,05" << "1,955" << "2,005";
        QTest::newRow("fraction and whole") << "12" << "0,5" << "12,5";
        QTest::newRow("fractions to a whole") << "0,25" << "0,75" << "1";
        QTest::newRow("two negatives") << "-1,5" << "-99,5" << "-101";
        QTest::newRow("opposite signs") << "-1,5" << "100" << "98,5";
        QTest::newRow("to zero") << "-7,25" << "7,25" << "0";
        QTest::newRow("zero left") << "0" << "-3" << "-3";
        QTest::newRow("zero right") << "12345678901234567890" << "0" << "12345678901234567890";
    }
    // Also compares with ==, so equality must agree with the printed form, not just the text.
    void sums() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, sum);
        ExactDecimal n = Number(left.toUtf8().constData());
        n.Add(Number(right.toUtf8().constData()));
        QCOMPARE(Text(n), sum);
        QVERIFY(n == Number(sum.toUtf8().constData()));
    }

    // Halves round toward plus infinity: 2,5 gives 3 but -2,5 gives -2, and -2,51, past the half,
    // gives -3. 123456789012345678 times 3 stays exact at 18 digits, more than a double carries.
    // Rounding 99999999999999999,5 carries into 100000000000000000. Zero times -7 prints "0", not
    // "-0".
    void productsRounded_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("rounded");
        QTest::newRow("a half goes up") << "0,5" << "5" << "2,5" << "3";
        QTest::newRow("a negative half goes up too") << "-0,5" << "5" << "-2,5" << "-2";
        QTest::newRow("past a negative half") << "-2,51" << "1" << "-2,51" << "-3";
        QTest::newRow("below a tenth") << "0,01" << "4,9" << "0,049" << "0";
        QTest::newRow("digits past a double") << "123456789012345678" << "3" << "370370367037037034"
                                              << "370370367037037034";
        QTest::newRow("carry over nines") << "99999999999999999,5" << "1" << "99999999999999999,5"
                                          << "100000000000000000";
        QTest::newRow("zero") << "0" << "-7" << "0" << "0";
    }
    void productsRounded() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, product);
        QFETCH(QString, rounded);
        const ExactDecimal p = ExactDecimal::Product(Number(left.toUtf8().constData()), Number(right.toUtf8().constData()));
        QCOMPARE(Text(p), product);
        QCOMPARE(Text(p.RoundedHalfUp()), rounded);
    }

    // The regional reading takes what the locale reads as a number, with all its digits.
    void regionalReading_data() {
        // Accepted: a comma separator, blanks around, no-break space and space as group
        // separators, the U+2212 minus, a plus sign, and exponents ("25e-3" gives "0,025").
        // Refused: a point separator, a sign alone, overflow to infinity, and values below the
        // smallest double. A representable value with 300 fraction digits comes back exactly.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");  // empty: no number
        QTest::newRow("plain") << "-1234,5" << "-1234,5";
        QTest::newRow("blanks around") << " 100 " << "100";
        QTest::newRow("group separators") << QStringLiteral("1\u00a0234 567,25") << "1234567,25";
        QTest::newRow("typographic minus") << QStringLiteral("\u221212345678901234567") << "-12345678901234567";
        QTest::newRow("plus and exponent") << "+1,25e2" << "125";
        QTest::newRow("negative exponent") << "25e-3" << "0,025";
        QTest::newRow("decimal point") << "1234.5" << "";
        QTest::newRow("sign alone") << "-" << "";
        QTest::newRow("infinite") << "1e400" << "";
        QTest::newRow("below the smallest double") << QStringLiteral("0,") + QString(330, QLatin1Char('0')) + "5" << "";
        QTest::newRow("300 fraction digits") << QStringLiteral("0,") + QString(299, QLatin1Char('0')) + "1"
                                             << QStringLiteral("0,") + QString(299, QLatin1Char('0')) + "1";
    }
    // The result flag must match whether a number is expected. The value is checked only when
    // reading succeeds.
    void regionalReading() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        ExactDecimal n;
        QCOMPARE(ExactDecimal::ReadRegional(text, n), !number.isEmpty());
        if (!number.isEmpty()) QCOMPARE(Text(n), number);
    }

    // Either separator, as the checks read a number: the other one only when the regional reading
    // finds no number, and never a mix of both.
    void anySeparatorReading_data() {
        // A point works as the separator with blank and no-break-space groups, and every digit is
        // kept, even past 400 characters. "1.000" reads points as groups and gives 1. Mixing
        // points and a comma, two points, letters, overflow, and values below the smallest double
        // are refused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");  // empty: no number
        QTest::newRow("comma") << "-1234,5" << "-1234,5";
        QTest::newRow("point") << "-1234.5" << "-1234,5";
        QTest::newRow("point, groups and blanks") << QStringLiteral(" 1\u00a0234 567.25 ") << "1234567,25";
        QTest::newRow("point, every digit") << "12345678901234567.123456789" << "12345678901234567,123456789";
        QTest::newRow("point, exponent") << "1.25e2" << "125";
        QTest::newRow("point, 400 characters and more")
            << QStringLiteral("1000000000000000.4") + QString(390, QLatin1Char('9'))
            << QStringLiteral("1000000000000000,4") + QString(390, QLatin1Char('9'));
        QTest::newRow("point, typographic minus") << QStringLiteral("\u22127.5") << "-7,5";
        QTest::newRow("points as groups") << "1.000" << "1";
        QTest::newRow("points and a comma") << "1.000,5" << "";
        QTest::newRow("commas and a point") << "1,000.5" << "";
        QTest::newRow("two points") << "1.2.3" << "";
        QTest::newRow("infinite") << "1.5e400" << "";
        QTest::newRow("letters") << "7.5 руб." << "";
        QTest::newRow("point, below the smallest double") << QStringLiteral("0.") + QString(330, QLatin1Char('0')) + "5"
                                                         << "";
    }
    // The same check as regionalReading, through ReadAnySeparator.
    void anySeparatorReading() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        ExactDecimal n;
        QCOMPARE(ExactDecimal::ReadAnySeparator(text, n), !number.isEmpty());
        if (!number.isEmpty()) QCOMPARE(Text(n), number);
    }
};

VELMORA_TEST_MAIN(TestExactDecimal)
#include "tst_exact_decimal.moc"
