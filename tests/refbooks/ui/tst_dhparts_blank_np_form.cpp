// The person card: 25 elements shown and read back (lists by their codes, code boxes normalised and
// cut, text boxes as typed within their limits), nothing red on an empty card, Page Down, the
// caption. The tests' classifier database knows ОКСМ 643 and region 77.
#include "../heap_test_support.h"
#include "card_test_support.h"
#include "modal_driver.h"

#include "data/dicts/dicts.h"
#include "refbooks/ui/dhparts_blank_np_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// What a control shows: a list its entry, a box its text.
QString Shown(const DHPartsBlankNpForm& card, int i) {
    QWidget* c = card.Control(i);
    if (auto* list = qobject_cast<QComboBox*>(c)) return list->currentText();
    if (auto* code = qobject_cast<QxLabelBoxAndButton*>(c)) return code->Text();
    if (auto* ml = qobject_cast<QxLabelBox*>(c)) return ml->Text();
    return qobject_cast<QLineEdit*>(c)->text();
}

bool Red(const DHPartsBlankNpForm& card, int i) {
    auto* code = qobject_cast<QxLabelBoxAndButton*>(card.Control(i));
    return code && !code->Correctly();
}

QPushButton* Ok(const DHPartsBlankNpForm& card) { return card.findChild<QPushButton*>(QStringLiteral("theOK")); }

}  // namespace

class TestDHPartsBlankNpForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }
    void cleanup() { modaldriver::CancelPending(); }

    void look() {
        DHPartsBlankNpForm card;
        QCOMPARE(card.windowTitle(), QStringLiteral("Сведения о физическом лице"));
        QVERIFY(card.minimumSize() == card.maximumSize());
        for (int i = 0; i < 25; ++i) QVERIFY2(card.Control(i), qPrintable(QString::number(i)));
        QCOMPARE(qobject_cast<QComboBox*>(card.Control(9))->count(), 28);
        // Every caption inside the card, the one-line ones whole.
        QCOMPARE(cardtest::CutCaptions(card), QStringList());
        QVERIFY(Ok(card)->geometry().bottom() < card.height());
    }

    // 25 empty elements give 25 empty texts and nothing red; filled ones come back by their codes.
    void showsAndReadsBack_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<int>>("red");
        const QStringList empty(25);
        QTest::newRow("a new person") << empty << empty << empty << QList<int>{};
        QStringList v(25), s(25), st(25);
        v[0] = "1";            s[0] = "1 - предпринимательская деятельность";  st[0] = "1";
        v[1] = "772012345678"; s[1] = v[1];                                      st[1] = v[1];
        v[7] = "1 - гражданин"; s[7] = "1 - гражданин";                          st[7] = "1";
        v[8] = "643";          s[8] = "643 – РОССИЯ";                            st[8] = "643";
        v[9] = "21";           s[9] = "21 - Паспорт гражданина Российской Федерации"; st[9] = "21";
        v[11] = "ОВД района Хамовники г. Москвы"; s[11] = v[11];                 st[11] = v[11];
        v[12] = "01.02.2003";  s[12] = v[12];                                    st[12] = v[12];
        v[13] = "5";           s[13] = "";                                       st[13] = "";
        v[15] = "77";          s[15] = "77 – г. Москва";                         st[15] = "77";
        v[23] = "999";         s[23] = "999";                                    st[23] = "999";
        QTest::newRow("a person") << v << s << st << QList<int>{23};
        QStringList w(25), ws(25), wst(25);
        w[0] = "5";  // no such activity
        w[9] = "1";  // document codes have two digits
        w[15] = "1234";  ws[15] = "1234";  wst[15] = "12";
        QTest::newRow("codes no entry carries") << w << ws << wst << QList<int>{15};
    }
    void showsAndReadsBack() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, red);
        QStringList seen;
        QList<int> seenRed;
        modaldriver::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
            for (int i = 0; i < 25; ++i) {
                seen << Shown(card, i);
                if (Red(card, i)) seenRed << i;
            }
            QTest::mouseClick(Ok(card), Qt::LeftButton);
        });
        QStringList array = values;
        QVERIFY(DHPartsBlankNpForm::Execute(array));
        QCOMPARE(seen, shown);
        QCOMPARE(seenRed, red);
        QCOMPARE(array, stored);
    }

    // The text boxes stop at their fields' lengths; the issuing authority takes 255 characters.
    void limits() {
        DHPartsBlankNpForm card;
        QCOMPARE(qobject_cast<QLineEdit*>(card.Control(1))->maxLength(), 12);
        QCOMPARE(qobject_cast<QLineEdit*>(card.Control(12))->maxLength(), 10);
        QCOMPARE(qobject_cast<QLineEdit*>(card.Control(10))->maxLength(), 25);
        auto* authority = qobject_cast<QxLabelBox*>(card.Control(11));
        QVERIFY(authority && authority->WordWrap());
        QCOMPARE(authority->MaxLength(), 255);
        QCOMPARE(qobject_cast<QxLabelBox*>(card.Control(24))->MaxLength(), 255);
        card.show();
        authority->TextBoxML->setFocus();
        QTest::keyClicks(authority->TextBoxML, QString(300, QLatin1Char('x')));
        QCOMPARE(authority->Text().size(), 255);
    }

    // Page Down in a box moves to OK; Enter there neither closes the card nor moves on.
    void keys() {
        bool stayed = false;
        bool onOk = false;
        modaldriver::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
            QWidget* surname = card.Control(2);
            surname->setFocus();
            QTest::keyClick(surname, Qt::Key_Return);
            stayed = card.isVisible() && card.focusWidget() == surname;
            QTest::keyClick(surname, Qt::Key_PageDown);
            onOk = card.focusWidget() == Ok(card);
            QTest::keyClick(Ok(card), Qt::Key_Return);
        });
        QStringList array(25);
        QVERIFY(DHPartsBlankNpForm::Execute(array, QStringLiteral("Добавление сведений о физическом лице")));
        QVERIFY(stayed);
        QVERIFY(onOk);
    }
};

VELMORA_TEST_MAIN(TestDHPartsBlankNpForm)
#include "tst_dhparts_blank_np_form.moc"
