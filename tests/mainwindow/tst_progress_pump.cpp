// The progress display's clock: pending messages run at most once per second, also when the
// 32-bit tick count wraps.
#include "mainwindow/grid/progress_pump.h"
#include "test_sandbox.h"

class TestProgressPump : public QObject {
    Q_OBJECT

    // Reports every aStep ms for aLength ms from aStart; the ticks (relative to the start) that pumped.
    static QList<qint64> Run(uint32_t aStart, int aStep, int aLength) {
        uint32_t now = aStart;
        // The clock is a lambda reading now by reference, so the loop moves the pump's time
        // without a real clock.
        ProgressPump pump([&now] { return now; });
        pump.Start();
        QList<qint64> pumped;
        for (int t = aStep; t <= aLength; t += aStep) {
            // Unsigned addition wraps modulo 2^32, so a start near the top of the range passes
            // through zero.
            now = aStart + uint32_t(t);
            if (pump.Due()) pumped << t;
        }
        return pumped;
    }

private slots:
    void pumpsAtMostOncePerSecond_data() {
        QTest::addColumn<uint>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<qint64>>("pumped");
        // At 100 ms steps the first pump is at 1100, not 1000: more than 1000 ms must have passed.
        // The second pump at 2200 shows the interval restarts at each pump, not at the start.
        QTest::newRow("every 100 ms for 3 s") << 5000u << 100 << 3000 << QList<qint64>{1100, 2200};
        QTest::newRow("exactly 1000 ms is not enough") << 0u << 1000 << 3000 << QList<qint64>{2000};
        QTest::newRow("slow reports pump each time") << 0u << 1500 << 4500 << QList<qint64>{1500, 3000, 4500};
        // The start is 1024 ticks below the wrap, yet the pumps match the unwrapped run.
        QTest::newRow("across the wrap") << 0xFFFFFC00u << 100 << 3000 << QList<qint64>{1100, 2200};
        // This start crosses the point where the tick count's sign bit flips.
        QTest::newRow("across 2^31") << 0x7FFFFF00u << 100 << 3000 << QList<qint64>{1100, 2200};
    }
    void pumpsAtMostOncePerSecond() {
        QFETCH(uint, start);
        QFETCH(int, step);
        QFETCH(int, length);
        QFETCH(QList<qint64>, pumped);
        QCOMPARE(Run(start, step, length), pumped);
    }

    void percentRoundsHalvesToEven_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << 0.5 << 50;
        // 0,125 gives 12,5, which goes to the even 12 where rounding half up would give 13.
        QTest::newRow("0.125") << 0.125 << 12;
        QTest::newRow("0.135") << 0.135 << 14;
        QTest::newRow("one") << 1.0 << 100;
        QTest::newRow("zero") << 0.0 << 0;
    }
    void percentRoundsHalvesToEven() {
        QFETCH(double, rate);
        QFETCH(int, percent);
        QCOMPARE(ProgressPump::Percent(rate), percent);
    }
};

VELMORA_TEST_MAIN(TestProgressPump)
#include "tst_progress_pump.moc"
