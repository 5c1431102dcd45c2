// The deal subject card: the six values shown (the type as its list entry, codes with their names,
// red when the classifier lacks them), read back after OK (codes cut to their fields), left alone
// after Отмена; the type rule and the emptying of codes that do not apply; picks from the classifier;
// its keys and its place. The tests' classifier knows ТН ВЭД 8471300000, ОКПД2 011111, ОКВЭД2 01.11 and
// ОКЕИ 796.
#include "../heap_test_support.h"
#include "card_test_support.h"
#include "joining_typing.h"
#include "when_open.h"
#include "type_text.h"

#include "data/dicts/dicts.h"
#include "data/dicts/ui/dict_select_form.h"
#include "refbooks/ui/dh_objs_blank_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

namespace {

const QString kKey = SettingsKeys::Sub(QStringLiteral("DHObjsBlankForm"));

QxLabelBoxAndButton* Box(DHObjsBlankForm& card, int index) {
    return qobject_cast<QxLabelBoxAndButton*>(card.Control(index));
}
QComboBox* Type(DHObjsBlankForm& card) { return qobject_cast<QComboBox*>(card.Control(1)); }
QPushButton* Button(DHObjsBlankForm& card, const char* name) {
    return card.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Element 1 as shown (the selected entry), the codes as shown, "!" after a red one and "-" after a
// disabled one, "~" after a struck-through one.
QStringList Seen(DHObjsBlankForm& card) {
    QStringList seen{qobject_cast<QxLabelBox*>(card.Control(0))->Text(), Type(card)->currentText()};
    for (int i = 2; i < 6; ++i) {
        QxLabelBoxAndButton* box = Box(card, i);
        QString s = box->Text();
        if (!box->Correctly()) s += "!";
        if (!box->Enabled()) s += "-";
        if (box->Font().strikeOut()) s += "~";
        seen << s;
    }
    return seen;
}

// Runs a card over aArray, aWhileOpen then clicks OK (unless it closed the card itself).
bool RunCard(QStringList& rArray, const std::function<void(DHObjsBlankForm&)>& aWhileOpen, bool aOk = true) {
    const auto driver = testsupport::WhenOpen<DHObjsBlankForm>([=](DHObjsBlankForm& card) {
        aWhileOpen(card);
        if (aOk && card.isVisible()) QTest::mouseClick(Button(card, "theOK"), Qt::LeftButton);
    });
    return DHObjsBlankForm::Execute(rArray);
}

// The next classifier picker, while what this gives back lives, takes the entry of aCode (typed into
// its filter), or is cancelled.
[[nodiscard]] testsupport::WindowDriver AnswerPicker(const QString& aCode) {
    return testsupport::WhenOpen<DictSelectForm>([aCode](DictSelectForm& picker) {
        if (aCode.isEmpty()) return;  // closed: cancelled
        TypeText(picker.focusWidget() ? picker.focusWidget() : &picker, aCode);
        QCOMPARE(picker.GetCurrentCode(), aCode);
        picker.accept();
    });
}

}  // namespace

class TestDHObjsBlankForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }

    void look() {
        DHObjsBlankForm card;
        QCOMPARE(card.windowTitle(), QStringLiteral("Информация о предмете сделки"));
        // As designed, but for the name box, as high as two lines of its font.
        auto* name = qobject_cast<QxLabelBox*>(card.Control(0));
        QCOMPARE(name->height(), name->HeightForLines(2));
        QVERIFY(card.width() >= 12930 / 15 && card.height() == 4215 / 15 + name->height() - 495 / 15);
        QVERIFY(card.minimumSize() == card.maximumSize());
        for (QLabel* label : card.findChildren<QLabel*>()) {
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            QVERIFY2(label->geometry().right() < card.width(), qPrintable(label->text()));
        }
        QStringList items;
        for (int i = 0; i < Type(card)->count(); ++i) items << Type(card)->itemText(i);
        QCOMPARE(items, QStringList({"", "1 - товар", "2 - работа, услуга", "3 - иной объект гражданских прав"}));
        QVERIFY(!Type(card)->isEditable());
        QCOMPARE(cardtest::CutLists(card), QStringList());
        QVERIFY(!Button(card, "theOK")->isDefault() && !Button(card, "theCancel")->isDefault());
        QCOMPARE(qobject_cast<QxLabelBox*>(card.Control(0))->MaxLength(), 512);
        QVERIFY(qobject_cast<QxLabelBox*>(card.Control(0))->WordWrap());
    }

    // What the card shows for a stored subject; OK without a touch hands every value back as it came.
    void showsAndReadsBack_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("adding: all empty") << QStringList(6) << QStringList{"", "", "", "", "", ""};
        QTest::newRow("known codes in display form")
            << QStringList{"Стол\nписьменный", "1", "8471300000", "011111", "", "796"}
            << QStringList{"Стол\nписьменный", "1 - товар", "8471300000 – машины вычислительные портативные; массой не более 10 кг", "011111 – Пшеница твердая",
                           "-~", "796 – Штука"};
        QTest::newRow("unknown ТН ВЭД of 12 digits: red, kept whole")
            << QStringList{"x", "", "847130000099", "", "", ""} << QStringList{"x", "", "847130000099!", "", "", ""};
        QTest::newRow("unknown ОКПД2: red, kept whole")
            << QStringList{"x", "", "", "0111119", "", ""} << QStringList{"x", "", "", "0111119!", "", ""};
        QTest::newRow("blanks around codes do not count")
            << QStringList{"x", "", " 8471300000 ", "", " 01.11 ", ""}
            << QStringList{"x", "", "8471300000 – машины вычислительные портативные; массой не более 10 кг", "", "01.11 – Выращивание зерновых культур", ""};
        QTest::newRow("ОКВЭД2 and a word after it")
            << QStringList{"x", "2", "", "", "01.11 что-то", ""}
            << QStringList{"x", "2 - работа, услуга", "-~", "-~", "01.11 – Выращивание зерновых культур", ""};
        QTest::newRow("type 2 keeps a stored ТН ВЭД, struck through")
            << QStringList{"x", "2 - работа, услуга", "8471300000", "", "", ""}
            << QStringList{"x", "2 - работа, услуга", "8471300000 – машины вычислительные портативные; массой не более 10 кг-~", "-~", "", ""};
        QTest::newRow("type 3") << QStringList{"x", "3", "", "", "", ""}
                                << QStringList{"x", "3 - иной объект гражданских прав", "-~", "-~", "", ""};
        QTest::newRow("type 7: the empty entry, all enabled")
            << QStringList{"x", "7", "", "", "", ""} << QStringList{"x", "", "", "", "", ""};
        QTest::newRow("type 01: the empty entry") << QStringList{"x", "01", "", "", "", ""}
                                                  << QStringList{"x", "", "", "", "", ""};
        QTest::newRow("type 1 keeps a stored ОКВЭД2")
            << QStringList{"x", "1", "", "", "01.11", ""}
            << QStringList{"x", "1 - товар", "", "", "01.11 – Выращивание зерновых культур-~", ""};
        QTest::newRow("a name of two lines with CR LF")
            << QStringList{"Болты\r\nстальные", "", "", "", "", ""} << QStringList{"Болты\r\nстальные", "", "", "", "", ""};
    }
    void showsAndReadsBack() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, seen);
        QStringList shown;
        QStringList array = values;
        QVERIFY(RunCard(array, [&](DHObjsBlankForm& card) { shown = Seen(card); }));
        QCOMPARE(shown, seen);
        QCOMPARE(array, values);
    }

    // A code typed into a box comes back as its field holds it: cut to its width, ОКВЭД2 its first
    // word; a type chosen in the list as its code.
    void typedValuesReadBack_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ТН ВЭД of 12 digits") << 2 << "847130000099" << "8471300000";
        QTest::newRow("ОКПД2 of 7 digits") << 3 << "0111119" << "011111";
        QTest::newRow("ОКВЭД2 and a word") << 4 << " 01.11 что-то" << "01.11";
    }
    void typedValuesReadBack() {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QStringList array{"x", "01", "", "", "", ""};
        QVERIFY(RunCard(array, [&](DHObjsBlankForm& card) {
            QLineEdit* box = Box(card, index)->QxLabelBox1->TextBox;
            box->setFocus();
            TypeText(box, typed);
            QTest::keyClick(box, Qt::Key_PageDown);
        }));
        QCOMPARE(array, QStringList({"x", "01", index == 2 ? stored : "", index == 3 ? stored : "",
                                     index == 4 ? stored : "", ""}));
    }

    // A visit to the type list empties the codes that the type disables; leaving it without a
    // change keeps the others.
    void leavingTheTypeListEmptiesDisabledCodes() {
        QStringList array{"x", "1", "8471300000", "011111", "01.11", "796"};
        QStringList seen;
        QVERIFY(RunCard(array, [&](DHObjsBlankForm& card) {
            Type(card)->setFocus();
            QTest::keyClick(Type(card), Qt::Key_Tab);
            seen = Seen(card);
        }));
        QCOMPARE(seen, QStringList({"x", "1 - товар", "8471300000 – машины вычислительные портативные; массой не более 10 кг", "011111 – Пшеница твердая", "-~",
                                    "796 – Штука"}));
        QCOMPARE(array, QStringList({"x", "1", "8471300000", "011111", "", "796"}));

        // Choosing "2" disables and strikes through ТН ВЭД and ОКПД2 at once; they empty on leaving.
        array = QStringList{"x", "1", "8471300000", "011111", "", "796"};
        QStringList chosen;
        QVERIFY(RunCard(array, [&](DHObjsBlankForm& card) {
            Type(card)->setFocus();
            Type(card)->setCurrentIndex(2);
            chosen = Seen(card);
            QTest::keyClick(Type(card), Qt::Key_Tab);
            seen = Seen(card);
        }));
        QCOMPARE(chosen, QStringList({"x", "2 - работа, услуга", "8471300000 – машины вычислительные портативные; массой не более 10 кг-~",
                                      "011111 – Пшеница твердая-~", "", "796 – Штука"}));
        QCOMPARE(seen, QStringList({"x", "2 - работа, услуга", "-~", "-~", "", "796 – Штука"}));
        QCOMPARE(array, QStringList({"x", "2", "", "", "", "796"}));

        // The empty entry enables all three again, struck through no more.
        QVERIFY(RunCard(array, [&](DHObjsBlankForm& card) {
            Type(card)->setCurrentIndex(0);
            seen = Seen(card);
        }));
        QCOMPARE(seen, QStringList({"x", "", "", "", "", "796 – Штука"}));
    }

    // A pick replaces the box's text, red or not, with the display form; a cancelled pick changes nothing.
    void picks() {
        QStringList array{"x", "", "12345", "", "", ""};
        QStringList afterCancel, afterPick;
        QVERIFY(RunCard(array, [&](DHObjsBlankForm& card) {
            {
                const auto cancelled = AnswerPicker(QString());
                QTest::mouseClick(Box(card, 2)->Command1, Qt::LeftButton);
            }
            afterCancel = Seen(card);
            const auto picked = AnswerPicker(QStringLiteral("8471300000"));
            QTest::mouseClick(Box(card, 2)->Command1, Qt::LeftButton);
            afterPick = Seen(card);
        }));
        QCOMPARE(afterCancel.value(2), QStringLiteral("12345!"));
        QCOMPARE(afterPick.value(2), QStringLiteral("8471300000 – машины вычислительные портативные; массой не более 10 кг"));
        QCOMPARE(array.value(2), QStringLiteral("8471300000"));
    }

    // Typing a code and leaving the box shows it with its name.
    void leavingACodeBoxNormalises() {
        QStringList array(6);
        QString shown;
        QVERIFY(RunCard(array, [&](DHObjsBlankForm& card) {
            QxLabelBoxAndButton* box = Box(card, 5);
            box->setFocus();
            TypeText(box->QxLabelBox1->TextBox, QStringLiteral(" 796 шт"));
            QTest::keyClick(Button(card, "theOK"), Qt::Key_PageDown);
            QTest::keyClick(box->QxLabelBox1->TextBox, Qt::Key_PageDown);
            QCOMPARE(card.focusWidget(), Button(card, "theOK"));
            shown = box->Text();
        }));
        QCOMPARE(shown, QStringLiteral("796 – Штука"));
        QCOMPARE(array.value(5), QStringLiteral("796"));
    }

    // Enter in a box and Esc do nothing; Page Down in the name box goes to OK, which Enter presses.
    void keys() {
        QStringList array(6);
        bool stayedOpen = false;
        const auto driver = testsupport::WhenOpen<DHObjsBlankForm>([&](DHObjsBlankForm& card) {
            auto* name = qobject_cast<QxLabelBox*>(card.Control(0));
            name->setFocus();
            TypeText(name->TextBoxML, QStringLiteral("Шкаф"));
            QxLabelBoxAndButton* box = Box(card, 2);
            box->setFocus();
            QTest::keyClick(box->QxLabelBox1->TextBox, Qt::Key_Return);
            QTest::keyClick(box->QxLabelBox1->TextBox, Qt::Key_Escape);
            stayedOpen = card.isVisible();
            name->setFocus();
            QTest::keyClick(name->TextBoxML, Qt::Key_PageDown);
            QCOMPARE(card.focusWidget(), Button(card, "theOK"));
            QTest::keyClick(Button(card, "theOK"), Qt::Key_Return);
        });
        QVERIFY(DHObjsBlankForm::Execute(array));
        QVERIFY(stayedOpen);
        QCOMPARE(array.value(0), QStringLiteral("Шкаф"));
    }

    // What is typed into the full name box goes, also where it joins the character before it: the box is
    // left untouched, so OK gives the name back exactly as it came, its bare line break kept (a name the
    // user edits is given back with CR LF).
    void joiningTypingLeavesTheName_data() { testsupport::JoiningRows(DHObjsBlankForm::kNameLength); }
    void joiningTypingLeavesTheName() {
        QFETCH(QString, held);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(int, way);
        const QString name = held.left(1) + QLatin1Char('\n') + held.mid(2);
        QString shown;
        QStringList array{name, "", "", "", "", ""};
        QVERIFY(RunCard(array, [&](DHObjsBlankForm& card) {
            auto* box = qobject_cast<QxLabelBox*>(card.Control(0));
            box->TextBoxML->setFocus();
            QTextCursor at = box->TextBoxML->textCursor();
            at.setPosition(caret);
            box->TextBoxML->setTextCursor(at);
            testsupport::TypeInto(box->TextBoxML, typed, way);
            shown = box->Text();
        }));
        QCOMPARE(shown, name);
        QCOMPARE(array, QStringList({name, "", "", "", "", ""}));
    }

    // Отмена or the close box: false, the array untouched, the place stored all the same; a title given
    // replaces the caption.
    void cancel_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Отмена") << false;
        QTest::newRow("close box") << true;
    }
    void cancel() {
        QFETCH(bool, closeBox);
        mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, kKey, QStringLiteral("Left"));
        QString title;
        const auto driver = testsupport::WhenOpen<DHObjsBlankForm>([&](DHObjsBlankForm& card) {
            title = card.windowTitle();
            Type(card)->setCurrentIndex(1);
            qobject_cast<QxLabelBox*>(card.Control(0))->SetText(QStringLiteral("другое"));
            if (!closeBox) QTest::mouseClick(Button(card, "theCancel"), Qt::LeftButton);
        });
        const QStringList before{"Стол", "2", "", "", "01.11", ""};
        QStringList array = before;
        QVERIFY(!DHObjsBlankForm::Execute(array, QStringLiteral("Редактирование предмета сделки")));
        QCOMPARE(title, QStringLiteral("Редактирование предмета сделки"));
        QCOMPARE(array, before);
        QVERIFY(CommonHelper::instance().ReadSettingLong(kKey, QStringLiteral("Left"), -99999) != -99999);
    }
};

VELMORA_TEST_MAIN(TestDHObjsBlankForm)
#include "tst_dh_objs_blank_form.moc"
