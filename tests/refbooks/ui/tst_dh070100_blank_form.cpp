// The territorial parameters card: the ten values shown (codes with their names, red when the
// classifier lacks them), given back after OK as they came when untouched, a code typed cut to its
// field's width, left alone after Отмена;
// its keys, its place on the screen. The tests' classifier database knows ОКСМ 643, region 77 and
// delivery terms EXW.
#include "../heap_test_support.h"
#include "card_test_support.h"
#include "type_text.h"
#include "offscreen_screens.h"
#include "when_open.h"

#include "data/dicts/dicts.h"
#include "refbooks/ui/dh070100_blank_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Settings key under which the card keeps its place on the screen; ClearPlace and place() read and
// write its Left and Top values directly.
const QString kKey = SettingsKeys::Sub(QStringLiteral("DH070100BlankForm"));

// qobject_cast gives null when element index is a plain text box rather than a box with a button,
// which TextOf and showsAndReadsBack use to tell the two kinds apart.
QxLabelBoxAndButton* Box(DH070100BlankForm& card, int index) {
    return qobject_cast<QxLabelBoxAndButton*>(card.Control(index));
}

// The shown text of element index: taken from the box with a button when there is one, otherwise
// from the element as a one-line text box.
QString TextOf(DH070100BlankForm& card, int index) {
    if (QxLabelBoxAndButton* box = Box(card, index)) return box->Text();
    return qobject_cast<QLineEdit*>(card.Control(index))->text();
}

QPushButton* Button(DH070100BlankForm& card, const char* name) {
    return card.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Removes the stored place so that cancelLeavesTheArray can tell that the card wrote Left and Top
// itself, even though it was cancelled.
void ClearPlace() {
    mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("Left"));
    mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("Top"));
}

}  // namespace

