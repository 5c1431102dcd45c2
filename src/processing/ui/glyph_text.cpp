/*
 * Caches each character's glyph index and advance on first use by Look; Width, FitLength and Add
 * all take widths from that cache. Add gathers glyph indexes and positions until Flush paints them
 * as one glyph run and clears them.
 */
#include "processing/ui/glyph_text.h"

#include <QPainter>

GlyphText::GlyphText(const QFont& aFont) : m_raw(QRawFont::fromFont(aFont)), m_glyphs(0x10000) {
    // The pixel size is set to the point size, so advances come out in points, the page's unit.
    m_raw.setPixelSize(aFont.pointSizeF());
}

const GlyphText::Glyph& GlyphText::Look(QChar aChar) {
    Glyph& g = m_glyphs[aChar.unicode()];
    if (g.advance < 0) {
        // Unprintable characters take a blank's glyph and width.
        const QChar c = aChar.isPrint() ? aChar : QChar(QLatin1Char(' '));
        const QList<quint32> index = m_raw.glyphIndexesForString(QString(c));
        g.index = index.value(0);
        g.advance = index.isEmpty() ? 0 : m_raw.advancesForGlyphIndexes(index).value(0).x();
    }
    return g;
}

qreal GlyphText::Width(QStringView aText) {
    qreal w = 0;
    for (QChar c : aText) w += Look(c).advance;
    return w;
}

qsizetype GlyphText::FitLength(QStringView aText, qreal aWidth) {
    qreal w = 0;
    qsizetype lastBlank = -1;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        w += Look(aText[i]).advance;
        // Breaks after the last blank before the overflow: "ab cd" at one unit per character with
        // room for 4 gives 3. A blank at index 0 is ignored; without a blank the cut falls before
        // the overflowing character.
        if (w > aWidth) return lastBlank > 0 ? lastBlank + 1 : std::max<qsizetype>(i, 1);
        if (aText[i] == QLatin1Char(' ')) lastBlank = i;
    }
    return aText.size();
}

qreal GlyphText::Add(qreal aX, qreal aY, QStringView aText) {
    for (QChar c : aText) {
        const Glyph& g = Look(c);
        // Blanks advance x but paint nothing.
        if (c != QLatin1Char(' ')) {
            m_indexes.append(g.index);
            m_positions.append(QPointF(aX, aY));
        }
        aX += g.advance;
    }
    return aX;
}

void GlyphText::Flush(QPainter& rPainter) {
    if (!m_indexes.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(m_indexes);
        run.setPositions(m_positions);
        rPainter.drawGlyphRun(QPointF(0, 0), run);
    }
    Clear();
}

void GlyphText::Clear() {
    m_indexes.clear();
    m_positions.clear();
}
