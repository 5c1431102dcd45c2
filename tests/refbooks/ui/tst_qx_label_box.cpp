// The labelled boxes: one value in three views, when Change comes, colours, focus, sizes, and the
// drop-down boxes' geometry and keys.
#include "../heap_test_support.h"
#include "joining_typing.h"

#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "refbooks/ui/qx_label_box_drop_down.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

using namespace heaptest;
using screenunits::TwipsToPixelsX;
using screenunits::TwipsToPixelsY;

namespace {

// A shown, active window holding the control under test and a plain line edit to move the focus to.
struct Host {
    // Controls are created with this window as parent, so they go when the Host goes.
    QWidget window;
    QLineEdit* other;
    // The extra line edit sits at y 400, below any control the tests place at the top. Focusing it
    // takes the focus out of the control without covering it.
    Host() {
        other = new QLineEdit(&window);
        other->setGeometry(0, 400, 100, 20);
        window.resize(500, 500);
    }
    bool Show() {
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus and geometry checks need the window active. A false result here fails them through
        // the caller's QVERIFY.
        return QTest::qWaitForWindowActive(&window);
    }
};

// Returns the one view among Label, TextBox and TextBoxML that is not hidden. It returns null when
// none or more than one is shown, so a caller's QVERIFY catches both cases.
QWidget* ShownView(QxLabelBox& box) {
    QWidget* shown = nullptr;
    for (QWidget* w : {static_cast<QWidget*>(box.Label), static_cast<QWidget*>(box.TextBox),
                       static_cast<QWidget*>(box.TextBoxML)})
        if (!w->isHidden()) {
            if (shown) return nullptr;  // more than one
            shown = w;
        }
    return shown;
}

}  // namespace

class TestQxLabelBox : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // The multi-line box's held text starts with a line break, which it holds as a paragraph
    // separator and its value as CR LF: the break counts two characters.
    void joiningTyping(bool aWordWrap) {
        QFETCH(QString, held);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(int, way);
        Host host;
        // The text is set and the caret placed while the box is still unshown. Typing happens only
        // once the window is active.
        auto* box = new QxLabelBox(&host.window);
        box->resize(300, 60);
        box->SetWordWrap(aWordWrap);
        // The limit equals the value's length. In the multi-line case the leading break is written
        // as CR LF, one character more than held, so anything typed must be refused.
        box->SetMaxLength(int(held.size()) + (aWordWrap ? 1 : 0));
        const QString value = aWordWrap ? QStringLiteral("\r\n") + held.mid(1) : held;
        box->SetText(value);
        QVERIFY(host.Show());
        QWidget* view = aWordWrap ? static_cast<QWidget*>(box->TextBoxML) : static_cast<QWidget*>(box->TextBox);
        view->setFocus();
        if (aWordWrap) {
            QTextCursor cursor = box->TextBoxML->textCursor();
            // The caret is placed in the editor's own text, where the break is one character, not
            // in the value's CR LF form.
            cursor.setPosition(caret);
            box->TextBoxML->setTextCursor(cursor);
        } else {
            box->TextBox->setCursorPosition(caret);
        }
        // way comes from the data rows and picks how TypeInto delivers the text. Whatever the way,
        // the value and the editor must come out unchanged.
        testsupport::TypeInto(view, typed, way);
        QCOMPARE(box->Text(), value);
        // The editor shows the break as a single newline, while Text() keeps CR LF.
        if (aWordWrap) QCOMPARE(box->TextBoxML->toPlainText(), QStringLiteral("\n") + held.mid(1));
        else QCOMPARE(box->TextBox->text(), held);
    }

