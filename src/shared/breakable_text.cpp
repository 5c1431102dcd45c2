#include "shared/breakable_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr char16_t kBreakChance = 0x200B;  // zero width space: a place to break, shown as nothing
constexpr char16_t kEllipsis = 0x2026;
constexpr qsizetype kLongWord = 60, kPiece = 50, kShownWhole = 400, kShownEnds = 180;

bool InsidePair(const QString& aWord, qsizetype aAt) {
    return aAt > 0 && aAt < aWord.size() && aWord.at(aAt - 1).isHighSurrogate() && aWord.at(aAt).isLowSurrogate();
}

// The places between whole characters of aWord, 0 and its size included. Qt 6.4's finder reports
// grapheme boundaries between the halves of a pair after Indic letters, so a pair is never parted
// whatever it says; a cluster longer than a piece (a chain of marks or joiners) is parted between
// its code points, or it could neither wrap nor be cut.
std::vector<qsizetype> WholeCharacterPlaces(const QString& aWord) {
    std::vector<qsizetype> places{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, aWord);
    for (qsizetype to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
        if (InsidePair(aWord, to)) continue;
        const qsizetype from = places.back();
        if (to - from > kPiece)
            for (qsizetype at = from + 1; at < to; ++at)
                if (!InsidePair(aWord, at)) places.push_back(at);
        places.push_back(to);
    }
    if (places.back() != aWord.size()) places.push_back(aWord.size());
    return places;
}

QString ShownEnds(const QString& aWord) {
    const std::vector<qsizetype> places = WholeCharacterPlaces(aWord);
    // The last place not past the head's length and the first not before the tail's start.
    const qsizetype head = *std::prev(std::upper_bound(places.begin(), places.end(), kShownEnds));
    const qsizetype tail = *std::lower_bound(places.begin(), places.end(), aWord.size() - kShownEnds);
    return aWord.left(head) + QChar(kEllipsis) + aWord.mid(tail);
}

void AppendWithBreakChances(QString& rOut, const QString& aWord) {
    const std::vector<qsizetype> places = WholeCharacterPlaces(aWord);
    qsizetype piece = 0;
    for (std::size_t i = 1; i < places.size(); ++i) {
        const qsizetype from = places[i - 1], to = places[i];
        rOut += QStringView(aWord).mid(from, to - from);
        piece += to - from;
        if (to < aWord.size() && (aWord.at(from) == QLatin1Char('/') || piece >= kPiece)) {
            rOut += QChar(kBreakChance);
            piece = 0;
        }
    }
}

}  // namespace

QString BreakableText(const QString& aText) {
    QString out;
    out.reserve(aText.size() + aText.size() / kPiece);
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
            AppendWithBreakChances(out, word.size() > kShownWhole ? ShownEnds(word) : word);
    }
    return out;
}
