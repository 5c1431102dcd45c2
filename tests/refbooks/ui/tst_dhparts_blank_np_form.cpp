// The person card: 25 elements shown and read back (untouched as they came; touched: lists by their
// codes, code boxes normalised and cut, text boxes as typed within their limits), nothing red on an
// empty card, Page Down, the caption. The tests' classifier database knows ОКСМ 643 and region 77.
#include "../heap_test_support.h"
#include "card_test_support.h"
#include "typed_room.h"
#include "when_open.h"
#include "type_text.h"

#include "data/dicts/dicts.h"
#include "refbooks/ui/dhparts_blank_np_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"

#include <QComboBox>
#include <QLabel>
#include <QTextCursor>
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

    void look() {
        DHPartsBlankNpForm card;
        QCOMPARE(card.windowTitle(), QStringLiteral("Сведения о физическом лице"));
        QVERIFY(card.minimumSize() == card.maximumSize());
        for (int i = 0; i < 25; ++i) QVERIFY2(card.Control(i), qPrintable(QString::number(i)));
        QCOMPARE(qobject_cast<QComboBox*>(card.Control(9))->count(), 28);
        // Every caption inside the card, the one-line ones whole.
        QCOMPARE(cardtest::CutCaptions(card), QStringList());
        // The lists show their longest entries whole; the identity documents and the residence, of
        // whole sentences, in their tooltips.
        QCOMPARE(cardtest::CutLists(card, {QStringLiteral("theComboBox3_110"), QStringLiteral("theComboBox3_150")}),
                 QStringList());
        QVERIFY(Ok(card)->geometry().bottom() < card.height());
    }

    // 25 empty elements give 25 empty texts and nothing red; filled ones show by their codes and come
    // back, untouched, as they came.
    void showsAndReadsBack_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<int>>("red");
        const QStringList empty(25);
        QTest::newRow("a new person") << empty << empty << QList<int>{};
        QStringList v(25), s(25);
        v[0] = "1";            s[0] = "1 - предпринимательская деятельность";
        v[1] = "772012345678"; s[1] = v[1];
        v[7] = "1 - гражданин"; s[7] = "1 - гражданин";
        v[8] = "643";          s[8] = "643 – РОССИЯ";
        v[9] = "21";           s[9] = "21 - Паспорт гражданина Российской Федерации";
        v[11] = "ОВД района Хамовники г. Москвы"; s[11] = v[11];
        v[12] = "01.02.2003";  s[12] = v[12];
        v[13] = "5";           s[13] = "";
        v[15] = "77";          s[15] = "77 – г. Москва";
        v[23] = "999";         s[23] = "999";
        QTest::newRow("a person") << v << s << QList<int>{23};
        QStringList w(25), ws(25);
        w[0] = "5";  // no such activity
        w[9] = "1";  // document codes have two digits
        w[13] = "01";
        w[15] = "1234";  ws[15] = "1234";
        QTest::newRow("codes no entry carries") << w << ws << QList<int>{15};
        // Longer than their boxes take when typing: the issuing authority (its field holds 255), the
        // date of issue beside it, the INN; and line ends of CR LF or LF alone.
        QStringList l(25);
        l[1] = "77201234567899";
        l[11] = QString(300, QLatin1Char('x'));
        l[12] = "01.02.2003, выдан повторно";
        l[24] = "Адрес\r\nвторая строка";
        l[6] = "Москва";
        l[16] = QString(60, QLatin1Char('r'));
        QTest::newRow("longer than the boxes") << l << l << QList<int>{};
        QStringList lf(25);
        lf[24] = "Адрес\nвторая строка";
        QTest::newRow("LF alone") << lf << lf << QList<int>{};
    }
    void showsAndReadsBack() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, shown);
        QFETCH(QList<int>, red);
        QStringList seen;
        QList<int> seenRed;
        const auto driver = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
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
        QCOMPARE(array, values);
    }

    // What the user touches comes back as the card reads it: a list as its entry's code, a code box
    // cut to its field, a box of several lines with CR LF; typing stops at a box's limit, also in a
    // value that was longer.
    void touchedValuesReadBack() {
        QStringList array(25);
        array[7] = "1 - гражданин";
        array[11] = "ОВД\r\nрайона";
        array[12] = "01.02.2003, выдан повторно";
        array[13] = "01";
        const auto driver = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
            auto* citizenship = qobject_cast<QComboBox*>(card.Control(7));
            citizenship->setFocus();
            QTest::keyClick(citizenship, Qt::Key_Down);
            QTest::keyClick(citizenship, Qt::Key_Up);
            auto* authority = qobject_cast<QxLabelBox*>(card.Control(11));
            authority->TextBoxML->setFocus();
            authority->TextBoxML->moveCursor(QTextCursor::End);
            QTest::keyClick(authority->TextBoxML, Qt::Key_Return);
            TypeText(authority->TextBoxML, QStringLiteral("Москвы"));
            auto* date = qobject_cast<QLineEdit*>(card.Control(12));
            date->setFocus();
            date->end(false);
            QTest::keyClick(date, Qt::Key_Backspace);
            TypeText(date, QStringLiteral("ыы"));
            auto* region = qobject_cast<QxLabelBoxAndButton*>(card.Control(15));
            region->QxLabelBox1->TextBox->setFocus();
            TypeText(region->QxLabelBox1->TextBox, QStringLiteral("7799"));
            QTest::mouseClick(Ok(card), Qt::LeftButton);
        });
        QVERIFY(DHPartsBlankNpForm::Execute(array));
        QCOMPARE(array[7], QStringLiteral("1"));
        QCOMPARE(array[11], QStringLiteral("ОВД\r\nрайона\r\nМосквы"));
        // Shortened by one, it takes no character more: it is still longer than the box's 10.
        QCOMPARE(array[12], QStringLiteral("01.02.2003, выдан повторн"));
        QCOMPARE(array[13], QStringLiteral("01"));
        QCOMPARE(array[15], QStringLiteral("77"));
    }

    // The text boxes stop at their fields' lengths; the issuing authority takes 255 characters.
    void limits() {
        DHPartsBlankNpForm card;
        QCOMPARE(testsupport::TypedRoom(qobject_cast<QLineEdit*>(card.Control(1))), 12);
        QCOMPARE(testsupport::TypedRoom(qobject_cast<QLineEdit*>(card.Control(12))), 10);
        QCOMPARE(testsupport::TypedRoom(qobject_cast<QLineEdit*>(card.Control(10))), 25);
        auto* authority = qobject_cast<QxLabelBox*>(card.Control(11));
        QVERIFY(authority && authority->WordWrap());
        QCOMPARE(authority->MaxLength(), 255);
        QCOMPARE(qobject_cast<QxLabelBox*>(card.Control(24))->MaxLength(), 255);
        card.show();
        authority->TextBoxML->setFocus();
        QTest::keyClicks(authority->TextBoxML, QString(300, QLatin1Char('x')));
        QCOMPARE(authority->Text().size(), 255);
    }

    // Full short values (the INN, the dates, the postal code) show whole in their boxes, in the face the
    // test runs in.
    void fullShortValuesShowWhole() {
        QStringList cut{QStringLiteral("the card did not open")};
        const auto driver = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
            cut = cardtest::CutValues(card);
            QTest::mouseClick(card.CancelButton(), Qt::LeftButton);
        });
        QStringList array(25);
        array[1] = QStringLiteral("500100732259");
        array[5] = QStringLiteral("28.08.1988");
        array[12] = QStringLiteral("30.08.2008");
        array[14] = QStringLiteral("108808");
        DHPartsBlankNpForm::Execute(array);
        QCOMPARE(cut, QStringList());
    }

    // Page Down in a box moves to OK; Enter there neither closes the card nor moves on.
    void keys() {
        bool stayed = false;
        bool onOk = false;
        const auto driver = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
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
