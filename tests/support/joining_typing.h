#pragma once
// Typing into a full box: a character that joins the one before the caret (a letter's mark, a skin
// tone, ZWJ and an emoji, a flag's second letter) or a plain letter, typed by a key, committed by an
// input method or pasted with Ctrl+V, must leave the box as it was: only what came in goes. A flag or
// a skin-toned emoji pasted where one unit is left goes whole, never leaving half of it.
//
//   void typing_data() { testsupport::JoiningRows(10); }
//   void typing() {
//       QFETCH(QString, held); QFETCH(int, caret); QFETCH(QString, typed); QFETCH(int, way);
//       ... box->setText(held); box->setCursorPosition(caret);
//       testsupport::TypeInto(box, typed, way);
//       QCOMPARE(box->text(), held);
//   }
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include <initializer_list>

namespace testsupport {

enum JoiningWay { kByKey, kByInputMethod, kByPaste };

// A box the rows are for: how many characters it takes, and its name in the rows' names (none: one box).
struct JoiningBox {
    int limit;
    const char* name = nullptr;
};

// Rows of held (a text that fills its box, or leaves one unit), caret (where the typing goes in), typed,
// way (a JoiningWay) and box (the index of its box in aBoxes).
inline void JoiningRows(std::initializer_list<JoiningBox> aBoxes) {
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("box");
    struct Case {
        const char* name;
        QString before;  // the caret stands after it
        QString after;
        QString typed;
        int room;  // units left free in the box
    };
    const Case cases[] = {
        {"accent after a letter", QStringLiteral("b"), QStringLiteral("cd"), QStringLiteral("\u0301"), 0},
        {"skin tone after an emoji", QStringLiteral("\U0001F44D"), QString(), QStringLiteral("\U0001F3FD"), 0},
        {"ZWJ and an emoji after an emoji", QStringLiteral("\U0001F469"), QString(),
         QStringLiteral("\u200D\U0001F467"), 0},
        {"a flag's second letter", QStringLiteral("\U0001F1F7"), QString(), QStringLiteral("\U0001F1FA"), 0},
        {"plain letter", QStringLiteral("b"), QStringLiteral("cd"), QStringLiteral("X"), 0},
        {"flag where one unit is left", QString(), QString(), QStringLiteral("\U0001F1F7\U0001F1FA"), 1},
        {"skin-toned emoji where one unit is left", QString(), QString(), QStringLiteral("\U0001F44D\U0001F3FD"), 1},
    };
    const char* const ways[] = {"key", "input method", "paste"};
    int index = 0;
    for (const JoiningBox& box : aBoxes) {
        for (const Case& c : cases) {
            const QString filler(box.limit - c.before.size() - c.after.size() - c.room, QLatin1Char('7'));
            for (int way = kByKey; way <= kByPaste; ++way)
                QTest::addRow("%s%s%s, by %s", box.name ? box.name : "", box.name ? ": " : "", c.name, ways[way])
                    << filler + c.before + c.after << int(filler.size() + c.before.size()) << c.typed << way << index;
        }
        ++index;
    }
}
inline void JoiningRows(int aLimit) { JoiningRows({JoiningBox{aLimit}}); }

// Types aText into aBox, which has the focus, the way aWay says.
inline void TypeInto(QWidget* aBox, const QString& aText, int aWay) {
    switch (aWay) {
    case kByKey: QTest::sendKeyEvent(QTest::Click, aBox, Qt::Key_unknown, aText, Qt::NoModifier); break;
    case kByInputMethod: {
        QInputMethodEvent event;
        event.setCommitString(aText);
        QApplication::sendEvent(aBox, &event);
        break;
    }
    default:
        QApplication::clipboard()->setText(aText);
        QTest::keyClick(aBox, Qt::Key_V, Qt::ControlModifier);
        break;
    }
}

}  // namespace testsupport