private slots:
    void cleanupTestCase() { mxDictsHeap::Release(); }

    // Change: never for Text, once for a new Caption, once per typed character.
    void changeEvents_data() {
        QTest::addColumn<bool>("wordWrap");
        QTest::newRow("one-line box") << false;
        QTest::newRow("multi-line box") << true;
    }
    void changeEvents() {
        QFETCH(bool, wordWrap);
        QxLabelBox box;
        box.resize(200, 40);
        box.SetWordWrap(wordWrap);
        QSignalSpy change(&box, &QxLabelBox::Change);
        // SetText with the same value twice raises no Change. The value still reaches all three
        // views.
        box.SetText(QStringLiteral("643"));
        box.SetText(QStringLiteral("643"));
        QCOMPARE(change.count(), 0);
        QCOMPARE(box.Text(), QStringLiteral("643"));
        QCOMPARE(box.TextBox->text(), QStringLiteral("643"));
        QCOMPARE(box.TextBoxML->toPlainText(), QStringLiteral("643"));
        // SetCaption, unlike SetText, raises Change, but only when the caption differs. The second
        // identical call leaves the count at 1.
        box.SetCaption(QStringLiteral("112"));
        QCOMPARE(change.count(), 1);
        box.SetCaption(QStringLiteral("112"));
        QCOMPARE(change.count(), 1);
        QWidget* view = wordWrap ? static_cast<QWidget*>(box.TextBoxML) : static_cast<QWidget*>(box.TextBox);
        QTest::keyClick(view, Qt::Key_End);
        // End then '4' appends to 112, giving 1124 in the value and in every view. It raises one
        // more Change, for 2 in all.
        QTest::keyClick(view, '4');
        QCOMPARE(change.count(), 2);
        QCOMPARE(box.Text(), QStringLiteral("1124"));
        QCOMPARE(box.Label->text(), QStringLiteral("1124"));
        QCOMPARE(box.TextBox->text(), QStringLiteral("1124"));
        QCOMPARE(box.TextBoxML->toPlainText(), QStringLiteral("1124"));
    }

    void maxLengthHoldsInBothBoxes_data() { changeEvents_data(); }
    void maxLengthHoldsInBothBoxes() {
        QFETCH(bool, wordWrap);
        QxLabelBox box;
        box.SetWordWrap(wordWrap);
        box.SetMaxLength(3);
        QWidget* view = wordWrap ? static_cast<QWidget*>(box.TextBoxML) : static_cast<QWidget*>(box.TextBox);
        QTest::keyClicks(view, QStringLiteral("abcd"));
        QCOMPARE(box.Text(), QStringLiteral("abc"));
        // Zero lifts the limit: the four further letters all go in, giving seven characters.
        box.SetMaxLength(0);
        QTest::keyClicks(view, QStringLiteral("defg"));
        QCOMPARE(box.Text(), QStringLiteral("abcdefg"));
    }

    // An emoji (two UTF-16 units) pasted at the limit goes in whole or not at all.
    void emojiPastedAtTheLimit_data() { changeEvents_data(); }
    void emojiPastedAtTheLimit() {
        QFETCH(bool, wordWrap);
        QxLabelBox box;
        box.SetWordWrap(wordWrap);
        box.SetMaxLength(5);
        QWidget* view = wordWrap ? static_cast<QWidget*>(box.TextBoxML) : static_cast<QWidget*>(box.TextBox);
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const auto paste = [&] {
            if (wordWrap) box.TextBoxML->insertPlainText(emoji);
            else box.TextBox->insert(emoji);
        };
        QTest::keyClicks(view, QStringLiteral("abcd"));
        // At four characters out of five, the emoji's two units would make six, so none of it goes
        // in.
        paste();
        QCOMPARE(box.Text(), QStringLiteral("abcd"));
        QCOMPARE(box.TextBox->text(), QStringLiteral("abcd"));
        QTest::keyClick(view, Qt::Key_Backspace);
        // After Backspace three characters remain. Three plus two is exactly the limit, so the
        // emoji goes in whole and reaches both views.
        paste();
        QCOMPARE(box.Text(), "abc" + emoji);
        QCOMPARE(box.TextBox->text(), "abc" + emoji);
        QCOMPARE(box.TextBoxML->toPlainText(), "abc" + emoji);
    }

    // What is typed into a full box goes, also where it joins the character before it (in the box of
    // several lines too, whose breaks its value writes as CR LF): the box keeps what it held.
    void joiningTypingKeepsTheOneLineBox_data() { testsupport::JoiningRows(6); }
    void joiningTypingKeepsTheOneLineBox() { joiningTyping(false); }
    void joiningTypingKeepsTheMultiLineBox_data() { testsupport::JoiningRows(6); }
    void joiningTypingKeepsTheMultiLineBox() { joiningTyping(true); }

    // A value the host sets is shown and read back whole, line ends and all, however long; typing
    // never makes it longer, and shortening it is typing like any other.
    void valueSetStaysWhole_data() { changeEvents_data(); }
    void valueSetStaysWhole() {
        QFETCH(bool, wordWrap);
        QxLabelBox box;
        box.resize(200, 40);
        box.SetWordWrap(wordWrap);
        box.SetMaxLength(5);
        QSignalSpy change(&box, &QxLabelBox::Change);
        // The value is well over the limit of 5 and holds CR LF. SetText keeps it whole and raises
        // no Change.
        const QString value = QStringLiteral("строка\r\nвторая строка");
        box.SetText(value);
        QCOMPARE(box.Text(), value);
        QCOMPARE(change.count(), 0);
        QWidget* view = wordWrap ? static_cast<QWidget*>(box.TextBoxML) : static_cast<QWidget*>(box.TextBox);
        // Ctrl+End reaches the end of the whole multi-line document; in the one-line box End alone
        // does it.
        QTest::keyClick(view, Qt::Key_End, wordWrap ? Qt::ControlModifier : Qt::NoModifier);
        // Any typed character would make the over-long value longer, so 'x' is refused and the
        // count stays 0.
        QTest::keyClick(view, 'x');
        QCOMPARE(box.Text(), value);
        QCOMPARE(change.count(), 0);
        // Backspace drops the value's last character and counts as typing: exactly one Change.
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(box.Text(), QStringLiteral("строка\r\nвторая строк"));
        QCOMPARE(change.count(), 1);
    }

    void views_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<QString>("view");
        // A disabled box shows its label whatever the word wrap. An enabled one shows the
        // multi-line or the one-line editor, by word wrap.
        QTest::newRow("disabled") << false << true << "label";
        QTest::newRow("disabled, one line") << false << false << "label";
        QTest::newRow("enabled, wrapping") << true << true << "multi-line";
        QTest::newRow("enabled, one line") << true << false << "one-line";
    }
    void views() {
        QFETCH(bool, enabled);
        QFETCH(bool, wordWrap);
        QFETCH(QString, view);
        Host host;
        auto* box = new QxLabelBox(&host.window);
        box->setGeometry(0, 0, 200, 40);
        box->SetText(QStringLiteral("текст"));
        box->SetEnabled(enabled);
        box->SetWordWrap(wordWrap);
        QVERIFY(host.Show());
        QWidget* shown = ShownView(*box);
        QVERIFY(shown);
        const QString name = shown == box->Label ? "label" : shown == box->TextBoxML ? "multi-line" : "one-line";
        QCOMPARE(name, view);
        // The shown view takes the whole area of the box, here 200 by 40.
        QCOMPARE(shown->geometry(), QRect(0, 0, 200, 40));
        box->setFocus();
        // Focus set on the box ends inside it only when it is enabled. A disabled box, showing its
        // label, holds no focus within.
        QCOMPARE(box->isAncestorOf(QApplication::focusWidget()), enabled);
    }

    void correctlyColours() {
        QxLabelBox box;
        box.SetText(QStringLiteral("99"));
        const QColor normal = QApplication::palette().color(QPalette::WindowText);
        // The design colours until a host says otherwise.
        QCOMPARE(box.TextBoxML->palette().color(QPalette::Active, QPalette::Text),
                 QApplication::palette().color(QPalette::Active, QPalette::Text));
        // SetCorrectly(false) turns red (255, 0, 0) the text of both editors and the label's
        // disabled WindowText.
        box.SetCorrectly(false);
        QCOMPARE(box.TextBox->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(box.TextBoxML->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(box.Label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 0, 0));
        // Set back to true, the one-line text returns to the application's WindowText colour,
        // taken before the change, and Correctly() reads true.
        box.SetCorrectly(true);
        QCOMPARE(box.TextBox->palette().color(QPalette::Active, QPalette::Text), normal);
        QVERIFY(box.Correctly());
    }

    // Focus selects the whole text; leaving takes the selection away; LostFocus once per leaving.
    void focus() {
        Host host;
        auto* box = new QxLabelBoxAndButton(&host.window);
        // This is the size the cards place the control at, 4470 by 315 twips, converted to pixels
        // per axis.
        box->setGeometry(0, 0, TwipsToPixelsX(4470), TwipsToPixelsY(315));
        box->SetWordWrap(false);
        box->SetText(QStringLiteral("643 – Россия"));
        QSignalSpy lost(box, &QxLabelBoxAndButton::LostFocus);
        QVERIFY(host.Show());
        QLineEdit* edit = box->QxLabelBox1->TextBox;
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), box->Text());
        // Moving focus to the control's own button clears the text selection. It is not leaving
        // the control, so LostFocus stays at 0.
        box->Command1->setFocus();  // still inside the control
        QCOMPARE(lost.count(), 0);
        QVERIFY(!edit->hasSelectedText());
        // Focus on the host's other edit leaves the control, and the waiting compare expects
        // exactly one LostFocus.
        host.other->setFocus();
        QTRY_COMPARE(lost.count(), 1);
        // An empty box keeps its caret.
        box->SetText(QString());
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(!edit->hasSelectedText());
    }

    // A control that goes while its text box holds the focus tells no one the focus left it: its host may
    // be going too (the sanitizers' build reports the control's own half-destroyed slot otherwise).
    void deletedHoldingTheFocus_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("box") << "box";
        QTest::newRow("box and button") << "button";
        QTest::newRow("drop-down list") << "list";
    }
    void deletedHoldingTheFocus() {
        QFETCH(QString, kind);
        Host host;
        QWidget* control = nullptr;
        QxLabelBox* inner = nullptr;
        // This stays null for the drop-down list, which gets no spy, so only the other two kinds
        // check the count.
        std::unique_ptr<QSignalSpy> lost;  // the control's own LostFocus, where it has one
        if (kind == "box") {
            control = inner = new QxLabelBox(&host.window);
            lost = std::make_unique<QSignalSpy>(inner, &QxLabelBox::LostFocus);
        } else if (kind == "button") {
            auto* withButton = new QxLabelBoxAndButton(&host.window);
            control = withButton;
            inner = withButton->QxLabelBox1;
            lost = std::make_unique<QSignalSpy>(withButton, &QxLabelBoxAndButton::LostFocus);
        } else {
            auto* list = new QxLabelBoxAndListView(&host.window);
            control = list;
            inner = list->mQxLabelBox;
        }
        control->setGeometry(0, 0, 200, 30);
        inner->SetWordWrap(false);
        QVERIFY(host.Show());
        inner->TextBox->setFocus();
        QTRY_VERIFY(inner->TextBox->hasFocus());
        // The control is deleted while its inner text box still holds the focus. The spy must then
        // see no LostFocus from it.
        delete control;
        if (lost) QCOMPARE(lost->count(), 0);
    }

    void buttonBoxSizes_data() {
        QTest::addColumn<int>("height");  // twips
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expectedHeight");
        QTest::addColumn<int>("expectedWidth");
        // Sizes below the minimum are raised to 195 twips high and 390 wide. A size of 315 by 4470
        // is kept as given.
        QTest::newRow("too low and too narrow") << 100 << 100 << 195 << 390;
        QTest::newRow("as the cards place it") << 315 << 4470 << 315 << 4470;
    }
    void buttonBoxSizes() {
        QFETCH(int, height);
        QFETCH(int, width);
        QFETCH(int, expectedHeight);
        QFETCH(int, expectedWidth);
        Host host;
        auto* box = new QxLabelBoxAndButton(&host.window);
        box->setMinimumSize(0, 0);
        QVERIFY(host.Show());
        box->resize(TwipsToPixelsX(width), TwipsToPixelsY(height));
        const int h = TwipsToPixelsY(expectedHeight);
        // The 390 width is checked as twice the pixel height of 195 twips, not as 390 twips
        // converted on X. So the minimum width follows the height in pixels.
        const int w = expectedWidth == 390 ? 2 * TwipsToPixelsY(195) : TwipsToPixelsX(expectedWidth);
        QCOMPARE(box->size(), QSize(w, h));
        // The button is a square of side h at the right end. The box takes the rest, w minus h
        // wide, from x 0.
        QCOMPARE(box->QxLabelBox1->geometry(), QRect(0, 0, w - h, h));
        QCOMPARE(box->Command1->geometry(), QRect(w - h, 0, h, h));
    }

    void buttonPicture() {
        const QImage img = QxLabelBoxAndButton::ButtonPicture().toImage();
        QCOMPARE(img.size(), QSize(16, 16));
        QCOMPARE(img.pixelColor(0, 0), QColor(214, 239, 254));
        QCOMPARE(img.pixelColor(8, 5), QColor(120, 154, 255));
        int topWidth = 0, height = 0;
        // The shape is checked by counting pixels of the second colour: nine along row 4 and nine
        // down column 8.
        for (int x = 0; x < 16; ++x) topWidth += img.pixelColor(x, 4) == QColor(120, 154, 255);
        for (int y = 0; y < 16; ++y) height += img.pixelColor(8, y) == QColor(120, 154, 255);
        QCOMPARE(topWidth, 9);
        QCOMPARE(height, 9);
    }

    void buttonBoxEvents() {
        QxLabelBoxAndButton box;
        QSignalSpy change(&box, &QxLabelBoxAndButton::Change);
        QSignalSpy click(&box, &QxLabelBoxAndButton::Click);
        box.SetText(QStringLiteral("a"));
        QCOMPARE(change.count(), 0);
        // SetText raised no Change, but setting the inner box's caption comes out as the outer
        // control's Change.
        box.QxLabelBox1->SetCaption(QStringLiteral("b"));
        QCOMPARE(change.count(), 1);
        box.Command1->click();
        // One click on the inner button comes out once as the control's Click. The tag is then
        // read back as set.
        QCOMPARE(click.count(), 1);
        box.SetTag(QStringLiteral("44"));
        QCOMPARE(box.Tag(), QStringLiteral("44"));
        // Disabling the control disables its button and switches its box to the label view.
        box.SetEnabled(false);
        QVERIFY(!box.Command1->isEnabled());
        QCOMPARE(ShownView(*box.QxLabelBox1), box.QxLabelBox1->Label);
    }

    // 30 high with 4 rows: 150 while focused, the box keeping the top 30; 30 again after.
    void dropDownGeometry_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("openHeight");
        // The open height is the box's 30 plus the rows: 30 + 4 x 30 = 150. Zero or negative rows
        // open to 30 + 30 = 60.
        QTest::newRow("default 4 rows") << 4 << 150;
        QTest::newRow("0 rows: one collapsed height") << 0 << 60;
        QTest::newRow("negative") << -3 << 60;
    }
    void dropDownGeometry() {
        QFETCH(int, rows);
        QFETCH(int, openHeight);
        Host host;
        auto* box = new QxLabelBoxAndListView(&host.window);
        box->setGeometry(10, 10, 200, 30);
        if (rows != 4) box->SetRowInListView(rows);
        // A freshly made control reports 4 rows, the default.
        QCOMPARE(QxLabelBoxAndListView().RowInListView(), 4);
        QVERIFY(host.Show());
        box->setFocus();
        QTRY_COMPARE(box->height(), openHeight);
        QCOMPARE(box->mQxLabelBox->geometry(), QRect(0, 0, 200, 30));
        // The list fills what lies below the box: from y 30, openHeight minus 30 high.
        QCOMPARE(box->mListView->geometry(), QRect(0, 30, 200, openHeight - 30));
        QVERIFY(box->mListView->isVisible());
        host.other->setFocus();
        // Leaving the focus shrinks the control back to 30 and hides the list.
        QTRY_COMPARE(box->height(), 30);
        QVERIFY(!box->mListView->isVisible());
    }

    // Five surnames: all listed; Down into the grid, Up twice back; Enter takes a record; typing seeks.
    void dropDownGrid() {
        // The five surnames go into the Surname table of the database opened here, in an unsorted
        // order.
        QVERIFY(OpenIn(dir.filePath(QStringLiteral("names"))));
        for (const char* n : {"Дмитриев", "Антонов", "Васильев", "Борисов", "Григорьев"})
            mxDictsHeap::HDB().Database()->Execute(QStringLiteral("INSERT INTO Surname (Text) VALUES (?1)"),
                                                   {Value(QString::fromUtf8(n))});
        Host host;
        auto* box = new QxLabelBoxAndTDBGrid(&host.window);
        box->setGeometry(10, 10, 200, 30);
        QSignalSpy select(box, &QxLabelBoxAndTDBGrid::SelectValue);
        QVERIFY(host.Show());
        box->setFocus();
        QTRY_VERIFY(box->Dropped());
        QCOMPARE(box->mTDBGrid->model()->rowCount(), 5);
        // The rows come back sorted: Антонов first, then Борисов, Васильев, Григорьев, Дмитриев.
        QCOMPARE(box->mTDBGrid->model()->index(0, 0).data().toString(), QStringLiteral("Антонов"));
        QWidget* text = box->mQxLabelBox->TextBoxML;
        QTest::keyClick(text, Qt::Key_Down);
        QTRY_VERIFY(box->mTDBGrid->hasFocus());
        QCOMPARE(box->mTDBGrid->currentIndex().row(), 0);
        // The first Up from row 0 keeps the focus in the grid. Only the second returns it to the
        // text, with the grid still dropped.
        QTest::keyClick(box->mTDBGrid, Qt::Key_Up);
        QVERIFY(box->mTDBGrid->hasFocus());
        QTest::keyClick(box->mTDBGrid, Qt::Key_Up);
        QTRY_VERIFY(text->hasFocus());
        QVERIFY(box->Dropped());
        QTest::keyClick(text, Qt::Key_Down);
        QTRY_VERIFY(box->mTDBGrid->hasFocus());
        QTest::keyClick(box->mTDBGrid, Qt::Key_Down);
        // Down from row 0 reaches row 1, Борисов. Return puts it in the text and raises
        // SelectValue once.
        QTest::keyClick(box->mTDBGrid, Qt::Key_Return);
        QCOMPARE(box->Text(), QStringLiteral("Борисов"));
        QCOMPARE(select.count(), 1);
        QCOMPARE(select[0][0].toInt(), 13);
        // Escape raises SelectValue a second time, with an argument that differs from the one
        // Return gave.
        QTest::keyClick(box->mTDBGrid, Qt::Key_Escape);
        QCOMPARE(select.count(), 2);
        QCOMPARE(select[1][0].toInt(), 27);
        // Typing makes the first record not less than the text current.
        box->mQxLabelBox->SetCaption(QStringLiteral("вб"));
        // With case ignored, вб sorts after Васильев and not after Григорьев, so the current row
        // moves from 1 to 3.
        QCOMPARE(box->mTDBGrid->currentIndex().row(), 3);  // Григорьев
        box->mQxLabelBox->SetCaption(QStringLiteral("Я"));
        // Я sorts after every surname, so no record qualifies and the row stays at 3.
        QCOMPARE(box->mTDBGrid->currentIndex().row(), 3);  // past the end: stays
        host.other->setFocus();
        QTRY_COMPARE(box->height(), 30);
    }

    void listViewRaisesNothingForKeys() {
        QxLabelBoxAndListView box;
        // The list starts empty. Return and Down in the text must then leave the focus out of the
        // list.
        QCOMPARE(box.mListView->count(), 0);
        QTest::keyClick(box.mQxLabelBox->TextBoxML, Qt::Key_Return);
        QTest::keyClick(box.mQxLabelBox->TextBoxML, Qt::Key_Down);
        QVERIFY(!box.mListView->hasFocus());
    }
};

VELMORA_TEST_MAIN(TestQxLabelBox)
#include "tst_qx_label_box.moc"
