/*
 * Checks a growable string buffer. Capacity starts at 0; the first append reserves 1024 characters
 * and doubles the reserve until the content fits. Add appends text as given, and AddLine appends
 * it followed by CRLF. TrimLength and Delete shorten the content but keep the reserve, so later
 * appends land right after what is left. Clear empties the buffer and gives the reserve back.
 */
#include "export/string_accumulator.h"
#include "test_sandbox.h"

class TestStringAccumulator : public QObject {
    Q_OBJECT
private slots:
    void reserveGrowsByDoublingFrom1024_data() {
        QTest::addColumn<int>("firstAdd");
        QTest::addColumn<int>("capacity");
        // 1 and 1024 both fit in 1024; 1500 needs one doubling to 2048; 5000 goes 1024, 2048,
        // 4096, 8192.
        QTest::newRow("one char") << 1 << 1024;
        QTest::newRow("exactly 1024") << 1024 << 1024;
        QTest::newRow("1500") << 1500 << 2048;
        QTest::newRow("5000") << 5000 << 8192;
    }
    void reserveGrowsByDoublingFrom1024() {
        QFETCH(int, firstAdd);
        StringAccumulator a;
        QCOMPARE(a.Capacity(), 0);
        a.Add(QString(firstAdd, QLatin1Char('x')));
        QTEST(a.Capacity(), "capacity");
        QCOMPARE(a.Length(), firstAdd);
    }

    void appendsKeepContentAcrossGrowth() {
        StringAccumulator a;
        QString expected;
        // Each piece is a number followed by "ж;". The numbers 0–699 have 10·1 + 90·2 + 600·3 =
        // 1990 digits; adding 2·700 = 1400 gives 3390.
        for (int i = 0; i < 700; ++i) {
            const QString piece = QString::number(i) + QStringLiteral("ж;");
            a.Add(piece);
            expected += piece;
        }
        a.AddLine(u"end");
        // Adding the 5 characters of "end\r\n" gives 3395, and the reserve has doubled 1024 → 2048
        // → 4096 to hold it.
        expected += QStringLiteral("end\r\n");
        QCOMPARE(a.CurrentString(), expected);
        QCOMPARE(expected.size(), 3395);
        QCOMPARE(a.Capacity(), 4096);
        // Appending an empty string leaves the length unchanged.
        a.Add(QString());
        QCOMPARE(a.Length(), expected.size());
    }

    void trimKeepsTheReserve_data() {
        QTest::addColumn<int>("newLength");
        QTest::addColumn<QString>("expected");
        // A negative length, or one at or past the current length, leaves the text as it is. A
        // shorter length cuts the text, and 0 empties it.
        QTest::newRow("negative") << -1 << QStringLiteral("abcdef");
        QTest::newRow("equal to length") << 6 << QStringLiteral("abcdef");
        QTest::newRow("longer") << 9 << QStringLiteral("abcdef");
        QTest::newRow("shorter") << 2 << QStringLiteral("ab");
        QTest::newRow("zero") << 0 << QString();
    }
    void trimKeepsTheReserve() {
        QFETCH(int, newLength);
        StringAccumulator a;
        a.Add(u"abcdef");
        a.TrimLength(newLength);
        QTEST(a.CurrentString(), "expected");
        QCOMPARE(a.Capacity(), 1024);
        a.Add(u"Z");  // written right after what is left
        QCOMPARE(a.CurrentString().back(), QLatin1Char('Z'));
    }

    void deleteRanges_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // Start is 1-based: start 3, count 2 removes "cd" from "abcdef". A count running past the
        // end stops at the end, while start 0, a start past the length, or count 0 deletes
        // nothing.
        QTest::newRow("middle") << 3 << 2 << QStringLiteral("abef");
        QTest::newRow("past the end") << 5 << 9 << QStringLiteral("abcd");
        QTest::newRow("up to the end") << 5 << 2 << QStringLiteral("abcd");
        QTest::newRow("start after the end") << 7 << 1 << QStringLiteral("abcdef");
        QTest::newRow("start zero") << 0 << 1 << QStringLiteral("abcdef");
        QTest::newRow("count zero") << 2 << 0 << QStringLiteral("abcdef");
        QTest::newRow("first char") << 1 << 1 << QStringLiteral("bcdef");
    }
    void deleteRanges() {
        QFETCH(int, start);
        QFETCH(int, count);
        StringAccumulator a;
        a.Add(u"abcdef");
        a.Delete(start, count);
        QTEST(a.CurrentString(), "expected");
    }

    void clearReleasesTheReserve() {
        StringAccumulator a;
        a.Add(u"abc");
        a.Clear();
        QCOMPARE(a.Length(), 0);
        // Clear drops the reserve as well, unlike TrimLength.
        QCOMPARE(a.Capacity(), 0);
        a.Delete(1, 1);  // nothing to delete
        QCOMPARE(a.CurrentString(), QString());
    }
};

VELMORA_TEST_MAIN(TestStringAccumulator)
#include "tst_string_accumulator.moc"
