#pragma once
// The text a message box shows. A box breaks lines only between words, so a path of thousands of
// characters would run past its right edge: a long word gets places to break (after each "/", and
// every 50 characters of a run without one), and one too long to stand whole in a box that fits the
// screen keeps its beginning and its end around "…". Breaks and cuts fall between whole characters
// as Unicode defines them (shared/grapheme_clusters.h): a flag, an emoji with its skin tone or joined
// to others, a letter with its marks stay in one piece; only a cluster longer than 50 units is parted,
// between its code points.
//
//   BreakableText(QStringLiteral("Папка: /") + QString(70, u'a'))
//   // "Папка: /\u200B\u2060" + 50 "a" + "\u200B\u2060" + 20 "a"
#include <QString>

// aText with a zero width space and a word joiner (U+200B U+2060, shown as nothing) at the places to
// break its long words, and each word over 400 characters shown by its two ends.
QString BreakableText(const QString& aText);
