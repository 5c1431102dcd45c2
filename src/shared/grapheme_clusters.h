#pragma once
// Where a text's characters as a reader sees them (grapheme clusters as Unicode defines them) begin
// and end: a flag's two regional letters, an emoji with its skin tone, emoji joined by ZWJ, a tag
// sequence, a letter with its marks. ICU's character break iterator finds them: Qt 6.4's finder puts
// a boundary at every code unit after a Devanagari or Tamil letter.
//
//   GraphemeBoundaries(u"a\U0001F1F7\U0001F1FAb")   // {0, 1, 5, 6}
#include <QStringView>
#include <vector>

// The boundaries between aText's clusters, 0 and its size included.
std::vector<qsizetype> GraphemeBoundaries(QStringView aText);
