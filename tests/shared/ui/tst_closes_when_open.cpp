// The count of a test's closer of windows (a check that no dialog opened) sees a dialog that the code
// under test opens at once, or through a call it queues (one that call queues in turn, or a zero
// timer), as it sees none when none opens.
#include "test_sandbox.h"
#include "when_open.h"

#include <QDialog>
#include <QTimer>

#include <functional>

namespace {

void OpenDialog() {
    QDialog dialog;
    dialog.exec();
}

// aCall queued aDepth times over (a negative depth: behind a zero timer), run by the event loop once
// the code that queued it has returned.
void Queue(int aDepth, const std::function<void()>& aCall) {
    if (aDepth < 0) {
        QTimer::singleShot(0, qApp, [aDepth, aCall] { Queue(aDepth + 1, aCall); });
        return;
    }
    if (aDepth == 0) {
        aCall();
        return;
    }
    QMetaObject::invokeMethod(qApp, [aDepth, aCall] { Queue(aDepth - 1, aCall); }, Qt::QueuedConnection);
}

}  // namespace

class TestClosesWhenOpen : public QObject {
    Q_OBJECT

private slots:
    void countsWhatQueuedCallsOpen_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("opens");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("none, after queued calls") << 2 << false;
        QTest::newRow("at once") << 0 << true;
        QTest::newRow("by a queued call") << 1 << true;
        QTest::newRow("by a call a queued call queues") << 2 << true;
        QTest::newRow("by a zero timer") << -1 << true;
    }
    void countsWhatQueuedCallsOpen() {
        QFETCH(int, depth);
        QFETCH(bool, opens);
        const testsupport::ClosesWhenOpen<QDialog> dialogs;
        Queue(depth, [opens] {
            if (opens) OpenDialog();
        });
        QCOMPARE(dialogs.Closed(), opens ? 1 : 0);
    }
};

VELMORA_TEST_MAIN(TestClosesWhenOpen)
#include "tst_closes_when_open.moc"
