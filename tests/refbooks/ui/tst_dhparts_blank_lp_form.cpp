// The organisation card: its eight elements shown and read back, the resident rule when the resident
// list is left, its layout by the flow of its rows.
#include "../heap_test_support.h"
#include "card_test_support.h"
#include "joining_typing.h"
#include "typed_room.h"
#include "when_open.h"

#include "data/dicts/dicts.h"
#include "refbooks/ui/dhparts_blank_lp_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QComboBox* Resident(const DHPartsBlankLpForm& card) { return qobject_cast<QComboBox*>(card.Control(0)); }
QxLabelBoxAndButton* Country(const DHPartsBlankLpForm& card) {
    return qobject_cast<QxLabelBoxAndButton*>(card.Control(1));
}

}  // namespace

class TestDHPartsBlankLpForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }

    void look() {
        DHPartsBlankLpForm card;
        QCOMPARE(card.windowTitle(), QStringLiteral("Сведения об организации"));
        QCOMPARE(Resident(card)->count(), 3);
        QCOMPARE(Resident(card)->itemText(1), QStringLiteral("1 - российская организация"));
        QCOMPARE(testsupport::TypedRoom(qobject_cast<QLineEdit*>(card.Control(3))), 10);
        QCOMPARE(testsupport::TypedRoom(qobject_cast<QLineEdit*>(card.Control(4))), 9);
        QCOMPARE(qobject_cast<QxLabelBox*>(card.Control(2))->MaxLength(), 1000);
        QCOMPARE(qobject_cast<QxLabelBox*>(card.Control(7))->MaxLength(), 255);
        // The name box runs to the country box's right end, the address box as wide; the buttons stand
        // under the address box, the card ends under them.
        QWidget* name = card.Control(2);
        QWidget* address = card.Control(7);
        QCOMPARE(name->x() + name->width(), Country(card)->x() + Country(card)->width());
        QCOMPARE(address->width(), name->width());
        auto* ok = card.findChild<QPushButton*>(QStringLiteral("theOK"));
        QVERIFY(ok->y() > address->y() + address->height());
        QVERIFY(ok->y() + ok->height() < card.height());
        QVERIFY(card.minimumSize() == card.maximumSize());
        QCOMPARE(cardtest::CutCaptions(card), QStringList());
        QCOMPARE(cardtest::CutLists(card), QStringList());
    }

    void showsAndReadsBack() {
        QStringList seen;
        bool red = false;
        const auto driver = testsupport::WhenOpen<DHPartsBlankLpForm>([&](DHPartsBlankLpForm& card) {
            seen << Resident(card)->currentText() << Country(card)->Text();
            red = !Country(card)->Correctly();
            QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("theOK")), Qt::LeftButton);
        });
        QStringList array{"1", "643", "ООО \"Ромашка\"", "7701234567", "770101001", "", "", ""};
        QVERIFY(DHPartsBlankLpForm::Execute(array));
        QCOMPARE(seen, QStringList({"1 - российская организация", "643 – РОССИЯ"}));
        QVERIFY(!red);
        QCOMPARE(array, QStringList({"1", "643", "ООО \"Ромашка\"", "7701234567", "770101001", "", "", ""}));
    }

    // A full INN and KPP show whole in their boxes, in the face the test runs in.
    void fullCodesShowWhole() {
        QStringList cut{QStringLiteral("the card did not open")};
        const auto driver = testsupport::WhenOpen<DHPartsBlankLpForm>([&](DHPartsBlankLpForm& card) {
            cut = cardtest::CutValues(card);
            QTest::mouseClick(card.CancelButton(), Qt::LeftButton);
        });
        QStringList array{"1", "643", "ООО \"Ромашка\"", "7707083893", "770701001", "", "", ""};
        DHPartsBlankLpForm::Execute(array);
        QCOMPARE(cut, QStringList());
    }

    // What is typed into the full INN box goes, also where it joins the character before it: OK gives
    // back what the box held.
    void joiningTypingKeepsTheInn_data() { testsupport::JoiningRows(10); }
    void joiningTypingKeepsTheInn() {
        QFETCH(QString, held);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(int, way);
        QString shown;
        const auto driver = testsupport::WhenOpen<DHPartsBlankLpForm>([&](DHPartsBlankLpForm& card) {
            auto* inn = qobject_cast<QLineEdit*>(card.Control(3));
            inn->setFocus();
            inn->setCursorPosition(caret);
            testsupport::TypeInto(inn, typed, way);
            shown = inn->text();
            QTest::mouseClick(card.OkButton(), Qt::LeftButton);
        });
        QStringList array{"1", "643", "ООО", held, "", "", "", ""};
        QVERIFY(DHPartsBlankLpForm::Execute(array));
        QCOMPARE(shown, held);
        QCOMPARE(array.value(3), held);
    }

    // Leaving the resident list on "1" with an empty country puts a bare "643"; a code already there
    // stays; a foreign organisation gets none.
    void residentRule_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Russian") << 1 << "" << "643" << "643";
        QTest::newRow("Russian, country kept") << 1 << "999" << "999" << "999";
        QTest::newRow("foreign") << 2 << "" << "" << "";
    }
    void residentRule() {
        QFETCH(int, entry);
        QFETCH(QString, country);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QString seen;
        const auto driver = testsupport::WhenOpen<DHPartsBlankLpForm>([&](DHPartsBlankLpForm& card) {
            Resident(card)->setFocus();
            Resident(card)->setCurrentIndex(entry);
            card.Control(2)->setFocus();  // leaves the list, not into the country box
            seen = Country(card)->Text();
            QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("theOK")), Qt::LeftButton);
        });
        QStringList array(8);
        array[1] = country;
        QVERIFY(DHPartsBlankLpForm::Execute(array, QStringLiteral("Добавление сведений об организации")));
        QCOMPARE(seen, shown);
        QCOMPARE(array.value(1), stored);
        QCOMPARE(array.value(0), QString::number(entry));
    }
};

VELMORA_TEST_MAIN(TestDHPartsBlankLpForm)
#include "tst_dhparts_blank_lp_form.moc"
