#pragma once
// What a text box gives back of its text, shared by the forms' boxes (the row editor, the
// reference-book cards, the labelled boxes). Widget-free: the box hands its text in.
//
//   boxtext::WithCrLf(QStringLiteral("a\nb"))                     // "a\r\nb"
//   boxtext::WithinLimit(QStringLiteral("abc"), QStringLiteral("abXc"), 3, 3)   // {"abc", 2}
#include <QString>

namespace boxtext {

// The text with every line break written as CR LF, the line end the program's files carry: CR LF
// itself, a lone CR or LF, and the paragraph and line separators a box of several lines holds.
QString WithCrLf(const QString& aText);

// A box's limit and a field's width count UTF-16 units, as the program's checks and stores count a
// value's characters: a character beyond the basic plane (an emoji) takes two. A character as the
// reader sees it (an emoji, a flag's two letters, an emoji with its skin tone or joined to others by
// ZWJ, a letter with its marks) is never cut: it stays whole or goes whole.

// The first aUnits units of aText (all of it when aUnits is negative), less the start of a character
// that the cut would part: the cut of a text to a box's or a field's width.
QString Left(const QString& aText, qsizetype aUnits);

// aText without its last character, a pair of surrogates whole (what Backspace at the end leaves).
QString WithoutLastCharacter(const QString& aText);

// A box's text after the user's edit, with its caret.
struct Edit {
    QString text;
    int caret = 0;
};

// A box's character limit holds for what the user types, never for a value the program put in:
// such a value stays whole however long it is, and the user may shorten it. An edit that turned
// aBefore into aAfter (caret at aCaret, just after what came in unless it stands at the start) and
// took it beyond the limit, or beyond its length before when that was longer already, loses what does
// not fit of what came in, from its end; what the box held stays. A line break counts as the two
// characters (CR LF) it is written as, and a break matches a break however either text writes it. A
// character as the reader sees it goes whole; one that joins a character the box held (a mark, a skin
// tone, a flag's second letter) loses only what came in. Half a pair just before the caret (what a text
// box keeps of a character that it cut at its own limit) goes. aLimit 0: no limit.
Edit WithinLimit(const QString& aBefore, const QString& aAfter, int aCaret, int aLimit);

}  // namespace boxtext