class TestDH070100BlankForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }
    // Each test checks only the messages shown during that test, so the list left by earlier tests
    // is emptied first.
    void init() { testsupport::Ui().shown.clear(); }

    void look() {
        DH070100BlankForm card;
        QCOMPARE(card.windowTitle(), QStringLiteral("Информация о территориальных параметрах"));
        // The card is at least 882 pixels wide and exactly 318 high (13230 and 4770 divided by
        // 15), and its size is fixed because its minimum and maximum sizes are equal.
        QVERIFY(card.width() >= 13230 / 15 && card.height() == 4770 / 15);
        QVERIFY(card.minimumSize() == card.maximumSize());
        // Every caption shows whole and stays inside the card.
        QCOMPARE(cardtest::CutCaptions(card), QStringList());
        // Neither button is the default, so Enter typed in a box presses no button; keys() relies
        // on this.
        QVERIFY(!Button(card, "theOK")->isDefault());
        QVERIFY(!Button(card, "theCancel")->isDefault());
        QCOMPARE(Button(card, "theCancel")->text(), QStringLiteral("Отмена"));
    }

    // Each row gives the ten values passed in, the texts the card shows, which elements show red,
    // and the array after OK. For example, an untouched " 643" at element 5 shows "643 – РОССИЯ"
    // but comes back as " 643", with its space kept.
    void showsAndReadsBack_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<bool>>("red");
        QTest::addColumn<QStringList>("stored");
        const QStringList empty(10);
        QTest::newRow("adding: all empty") << empty << empty << QList<bool>(10, false) << empty;
        QTest::newRow("known and unknown codes")
            << QStringList{"643", "999", "77", "Москва", "Зеленоград", " 643", "1234", "Тверь", "", "exw"}
            << QStringList{"643 – РОССИЯ", "999", "77 – г. Москва", "Москва", "Зеленоград", "643 – РОССИЯ",
                           "1234", "Тверь", "", "exw – Франко завод"}
            << QList<bool>{false, true, false, false, false, false, true, false, false, false}
            << QStringList{"643", "999", "77", "Москва", "Зеленоград", " 643", "1234", "Тверь", "", "exw"};
        QTest::newRow("delivery terms not listed")
            << QStringList{"", "", "", "", "", "", "", "", "", "ABC"} << QStringList{"", "", "", "", "", "", "", "", "", "ABC"}
            << QList<bool>(10, false) << QStringList{"", "", "", "", "", "", "", "", "", "ABC"};
        QTest::newRow("delivery terms letters and a digit")
            << QStringList{"", "", "", "", "", "", "", "", "", "AB1"} << QStringList{"", "", "", "", "", "", "", "", "", "AB1"}
            << QList<bool>{false, false, false, false, false, false, false, false, false, true}
            << QStringList{"", "", "", "", "", "", "", "", "", "AB1"};
        QTest::newRow("text boxes kept as they are")
            << QStringList{"", "", "", " Омск ", "", "", "", "", "  ", ""} << QStringList{"", "", "", " Омск ", "", "", "", "", "  ", ""}
            << QList<bool>(10, false) << QStringList{"", "", "", " Омск ", "", "", "", "", "  ", ""};
    }
    void showsAndReadsBack() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, shown);
        QFETCH(QList<bool>, red);
        QFETCH(QStringList, stored);
        QStringList seen, seenRed;
        // The probe runs inside the event loop of Execute's dialog: it reads all ten elements,
        // records the index of each box whose Correctly() is false, then presses OK, which lets
        // Execute return.
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            for (int i = 0; i < 10; ++i) {
                seen << TextOf(card, i);
                QxLabelBoxAndButton* box = Box(card, i);
                if (box && !box->Correctly()) seenRed << QString::number(i);
            }
            QTest::mouseClick(Button(card, "theOK"), Qt::LeftButton);
        });
        QStringList array = values;
        QVERIFY(DH070100BlankForm::Execute(array));
        QCOMPARE(seen, shown);
        // Built the same way as seenRed, from the row's flags; the row "known and unknown codes"
        // gives "1" and "6", the codes 999 and 1234.
        QStringList expectedRed;
        for (int i = 0; i < 10; ++i)
            if (red[i]) expectedRed << QString::number(i);
        QCOMPARE(seenRed, expectedRed);
        QCOMPARE(array, stored);
    }

    // Typing a code followed by words and leaving the box shows the code with its name.
    void leavingTheBoxNormalises() {
        // The text is captured inside the dialog because after OK the array holds only the bare
        // code, not the name the box showed.
        QString shown;
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            QxLabelBoxAndButton* box = Box(card, 0);
            box->setFocus();
            TypeText(box->QxLabelBox1->TextBox, QStringLiteral("643 моя страна"));
            QTest::keyClick(card.focusWidget(), Qt::Key_Tab);  // onto the box's own button
            // After the first Tab the typed words are still there, because the focus is still
            // inside the box; the code is normalised only when the focus leaves the box.
            QCOMPARE(box->Text(), QStringLiteral("643 моя страна"));
            QTest::keyClick(card.focusWidget(), Qt::Key_Tab);  // out of the box
            shown = box->Text();
            QTest::mouseClick(Button(card, "theOK"), Qt::LeftButton);
        });
        QStringList array(10);
        QVERIFY(DH070100BlankForm::Execute(array));
        QCOMPARE(shown, QStringLiteral("643 – РОССИЯ"));
        QCOMPARE(array.value(0), QStringLiteral("643"));
    }

    // A region typed with four digits, which the classifier lacks, comes back cut to its field's two.
    void typedCodeCutToItsWidth() {
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            QxLabelBoxAndButton* box = Box(card, 6);
            box->setFocus();
            TypeText(box->QxLabelBox1->TextBox, QStringLiteral("1234"));
            QTest::mouseClick(Button(card, "theOK"), Qt::LeftButton);
        });
        // The element starts as 77. The "12" expected after OK is the typed "1234" cut to the
        // field's two characters, so the typed value replaced the old one.
        QStringList array(10);
        array[6] = QStringLiteral("77");
        QVERIFY(DH070100BlankForm::Execute(array));
        QCOMPARE(array.value(6), QStringLiteral("12"));
    }

    // Page Down moves to OK from anywhere, normalising the box it leaves; Enter then presses OK.
    // Enter and Esc in a box do nothing.
    void keys() {
        // Read after Return and Escape in the box but before Page Down, so it shows that neither
        // key closed the card.
        bool stayedOpen = false;
        QString shown;
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            QxLabelBoxAndButton* box = Box(card, 9);
            box->setFocus();
            TypeText(box->QxLabelBox1->TextBox, QStringLiteral("exw"));
            QTest::keyClick(box->QxLabelBox1->TextBox, Qt::Key_Return);
            QTest::keyClick(box->QxLabelBox1->TextBox, Qt::Key_Escape);
            stayedOpen = card.isVisible();
            QTest::keyClick(box->QxLabelBox1->TextBox, Qt::Key_PageDown);
            QCOMPARE(card.focusWidget(), Button(card, "theOK"));  // also before the window system activates it
            shown = box->Text();
            QTest::keyClick(Button(card, "theOK"), Qt::Key_Return);
        });
        QStringList array(10);
        QVERIFY(DH070100BlankForm::Execute(array));
        QVERIFY(stayedOpen);
        QCOMPARE(shown, QStringLiteral("exw – Франко завод"));
        QCOMPARE(array.value(9), QStringLiteral("exw"));
    }

    // Отмена, Enter on it, or the close box: false, the array unchanged, the place stored all the same.
    void cancelLeavesTheArray_data() {
        // how picks the way to cancel. Case 2 clicks nothing, so the card is closed through its
        // close box once the callback returns.
        QTest::addColumn<int>("how");
        QTest::newRow("Отмена clicked") << 0;
        QTest::newRow("Enter on Отмена") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelLeavesTheArray() {
        QFETCH(int, how);
        ClearPlace();
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            // Both a plain text box and a code box are changed, so an unchanged array shows that
            // the cancel dropped both edits.
            qobject_cast<QLineEdit*>(card.Control(3))->setText(QStringLiteral("Новый город"));
            Box(card, 0)->SetText(QStringLiteral("840"));
            QPushButton* cancel = Button(card, "theCancel");
            if (how == 0) QTest::mouseClick(cancel, Qt::LeftButton);
            if (how == 1) {
                cancel->setFocus();
                QTest::keyClick(cancel, Qt::Key_Return);
            }
        });
        const QStringList before{"643", "", "", "Москва", "", "", "", "", "", ""};
        QStringList array = before;
        // Execute returns false on every way of cancelling, even when it is given a title.
        QVERIFY(!DH070100BlankForm::Execute(array, QStringLiteral("Редактирование территориальных параметров 070-100")));
        QCOMPARE(array, before);
        const CommonHelper& ch = CommonHelper::instance();
        // The default -99999 is returned only when the value is missing; ClearPlace removed both
        // values, so any other result means the cancelled card stored its place.
        QVERIFY(ch.ReadSettingLong(kKey, QStringLiteral("Left"), -99999) != -99999);
        QVERIFY(ch.ReadSettingLong(kKey, QStringLiteral("Top"), -99999) != -99999);
    }

    void titleGiven() {
        QString title;
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>(
            [&](DH070100BlankForm& card) { title = card.windowTitle(); });
        QStringList array(10);
        DH070100BlankForm::Execute(array, QStringLiteral("Добавление территориальных параметров 070-100"));
        QCOMPARE(title, QStringLiteral("Добавление территориальных параметров 070-100"));
    }

    // A stored place on a screen is where the card opens; one on no screen gives Qt's own place.
    void place_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("kept");
        // Left is written in the stored units: 150 * 15 / 10 = 225, which the card opens at 225 /
        // 15 = 15 pixels, with Top 300 giving 20.
        QTest::newRow("on the screen") << 150 * 15 / 10 << true;
        QTest::newRow("far right of every screen") << 1000000 << false;
        QTest::newRow("far left of every screen") << -1000000 << false;
    }
    void place() {
        QFETCH(int, left);
        QFETCH(bool, kept);
        const CommonHelper& ch = CommonHelper::instance();
        // The place is written before the card opens, because the card reads it when Execute shows
        // it.
        ch.WriteSettingValue(kKey, QStringLiteral("Left"), Value(int32_t(left)));
        ch.WriteSettingValue(kKey, QStringLiteral("Top"), Value(int32_t(300)));
        QPoint opened;
        const auto driver =
            testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) { opened = card.pos(); });
        QStringList array(10);
        DH070100BlankForm::Execute(array);
        if (kept) {
            // A kept place opens at the stored values divided by 15.
            QCOMPARE(opened, QPoint(left / 15, 20));
        } else {
            // A place off every screen only has to put the card's corner on the primary screen's
            // available area; on failure the message gives the position where the card opened.
            QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().intersects(QRect(opened, QSize(10, 10))),
                     qPrintable(QStringLiteral("%1,%2").arg(opened.x()).arg(opened.y())));
        }
    }
};

// On a laptop's screen, wide enough for the form at the places the tests store.
VELMORA_TEST_MAIN_PREPARED(TestDH070100BlankForm, testsupport::UseOffscreenScreens({QRect(0, 0, 1366, 768)}))
#include "tst_dh070100_blank_form.moc"
