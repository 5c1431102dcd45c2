// The dictionary picker driven by keys and the mouse, headless, on the tests' classifier database.
#include "data/dicts/dicts.h"
#include "data/dicts/ui/dict_select_form.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>

namespace {

// The filter box shows this text, leading blanks included, while the filter is empty. Tests
// compare it exactly.
const QString kHint =
    QStringLiteral("  Набирайте цифры и буквы кода или наименования нужного элемента справочника");

// Sends one key as the keyboard does (QTest's key clicks cannot carry Cyrillic text); true when swallowed.
bool press(QWidget* target, int key, const QString& text = QString()) {
    // A press followed by its release with the same key and text. Only the press's result is
    // returned.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    const bool swallowed = QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
    return swallowed;
}
void type(QWidget* target, const QString& text) {
    // Letters and digits go as Qt::Key_unknown with their text. Other characters use their code
    // point as the key, so a blank arrives as Qt::Key_Space. Either way the form must take the
    // character from the event's text.
    for (QChar c : text)
        press(target, c.isLetterOrNumber() ? int(Qt::Key_unknown) : int(c.unicode()), QString(c));
}

QTableView* grid(QWidget* form) {
    return form->findChild<QTableView*>(QStringLiteral("theDict"));
}
QLineEdit* filterBox(QWidget* form) {
    return form->findChild<QLineEdit*>(QStringLiteral("theFilter"));
}

// The code is column 0 of each model row, in the grid's order. An empty list means no row is
// shown.
QStringList shownCodes(QWidget* form) {
    QStringList codes;
    const QAbstractItemModel* model = grid(form)->model();
    for (int r = 0; r < model->rowCount(); ++r)
        codes << model->index(r, 0).data().toString();
    return codes;
}

// Runs Execute with `drive` acting on the open dialog inside its modal loop; whatever the test did,
// the dialog does not outlive it.
QString executeDriven(int kind, const std::function<void(DictSelectForm*)>& drive) {
    // The driver is armed before Execute, because Execute blocks in the dialog's modal loop until
    // the dialog closes. It lives until this function returns.
    const auto driver =
        testsupport::WhenOpen<DictSelectForm>([&drive](DictSelectForm& form) { drive(&form); });
    return DictSelectForm::Execute(kind);
}

} // namespace

