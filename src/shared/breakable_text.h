#pragma once
// The text a message box shows. A box breaks lines only between words, so a path of thousands of
// characters would run past its right edge: a long word gets places to break (after each "/", and
// every 50 characters of a run without one), and one too long to stand whole in a box that fits the
// screen keeps its beginning and its end around "…". Breaks and cuts fall between whole characters
// only: a pair of surrogates (an emoji) or a letter with its combining marks is never parted.
//
//   BreakableText(QStringLiteral("Папка: /") + QString(70, u'a'))   // "Папка: /\u200B" + 50 "a" + "\u200B" + 20 "a"
#include <QString>

// aText with zero-width spaces (U+200B, shown as nothing) at the places to break its long words, and
// each word over 400 characters shown by its two ends.
QString BreakableText(const QString& aText);
