// What a text box gives back: line breaks as CR LF, and a limit that holds for typing only.
#include "shared/box_text.h"

#include "test_sandbox.h"

class TestBoxText : public QObject {
    Q_OBJECT

private slots:
    // Every break form becomes one CR LF: a lone CR or LF, either Unicode separator, and CR LF
    // itself, which is not doubled.
    void withCrLf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("no break") << "Болты стальные" << "Болты стальные";
        QTest::newRow("CR LF kept") << "a\r\nb" << "a\r\nb";
        QTest::newRow("LF") << "a\nb\n" << "a\r\nb\r\n";
        QTest::newRow("lone CR") << "a\rb" << "a\r\nb";
        // The first CR stands alone and the CR LF after it is a second break, so "a\r\r\nb" gives
        // two.
        QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\r\n\r\nb";
        // An LF followed by a CR is two breaks, not one pair.
        QTest::newRow("LF CR") << "a\n\rb" << "a\r\n\r\nb";
        QTest::newRow("paragraph and line separators") << QStringLiteral("a\u2029b\u2028c") << "a\r\nb\r\nc";
        QTest::newRow("no-break space kept") << QStringLiteral("1\u00a0000") << QStringLiteral("1\u00a0000");
    }
    void withCrLf() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(boxtext::WithCrLf(text), written);
    }

    // after is the box's text after an edit and caret is the cursor in it; limit counts UTF-16
    // units, with a break counted as two, and 0 means no limit; text and caretAfter say what the
    // box should hold.
    void withinLimit_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretAfter");
        QTest::newRow("within") << "abc" << "abcd" << 4 << 10 << "abcd" << 4;
        QTest::newRow("no limit") << "abc" << "abcdef" << 6 << 0 << "abcdef" << 6;
        // With "abc" already at the limit of 3, the typed X goes and the caret returns to 2, where
        // X was typed.
        QTest::newRow("typed past the limit") << "abc" << "abXc" << 3 << 3 << "abc" << 2;
        // Only one unit of room is left, so of the pasted "XYZ" only X stays: "aXb", caret 2.
        QTest::newRow("pasted past the limit") << "ab" << "aXYZb" << 4 << 3 << "aXb" << 2;
        QTest::newRow("pasted into an empty box") << "" << "01.02.2003 г., ОВД" << 18 << 10 << "01.02.2003" << 10;
        // A value already over its limit may shrink, and may keep a same-length replacement, but
        // may not grow: adding X to its 12 units gives back the 12 and caret 12.
        QTest::newRow("a longer value shortened") << "0123456789ab" << "0123456789a" << 11 << 10 << "0123456789a" << 11;
        QTest::newRow("a longer value grows no more") << "0123456789ab" << "0123456789abX" << 13 << 10
                                                      << "0123456789ab" << 12;
        QTest::newRow("a longer value, a character replaced") << "0123456789ab" << "X123456789ab" << 1 << 10
                                                              << "X123456789ab" << 1;
        // The separator counts as CR LF, two units, so "abcd" with it is 6 units against a limit
        // of 5.
        QTest::newRow("a break counts two") << "abcd" << QStringLiteral("ab\u2029cd") << 3 << 5 << "abcd" << 2;
        QTest::newRow("a break that fits") << "abc" << QStringLiteral("ab\u2029c") << 3 << 5
                                           << QStringLiteral("ab\u2029c") << 3;
        // The first separator is the stored CR LF as the box shows it; the second makes 6 units
        // against 4 and goes.
        QTest::newRow("CR LF before, a break typed") << "a\r\nb" << QStringLiteral("a\u2029b\u2029") << 4 << 4
                                                     << QStringLiteral("a\u2029b") << 3;
        // A caret at 0 stays at 0 while the extra character is dropped.
        QTest::newRow("caret at the start") << "abc" << "abcd" << 0 << 3 << "abc" << 0;

        // A character beyond the basic plane counts two units and is never cut in half.
        const QString e = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString half = e.left(1);
        // e takes two units, so "abc" plus e is exactly 5.
        QTest::newRow("emoji at the limit") << "abc" << "abc" + e << 5 << 5 << "abc" + e << 5;
        // That makes six units against five: all of e goes, not just its second unit.
        QTest::newRow("emoji one unit past the limit") << "abcd" << "abcd" + e << 6 << 5 << "abcd" << 4;
        // Even a half that the box itself kept to stay at its limit is removed, and the next row
        // removes one with no limit at all.
        QTest::newRow("half an emoji the box kept at its limit") << "abcd" << "abcd" + half << 5 << 5 << "abcd" << 4;
        QTest::newRow("half an emoji in a box with no limit") << "ab" << "ab" + half << 3 << 0 << "ab" << 2;
        QTest::newRow("emoji just before the limit") << "abcd" << "abc" + e + "d" << 5 << 5 << "abcd" << 3;
        QTest::newRow("emoji at the start of a full box") << "abcde" << e + "abcde" << 2 << 5 << "abcde" << 0;
        QTest::newRow("emoji into a box of one") << "" << e << 2 << 1 << "" << 0;
        // "ab" plus e is 4 units; the second e would make 6, so the paste is cut there, caret 4.
        QTest::newRow("emoji last of a longer paste") << "" << "ab" + e + e + "cd" << 8 << 5 << "ab" + e << 4;
        // A paste is cut at the first character that does not fit, even though the "x" after it
        // would.
        QTest::newRow("emoji at the cut of a longer paste") << "" << "abcd" + e + "xyz" << 9 << 5 << "abcd" << 4;
        QTest::newRow("emoji cut from the end") << "abc" << "abc" + e << 0 << 4 << "abc" << 0;
        // Shrinking an over-limit value keeps e whole, with the caret after the remaining "d".
        QTest::newRow("emoji kept in a longer value") << "abc" + e + "de" << "abc" + e + "d" << 6 << 3
                                                      << "abc" + e + "d" << 6;
        // So is a character as the reader sees it (a flag, an emoji with its skin tone, emoji joined by
        // ZWJ, a letter with its mark): half of it would show as another character.
        const QString flag = QString::fromUtf8("\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA");
        const QString toned = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
        const QString family = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
        const QString marked = QStringLiteral("e\u0301");
        const QString devanagari = QStringLiteral("\u0915");
        // The flag's two letters take four units; with "ab" that is 6 against 4, so the flag goes
        // whole.
        QTest::newRow("flag one letter past the limit") << "ab" << "ab" + flag << 6 << 4 << "ab" << 2;
        QTest::newRow("flag after a Devanagari letter") << devanagari << devanagari + flag << 5 << 3 << devanagari << 1;
        QTest::newRow("skin tone past the limit") << "ab" << "ab" + toned << 6 << 4 << "ab" << 2;
        // The woman, the ZWJ and the girl take five units, so "a" plus them is 6 against 4.
        QTest::newRow("ZWJ sequence past the limit") << "a" << "a" + family << 6 << 4 << "a" << 1;
        // "abc" plus the plain e would fit in 4, but its mark would not, so the e goes along with
        // the mark.
        QTest::newRow("mark past the limit") << "abc" << "abc" + marked << 5 << 4 << "abc" << 3;
        QTest::newRow("flag cut from the end") << "abc" << "abc" + flag << 0 << 5 << "abc" << 0;
        // "a" plus one flag is 5 units and fits in 6; the second flag goes whole, caret 5.
        QTest::newRow("flag last of a longer paste") << "" << "a" + flag + flag << 9 << 6 << "a" + flag << 5;
        // What joins the character before it (a mark, a skin tone, ZWJ and an emoji, a flag's second
        // letter) goes alone: the box keeps what it held.
        const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D");
        const QString tone = QString::fromUtf8("\xF0\x9F\x8F\xBD");
        const QString woman = QString::fromUtf8("\xF0\x9F\x91\xA9");
        const QString girl = QString::fromUtf8("\xF0\x9F\x91\xA7");
        // r is the flag's first letter and u its second, two units each.
        const QString r = flag.left(2), u = flag.mid(2);
        // A mark typed after b would make 5 units against 4, so it goes and the caret returns to
        // 2.
        QTest::newRow("accent typed after a letter of a full box") << "abcd" << QStringLiteral("ab\u0301cd") << 3 << 4
                                                                    << "abcd" << 2;
        // "ab" and the thumb fill all 4 units, so a tone typed after the thumb goes.
        QTest::newRow("skin tone typed after an emoji") << "ab" + thumb << "ab" + thumb + tone << 6 << 4 << "ab" + thumb << 4;
        QTest::newRow("ZWJ and an emoji after an emoji") << "ab" + woman << "ab" + woman + QStringLiteral("\u200D") + girl
                                                         << 7 << 4 << "ab" + woman << 4;
        QTest::newRow("a flag's second letter") << "ab" + r << "ab" + r + u << 6 << 4 << "ab" + r << 4;
        // With one unit of room, the mark joined to b fits, while X and Y go.
        QTest::newRow("a mark that fits of a longer paste") << "abc" << QStringLiteral("ab\u0301XYc") << 5 << 4
                                                            << QStringLiteral("ab\u0301c") << 3;
        // That is seven units against six: the mark goes, and the kept break is shown as the box
        // shows it.
        QTest::newRow("a mark typed into a box of several lines") << "ab\r\ncd" << QStringLiteral("ab\u0301\u2029cd") << 3
                                                                  << 6 << QStringLiteral("ab\u2029cd") << 2;
        // X splits the CR LF pair, so X goes and the pair stays whole.
        QTest::newRow("a letter typed between CR and LF") << "a\r\nb" << "a\rX\nb" << 3 << 4 << "a\r\nb" << 2;
        // The added a could be either one; the caret at 1 marks the first as typed, so the caret
        // returns to 0.
        QTest::newRow("the same letter typed before its like") << "ab" << "aab" << 1 << 2 << "ab" << 0;
        QTest::newRow("Cyrillic typed past the limit") << "Ёлка" << "ЁлкаЖ" << 5 << 4 << "Ёлка" << 4;
        // Each Cyrillic letter is one unit, so "Ёлочка" keeps "Ёлоч".
        QTest::newRow("Cyrillic pasted past the limit") << "Ёл" << "Ёлочка" << 6 << 4 << "Ёлоч" << 4;
    }
    // Left keeps at most the given number of UTF-16 units without cutting a character from what
    // joins it; 0 gives nothing and a negative count gives the whole text.
    void left_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("cut");
        const QString e = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("emoji fits") << "abc" + e << 5 << "abc" + e;
        QTest::newRow("emoji split") << "abc" + e << 4 << "abc";
        // One unit cannot hold e, so nothing is kept.
        QTest::newRow("emoji first, one unit") << e + "a" << 1 << "";
        QTest::newRow("emoji before the cut") << e + "ab" << 3 << e + "a";
        const QString flag = QString::fromUtf8("\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA");
        QTest::newRow("flag split") << "a" + flag << 3 << "a";
        QTest::newRow("flag fits") << "a" + flag << 5 << "a" + flag;
        // Three units would keep "abe" but split the e from its mark, so only "ab" is kept.
        QTest::newRow("letter and its mark split") << QStringLiteral("abe\u0301") << 3 << "ab";
        QTest::newRow("Cyrillic") << "Ёлка-палка" << 4 << "Ёлка";
        QTest::newRow("short enough") << "abc" << 10 << "abc";
        QTest::newRow("nothing") << "abc" << 0 << "";
        QTest::newRow("negative: all") << "abc" + e << -1 << "abc" + e;
    }
    void left() {
        QFETCH(QString, text);
        QFETCH(int, units);
        QFETCH(QString, cut);
        QCOMPARE(boxtext::Left(text, units), cut);
    }

    void withinLimit() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, caret);
        QFETCH(int, limit);
        QFETCH(QString, text);
        QFETCH(int, caretAfter);
        const boxtext::Edit edit = boxtext::WithinLimit(before, after, caret, limit);
        QCOMPARE(edit.text, text);
        // Both the kept text and the caret must match.
        QCOMPARE(edit.caret, caretAfter);
    }
};

VELMORA_TEST_MAIN(TestBoxText)
#include "tst_box_text.moc"
