#include "shared/breakable_text.h"

#include "shared/grapheme_clusters.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// A place to break: a zero width space, then a word joiner, both shown as nothing. After a lone zero
// width space, a mark, a joiner or a skin tone is shaped into the space's glyph, inside which the
// layout never breaks (a chain of emoji joined by ZWJ stayed one line wider than the screen); the
// word joiner gives it a glyph of its own.
constexpr QStringView kBreakChance = u"\u200B\u2060";
constexpr char16_t kEllipsis = 0x2026;
constexpr qsizetype kLongWord = 60, kPiece = 50, kShownWhole = 400, kShownEnds = 180;

bool InsidePair(const QString& aWord, qsizetype aAt) {
    return aAt > 0 && aAt < aWord.size() && aWord.at(aAt - 1).isHighSurrogate() && aWord.at(aAt).isLowSurrogate();
}

// The places between whole characters of aWord, 0 and its size included. A cluster longer than a
// piece (a chain of marks or of joined emoji) is parted between its code points, or it could neither
// wrap nor be cut.
std::vector<qsizetype> WholeCharacterPlaces(const QString& aWord) {
    std::vector<qsizetype> places{0};
    const std::vector<qsizetype> clusters = GraphemeBoundaries(aWord);
    for (auto to = std::next(clusters.begin()); to != clusters.end(); ++to) {
        const qsizetype from = places.back();
        if (*to - from > kPiece)
            for (qsizetype at = from + 1; at < *to; ++at)
                if (!InsidePair(aWord, at)) places.push_back(at);
        places.push_back(*to);
    }
    return places;
}

// aWord with places to break after each "/" and where a run without one reaches a piece. A word too
// long to show whole keeps its two ends around "…", cut at places of the whole word, and the places
// to break in them are the whole word's too: found anew on the ends, a cluster could seem to begin
// at the cut.
void AppendBreakable(QString& rOut, const QString& aWord) {
    const std::vector<qsizetype> places = WholeCharacterPlaces(aWord);
    qsizetype head = aWord.size(), tail = aWord.size();
    if (aWord.size() > kShownWhole) {
        // The last place not past the head's length and the first not before the tail's start.
        head = *std::prev(std::upper_bound(places.begin(), places.end(), kShownEnds));
        tail = *std::lower_bound(places.begin(), places.end(), aWord.size() - kShownEnds);
    }
    qsizetype run = 0;  // units since the last place to break
    for (std::size_t i = 1; i < places.size(); ++i) {
        const qsizetype from = places[i - 1], to = places[i];
        if (from >= head && to <= tail) {
            if (from == head) {
                rOut += QChar(kEllipsis);
                ++run;
            }
            continue;
        }
        rOut += QStringView(aWord).mid(from, to - from);
        run += to - from;
        if (to < aWord.size() && (aWord.at(from) == QLatin1Char('/') || run >= kPiece)) {
            rOut += kBreakChance;
            run = 0;
        }
    }
}

}  // namespace

QString BreakableText(const QString& aText) {
    QString out;
    out.reserve(aText.size() + aText.size() / kPiece * 2);
    for (qsizetype i = 0; i < aText.size();) {
        if (aText.at(i).isSpace()) {
            out += aText.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < aText.size() && !aText.at(end).isSpace()) ++end;
        const QString word = aText.mid(i, end - i);
        i = end;
        if (word.size() <= kLongWord)
            out += word;
        else
            AppendBreakable(out, word);
    }
    return out;
}
