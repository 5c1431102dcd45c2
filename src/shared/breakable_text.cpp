#include "shared/breakable_text.h"

#include <QTextBoundaryFinder>

namespace {

constexpr char16_t kBreakChance = 0x200B;  // zero width space: a place to break, shown as nothing
constexpr char16_t kEllipsis = 0x2026;
constexpr qsizetype kLongWord = 60, kPiece = 50, kShownWhole = 400, kShownEnds = 180;

// The nearest place to aAt between two whole characters: not past it, or with aForward not before it.
qsizetype WholeCharactersCut(const QString& aWord, qsizetype aAt, bool aForward) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, aWord);
    finder.setPosition(aAt);
    if (finder.isAtBoundary()) return aAt;
    const qsizetype cut = aForward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    return cut < 0 ? aAt : cut;
}

QString ShownEnds(const QString& aWord) {
    const qsizetype head = WholeCharactersCut(aWord, kShownEnds, false);
    const qsizetype tail = WholeCharactersCut(aWord, aWord.size() - kShownEnds, true);
    return aWord.left(head) + QChar(kEllipsis) + aWord.mid(tail);
}

void AppendWithBreakChances(QString& rOut, const QString& aWord) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, aWord);
    qsizetype piece = 0, from = 0;
    for (qsizetype to = finder.toNextBoundary(); to > from; from = to, to = finder.toNextBoundary()) {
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
