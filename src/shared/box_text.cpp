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

// How many characters the character at aAt adds to the text as it is written (a break: two; the LF
// of a CR LF: none more than its CR's two).
int Weight(const QString& aText, qsizetype aAt) {
    const char16_t c = aText.at(aAt).unicode();
    if (!IsBreak(c)) return 1;
    if (c == kLf && aAt > 0 && aText.at(aAt - 1) == QChar(kCr)) return 0;
    return 2;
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

// Takes the whole clusters that end at or before rEnd, down to aFloor, off the written length in
// rExcess until it is used up; rEnd moves to where they began.
void TakeClusters(const QString& aText, const std::vector<qsizetype>& aBounds, qsizetype aFloor, qsizetype& rEnd,
                  qsizetype& rExcess) {
    while (rExcess > 0 && rEnd > aFloor) {
        const qsizetype start = std::max(ClusterStart(aBounds, rEnd), aFloor);
        while (rEnd > start) rExcess -= Weight(aText, --rEnd);
    }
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
    qsizetype excess = WrittenLength(edit.text) - allowed;
    if (excess <= 0) return edit;
    // What came in stands just before the caret; whole characters of it, as the reader sees them, go.
    qsizetype from = edit.caret;
    TakeClusters(edit.text, GraphemeBoundaries(edit.text), 0, from, excess);
    edit.text.remove(from, edit.caret - from);
    edit.caret = int(from);
    qsizetype end = edit.text.size();
    TakeClusters(edit.text, GraphemeBoundaries(edit.text), edit.caret, end, excess);
    edit.text.truncate(end);
    // A CR left without its LF now counts as a whole break.
    while (WrittenLength(edit.text) > allowed && !edit.text.isEmpty()) {
        const qsizetype at = edit.caret > 0 ? edit.caret : edit.text.size();
        const qsizetype n = UnitsBefore(edit.text, at);
        edit.text.remove(at - n, n);
        if (edit.caret > 0) edit.caret -= int(n);
    }
    return edit;
}

}  // namespace boxtext
