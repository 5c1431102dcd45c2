#include "shared/box_text.h"

#include "shared/grapheme_clusters.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace boxtext {

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

bool IsBreak(char16_t c) { return c == kCr || c == kLf || c == kLineSeparator || c == kParagraphSeparator; }

// How many characters aC adds to a text as it is written, aAfterCr when a CR stands before it (a
// break: two; the LF of a CR LF: none more than its CR's two).
int Weight(char16_t aC, bool aAfterCr) {
    if (!IsBreak(aC)) return 1;
    return aC == kLf && aAfterCr ? 0 : 2;
}

int Weight(const QString& aText, qsizetype aAt) {
    return Weight(aText.at(aAt).unicode(), aAt > 0 && aText.at(aAt - 1) == QChar(kCr));
}

qsizetype WrittenLength(const QString& aText) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < aText.size(); ++i) n += Weight(aText, i);
    return n;
}

// The units of the character that ends just before aAt: two for a pair of surrogates.
qsizetype UnitsBefore(const QString& aText, qsizetype aAt) {
    return aAt >= 2 && aText.at(aAt - 1).isLowSurrogate() && aText.at(aAt - 2).isHighSurrogate() ? 2 : 1;
}

// Where the character as the reader sees it (a cluster) that holds the unit just before aAt begins;
// aBounds are the text's cluster boundaries.
qsizetype ClusterStart(const std::vector<qsizetype>& aBounds, qsizetype aAt) {
    const auto next = std::lower_bound(aBounds.begin(), aBounds.end(), aAt);
    return next == aBounds.begin() ? 0 : *std::prev(next);
}

// The units of the line break that starts at aAt, or ends just before it (aBackward): two for a CR LF;
// 0 where there is none.
qsizetype BreakUnits(const QString& aText, qsizetype aAt, bool aBackward) {
    const qsizetype at = aBackward ? aAt - 1 : aAt;
    if (!IsBreak(aText.at(at).unicode())) return 0;
    const bool crLf = aBackward ? aText.at(at) == QChar(kLf) && at > 0 && aText.at(at - 1) == QChar(kCr)
                                : aText.at(at) == QChar(kCr) && at + 1 < aText.size() && aText.at(at + 1) == QChar(kLf);
    return crLf ? 2 : 1;
}

// One step of reading aBefore and aAfter alike from rI and rJ, forward up to aEndI and aEndJ or back
// down to them: the same unit, or a line break in each however it is written (a box of several lines
// holds a break as a paragraph separator, its value as CR LF). False where they differ.
bool SameStep(const QString& aBefore, qsizetype& rI, qsizetype aEndI, const QString& aAfter, qsizetype& rJ,
              qsizetype aEndJ, bool aBackward) {
    if (rI == aEndI || rJ == aEndJ) return false;
    qsizetype ni = 1, nj = 1;
    if (aBefore.at(aBackward ? rI - 1 : rI) != aAfter.at(aBackward ? rJ - 1 : rJ)) {
        ni = BreakUnits(aBefore, rI, aBackward);
        nj = BreakUnits(aAfter, rJ, aBackward);
        if (ni == 0 || nj == 0) return false;
    }
    if (aBackward ? rI - ni < aEndI || rJ - nj < aEndJ : rI + ni > aEndI || rJ + nj > aEndJ) return false;
    rI += aBackward ? -ni : ni;
    rJ += aBackward ? -nj : nj;
    return true;
}

// Where what came in lies in aAfter, [from, to): aBefore's text stands before and after it. It ends at
// the caret, unless the text behind the caret is not aBefore's end (a caret at the start, after an edit
// at the end).
struct CameIn {
    qsizetype from = 0;
    qsizetype to = 0;
};
CameIn WhatCameIn(const QString& aBefore, const QString& aAfter, qsizetype aCaret) {
    qsizetype i = aBefore.size(), j = aAfter.size();
    while (SameStep(aBefore, i, 0, aAfter, j, aCaret, true)) {
    }
    const qsizetype endI = i, to = j;
    i = 0;
    j = 0;
    while (SameStep(aBefore, i, endI, aAfter, j, to, false)) {
    }
    return {j, to};
}

bool IsHalfPair(const QString& aText, qsizetype aAt) {
    const QChar c = aText.at(aAt);
    if (c.isHighSurrogate()) return aAt + 1 >= aText.size() || !aText.at(aAt + 1).isLowSurrogate();
    if (c.isLowSurrogate()) return aAt == 0 || !aText.at(aAt - 1).isHighSurrogate();
    return false;
}

}  // namespace

QString Left(const QString& aText, qsizetype aUnits) {
    if (aUnits < 0 || aUnits >= aText.size()) return aText;
    if (aUnits == 0) return QString();
    // The last boundary not past the cut: a cluster the cut would part goes whole.
    const std::vector<qsizetype> bounds = GraphemeBoundaries(aText);
    return aText.left(*std::prev(std::upper_bound(bounds.begin(), bounds.end(), aUnits)));
}

QString WithoutLastCharacter(const QString& aText) {
    return aText.isEmpty() ? aText : aText.left(aText.size() - UnitsBefore(aText, aText.size()));
}

QString WithCrLf(const QString& aText) {
    QString out;
    out.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t c = aText.at(i).unicode();
        if (!IsBreak(c)) {
            out += QChar(c);
            continue;
        }
        if (c == kCr && i + 1 < aText.size() && aText.at(i + 1) == QChar(kLf)) ++i;
        out += QStringLiteral("\r\n");
    }
    return out;
}

Edit WithinLimit(const QString& aBefore, const QString& aAfter, int aCaret, int aLimit) {
    Edit edit{aAfter, std::clamp(aCaret, 0, int(aAfter.size()))};
    // Half a character, cut off by the box at its own limit.
    if (edit.caret > 0 && IsHalfPair(edit.text, edit.caret - 1)) edit.text.remove(--edit.caret, 1);
    if (aLimit <= 0) return edit;
    const qsizetype allowed = std::max<qsizetype>(aLimit, WrittenLength(aBefore));
    const QString& text = edit.text;
    // The written length of the units before each place.
    std::vector<qsizetype> written(size_t(text.size()) + 1, 0);
    for (qsizetype k = 0; k < text.size(); ++k) written[size_t(k) + 1] = written[size_t(k)] + Weight(text, k);
    // Only what came in may go, from its end: whole characters as the reader sees them, and of a
    // character that joins one that was there (a mark, a skin tone, a flag's second letter) only the
    // part that came in, so the box keeps what it held.
    const CameIn in = WhatCameIn(aBefore, text, edit.caret);
    const auto writtenWithout = [&](qsizetype aFrom) {
        qsizetype n = written[size_t(aFrom)] + written.back() - written[size_t(in.to)];
        if (in.to < text.size())
            n += Weight(text.at(in.to).unicode(), aFrom > 0 && text.at(aFrom - 1) == QChar(kCr)) - Weight(text, in.to);
        return n;
    };
    if (writtenWithout(in.to) <= allowed) return edit;
    const std::vector<qsizetype> bounds = GraphemeBoundaries(text);
    qsizetype cut = in.to;
    while (cut > in.from && writtenWithout(cut) > allowed) cut = std::max(ClusterStart(bounds, cut), in.from);
    edit.text.remove(cut, in.to - cut);
    if (edit.caret > cut) edit.caret = int(std::max(cut, qsizetype(edit.caret) - (in.to - cut)));
    return edit;
}

}  // namespace boxtext
