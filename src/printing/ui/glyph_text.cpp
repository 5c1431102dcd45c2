/*
 * Caches per UTF-16 code unit a glyph index and advance from the QRawFont, filling each slot on
 * first use through Look and LookUp. m_byGlyph keeps, per glyph index, its advance and the first
 * character that produced it. Width and FitLength measure with that cache. Add appends glyph
 * indexes to one list and records a run for each non-empty text, and Clear drops the runs and
 * glyphs but keeps both caches.
 */
#include "printing/ui/glyph_text.h"

// 0x10000 slots cover every UTF-16 code unit, so finding a character's slot is a direct index.
GlyphText::GlyphText(const QFont& aFont) : m_raw(QRawFont::fromFont(aFont)), m_glyphs(0x10000) {
    // The pixel size is set to the point size, so advances come out in points.
    m_raw.setPixelSize(aFont.pointSizeF());
}

const GlyphText::Glyph& GlyphText::LookUp(QChar aChar) {
    Glyph& g = m_glyphs[aChar.unicode()];
    {
        // Characters that are not printable are looked up as a blank.
        const QChar c = aChar.isPrint() ? aChar : QChar(QLatin1Char(' '));
        const QList<quint32> index = m_raw.glyphIndexesForString(QString(c));
        // A TrueType font has at most 65535 glyphs; anything else shows as the missing glyph.
        g.index = index.isEmpty() || index[0] > 0xFFFF ? 0 : quint16(index[0]);
        g.advance = m_raw.advancesForGlyphIndexes(QList<quint32>{g.index}).value(0).x();
        if (m_byGlyph.size() <= g.index) m_byGlyph.resize(size_t(g.index) + 1);
        Source& s = m_byGlyph[g.index];
        // Only the first character giving a glyph is kept. The missing glyph maps to U+FFFD.
        if (s.unicode == 0) s = {g.advance, g.index == 0 ? char16_t(0xFFFD) : char16_t(c.unicode())};
    }
    return g;
}

qreal GlyphText::Width(QStringView aText) {
    qreal w = 0;
    for (QChar c : aText) w += Look(c).advance;
    return w;
}

qreal GlyphText::Width(std::span<const QStringView> aParts) {
    qreal w = 0;
    for (const QStringView part : aParts) w += Width(part);
    return w;
}

qsizetype GlyphText::FitLength(QStringView aText, qreal aWidth) {
    qreal w = 0;
    qsizetype lastBlank = -1;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        w += Look(aText[i]).advance;
        // For "ab cd" with room for four characters, 'd' at 4 overflows and the blank at 2 gives 3
        // ("ab "). With no usable blank, the count is the characters before the overflow, but at
        // least 1, so callers always move on.
        if (w > aWidth) return lastBlank > 0 ? lastBlank + 1 : std::max<qsizetype>(i, 1);
        if (aText[i] == QLatin1Char(' ')) lastBlank = i;
    }
    return aText.size();
}

qreal GlyphText::Add(qreal aX, qreal aY, std::span<const QStringView> aParts) {
    const quint32 first = quint32(m_indexes.size());
    qreal x = aX;
    for (const QStringView part : aParts)
        for (QChar c : part) {
            const Glyph& g = Look(c);
            m_indexes.push_back(g.index);
            x += g.advance;
        }
    if (m_indexes.size() > first) m_runs.push_back({aX, aY, first, quint32(m_indexes.size()) - first});
    return x;
}

void GlyphText::Clear() {
    m_indexes.clear();
    m_runs.clear();
}
