// The result box of the data check: its text, its two buttons, Escape and the close box.
#include "processing/ui/checking_err_frm.h"
#include "dialog_texts.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QLabel>
#include <QPushButton>

// Each answer row names how the box is left. Only the first-error button makes Execute return 1,
// while Close, Escape and the window's close box all return 0.
class TestCheckingErrFrm : public QObject {
    Q_OBJECT
private slots:
    void answers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("first error") << "move" << 1;
        QTest::newRow("close") << "close" << 0;
        QTest::newRow("escape") << "escape" << 0;
        QTest::newRow("close box") << "closebox" << 0;
    }
    // Execute does not return until the box is left, so the WhenOpen callback both reads the
    // message and leaves the box. Once Execute returns, Current() is null again.
    void answers() {
        QFETCH(QString, action);
        QFETCH(int, result);
        QString text;
        const auto box = testsupport::WhenOpen<CheckingErrFrm>([&](CheckingErrFrm& f) {
            QCOMPARE(&f, CheckingErrFrm::Current());
            text = f.theMessage->text();
            if (action == QLatin1String("move"))
                f.theMoveToFirstError->click();
            else if (action == QLatin1String("close"))
                f.theClose->click();
            else if (action == QLatin1String("escape"))
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                f.close();
        });
        QCOMPARE(CheckingErrFrm::Execute(10234), result);
        QCOMPARE(text, QStringLiteral("Проверка проведена.\r\n\r\nНайдено ошибок: 10234"));
        QVERIFY(CheckingErrFrm::Current() == nullptr);
    }

    // A six-digit count is set so the test can check that no shown text is cut. It also checks
    // that the first-error button sits to the left of Close.
    void layout() {
        CheckingErrFrm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Проверка данных"));
        QCOMPARE(f.theMoveToFirstError->text(), QStringLiteral("Перейти к первой ошибочной строке"));
        QCOMPARE(f.theClose->text(), QStringLiteral("Закрыть"));
        f.SetErrorsCount(123456);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.theMoveToFirstError->x() < f.theClose->x());
        QCOMPARE(testsupport::CutTexts(f), QStringList());
    }
};

VELMORA_TEST_MAIN(TestCheckingErrFrm)
#include "tst_checking_err_frm.moc"