class TestDictSelectForm : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test: it reconnects the database, which failureIsReportedAndGivesNothing
    // closes, and clears the recorded messages so each test counts its own.
    void init() {
        mxDicts::ConnectToDictsDataBase();
        testsupport::Ui().shown.clear();
    }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }

    void opensOnTheWholeListWithTheHint() {
        DictSelectForm form(mxDicts::kTnved);
        QCOMPARE(form.windowTitle(), QStringLiteral("Выбор из справочника"));
        // The tests' classifier holds 6 Tnved rows, and column 1 is headed with the name.
        QCOMPARE(grid(&form)->model()->rowCount(), 6);
        QCOMPARE(grid(&form)->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Наименование"));
        QCOMPARE(filterBox(&form)->text(), kHint);
        QVERIFY(filterBox(&form)->font().italic());
        // With no filter, the current code is that of the first row.
        QCOMPARE(form.GetCurrentCode(), QStringLiteral("0101210000"));
    }

    void typingFilters_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // "46" occurs in only one Tnved code and in none of its names, so one row is left.
        QTest::newRow("digits in code") << int(mxDicts::kTnved) << "46" << QStringList{"4601210000"};
        QTest::newRow("digits in a name too")
            << int(mxDicts::kOkved) << "46" << QStringList{"46.90", "47.11"};
        // The filter keeps the point as typed, so "4690" does not match the code "46.90".
        QTest::newRow("points stay part of the code") << int(mxDicts::kOkved) << "4690" << QStringList{};
        QTest::newRow("lower-case Cyrillic finds capitals")
            << int(mxDicts::kTnved) << "бамбук" << QStringList{"4601210000"};
        QTest::newRow("a blank is part of the filter")
            << int(mxDicts::kTnved) << "10 кг" << QStringList{"8471300000"};
        QTest::newRow("countries by full name") << int(mxDicts::kOksm) << "федерац" << QStringList{"643"};
        // Countries match by full name only: the short name gives no rows.
        QTest::newRow("short name not listed") << int(mxDicts::kOksm) << "россия" << QStringList{};
        QTest::newRow("Latin letters") << int(mxDicts::kDealCond) << "ex" << QStringList{"EXW"};
        // A kind outside the dictionaries gives an empty grid, so the current code is the empty
        // string that codes.value(0) yields.
        QTest::newRow("kind outside 1..7") << 8 << "1" << QStringList{};
    }
    void typingFilters() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        DictSelectForm form(kind);
        form.show();
        // Keys go to the grid, not to the box. The filter box shows what was typed, in bold.
        type(grid(&form), typed);
        QCOMPARE(form.filterText(), typed);
        QCOMPARE(shownCodes(&form), codes);
        QCOMPARE(form.GetCurrentCode(), codes.value(0));
        QCOMPARE(filterBox(&form)->text(), typed);
        QVERIFY(filterBox(&form)->font().bold());
    }

    void typingAnywhereReachesTheFilter() {
        DictSelectForm form(mxDicts::kTnved);
        form.show();
        // Text typed on the Cancel button and text typed in the box both join the same filter:
        // "01" plus "01" makes "0101".
        type(form.findChild<QPushButton*>(QStringLiteral("theCancel")), QStringLiteral("01"));
        type(filterBox(&form), QStringLiteral("01"));
        QCOMPARE(form.filterText(), QStringLiteral("0101"));
        QCOMPARE(shownCodes(&form), (QStringList{"0101210000", "0101290000"}));
    }

    void backspace() {
        DictSelectForm form(mxDicts::kTnved);
        form.show();
        // Backspace on an empty filter is still swallowed, and the hint stays in place.
        QVERIFY(press(grid(&form), Qt::Key_Backspace, QStringLiteral("\b"))); // empty filter: swallowed
        QCOMPARE(form.filterText(), QString());
        QCOMPARE(filterBox(&form)->text(), kHint);
        type(grid(&form), QStringLiteral("460"));
        // "460" leaves one row. One backspace makes the filter "46", and two more empty it,
        // bringing back the hint and all 6 rows.
        QCOMPARE(shownCodes(&form).size(), 1);
        QVERIFY(press(grid(&form), Qt::Key_Backspace, QStringLiteral("\b")));
        QCOMPARE(form.filterText(), QStringLiteral("46"));
        press(grid(&form), Qt::Key_Backspace, QStringLiteral("\b"));
        press(grid(&form), Qt::Key_Backspace, QStringLiteral("\b"));
        QCOMPARE(filterBox(&form)->text(), kHint);
        QCOMPARE(shownCodes(&form).size(), 6);
    }

    void enterPicksTheCurrentRow() {
        const QString code = executeDriven(mxDicts::kOksm, [](DictSelectForm* form) {
            type(grid(form), QStringLiteral("федерац"));
            press(grid(form), Qt::Key_Return, QStringLiteral("\r"));
        });
        QCOMPARE(code, QStringLiteral("643"));
    }

    void arrowsMoveThenEnter() {
        const QString code = executeDriven(mxDicts::kRegion, [](DictSelectForm* form) {
            // Down moves from the first row to the second, and keypad Enter picks it as Return
            // does, giving "78".
            press(grid(form), Qt::Key_Down);
            press(grid(form), Qt::Key_Enter, QStringLiteral("\r"));
        });
        QCOMPARE(code, QStringLiteral("78"));
    }

    void escapeReturnsNothingEvenWithARow() {
        bool hadRow = false;
        const QString code = executeDriven(mxDicts::kOkei, [&hadRow](DictSelectForm* form) {
            // The dialog already has a current row, yet Escape returns an empty code.
            hadRow = !form->GetCurrentCode().isEmpty();
            press(grid(form), Qt::Key_Escape, QStringLiteral("\x1b"));
        });
        QVERIFY(hadRow);
        QCOMPARE(code, QString());
    }

    void enterWithoutARowWarnsAndStaysOpen() {
        bool stillOpen = false;
        const QString code = executeDriven(mxDicts::kTnved, [&stillOpen](DictSelectForm* form) {
            // "zzz" leaves no rows, so Return shows one warning and the dialog stays open with
            // result 0. The driver then ends, leaving the dialog to close without a pick.
            type(grid(form), QStringLiteral("zzz"));
            press(grid(form), Qt::Key_Return, QStringLiteral("\r"));
            stillOpen = form->isVisible() && form->result() == 0;
        });
        QVERIFY(stillOpen);
        QCOMPARE(code, QString());
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].icon, MsgIcon::Warning);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Выбор из справочника"));
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Необходимо выбрать элемент справочника."));
    }

    void doubleClickPicksThatRow() {
        const QString code = executeDriven(mxDicts::kTnved, [](DictSelectForm* form) {
            QTableView* view = grid(form);
            // Row 2, column 1 is the name cell of the third row, whose code is 4601210000.
            const QRect cell = view->visualRect(view->model()->index(2, 1));
            // The first click of a double click comes as a click of its own.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        });
        QCOMPARE(code, QStringLiteral("4601210000"));
    }

    void closeBoxReturnsNothing() {
        // Closing the window counts as a cancel and gives an empty code.
        const QString code = executeDriven(mxDicts::kTnved, [](DictSelectForm* form) { form->close(); });
        QCOMPARE(code, QString());
    }

    void failureIsReportedAndGivesNothing() {
        // With the dictionary database closed, FillDict fails. Execute reports the error chain
        // under "Сбой программы" and returns an empty code, and init reconnects before the next
        // test.
        mxDicts::CloseDictsDataBase();
        QCOMPARE(DictSelectForm::Execute(mxDicts::kOkved), QString());
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Сбой программы"));
        QVERIFY2(testsupport::Ui().shown[0].text.startsWith(
                     QStringLiteral("[Velmora::DictSelectForm.Execute (100)]\r\n"
                                    "[Velmora::DictSelectForm.FillDict (100)]\r\n"
                                    "[Velmora::mxDicts.GetOkvedRS (100)]\r\n")),
                 qPrintable(testsupport::Ui().shown[0].text));
    }
};

VELMORA_TEST_MAIN(TestDictSelectForm)
#include "tst_dict_select_form.moc"
