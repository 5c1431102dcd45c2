// A one-line box's limit: what is pasted or typed past it goes, and a character beyond the basic
// plane (two units), or one of several (a flag), stays whole or goes whole; a value the program puts in shows whole.
#include "shared/ui/box_limit.h"
#include "joining_typing.h"
#include "test_sandbox.h"

#include <QLineEdit>

namespace {
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA");  // two regional letters
}  // namespace

class TestBoxLimit : public QObject {
    Q_OBJECT
private slots:
    void pastedCharactersStayWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caretAfter");
        QTest::newRow("emoji at the limit") << "abc" << 3 << kEmoji << "abc" + kEmoji << 5;
        QTest::newRow("emoji one unit past the limit") << "abcd" << 4 << kEmoji << "abcd" << 4;
        QTest::newRow("emoji before the last character") << "abcd" << 3 << kEmoji << "abcd" << 3;
        QTest::newRow("emoji at the start of a box one short") << "abcd" << 0 << kEmoji << "abcd" << 0;
        QTest::newRow("emoji at the start of an empty box") << "" << 0 << kEmoji << kEmoji << 2;
        QTest::newRow("a paste longer than the limit") << "" << 0 << "ab" + kEmoji + kEmoji << "ab" + kEmoji << 4;
        QTest::newRow("flag one letter past the limit") << "ab" << 2 << kFlag << "ab" << 2;
        QTest::newRow("flag that fits") << "a" << 1 << kFlag << "a" + kFlag << 5;
        QTest::newRow("Cyrillic past the limit") << "Ёл" << 2 << "очка" << "Ёлочк" << 5;
    }
    void pastedCharactersStayWhole() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        QFETCH(int, caretAfter);
        QLineEdit box;
        boxlimit::LimitTyping(box, 5);
        box.setText(text);
        box.setCursorPosition(caret);
        box.insert(pasted);
        QCOMPARE(box.text(), result);
        QCOMPARE(box.cursorPosition(), caretAfter);
        QVERIFY(box.isModified());
    }

    // What is typed into a full box goes, also where it joins the character before it: the box keeps
    // what it held, its caret where the typing went in.
    void joiningTypingKeepsTheBox_data() { testsupport::JoiningRows(5); }
    void joiningTypingKeepsTheBox() {
        QFETCH(QString, held);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(int, way);
        QLineEdit box;
        boxlimit::LimitTyping(box, 5);
        box.setText(held);
        box.setCursorPosition(caret);
        testsupport::TypeInto(&box, typed, way);
        QCOMPARE(box.text(), held);
        QCOMPARE(box.cursorPosition(), caret);
    }

    void valueShowsWhole() {
        QLineEdit box;
        boxlimit::LimitTyping(box, 5);
        const QString value = "abcdefg" + kEmoji;
        boxlimit::ShowWhole(box, value, 5);
        QCOMPARE(box.text(), value);
        box.end(false);
        box.insert(QStringLiteral("x"));
        QCOMPARE(box.text(), value);
        // Shortened, it may not grow past its length before the edit.
        box.backspace();
        QCOMPARE(box.text(), QStringLiteral("abcdefg"));
        box.insert(kEmoji);
        QCOMPARE(box.text(), QStringLiteral("abcdefg"));
    }
};

VELMORA_TEST_MAIN(TestBoxLimit)
#include "tst_box_limit.moc"
