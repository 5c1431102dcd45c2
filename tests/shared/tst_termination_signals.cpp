// SIGTERM and SIGHUP arrive as a Qt signal on the main thread; the process goes on.
#include "shared/termination_signals.h"
#include "test_sandbox.h"

#include <QSignalSpy>

#include <csignal>

class TestTerminationSignals : public QObject {
    Q_OBJECT

private slots:
    void signalsReachTheEventLoop_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalsReachTheEventLoop() {
        QFETCH(int, signal);
        TerminationSignals termination;
        QSignalSpy spy(&termination, &TerminationSignals::requested);
        QCOMPARE(::raise(signal), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), signal);
    }
};

VELMORA_TEST_MAIN(TestTerminationSignals)
#include "tst_termination_signals.moc"
