#pragma once
// Gathers plain one-line texts of one font for a page: the glyphs are looked up once per character
// and the texts are not shaped as QPainter::drawText would. A printed notification holds millions
// of short values in Cyrillic and Latin letters and digits that need no shaping. Each text added
// stays one run (start point and glyphs), so a PDF page shows it with one text command. Characters
// the font lacks show as its missing glyph.
#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QStringView>

#include <span>
#include <vector>

class GlyphText {
public:
    // aFont is sized in points; the page is painted in points.
    explicit GlyphText(const QFont& aFont);

    qreal Width(QStringView aText);
    // The width of the parts written one after the other.
    qreal Width(std::span<const QStringView> aParts);
    // How many leading characters of the text fit into aWidth, broken after a blank where one is;
    // at least one.
    qsizetype FitLength(QStringView aText, qreal aWidth);
    qreal Ascent() const { return m_raw.ascent(); }
    const QRawFont& Font() const { return m_raw; }
    qreal Size() const { return m_raw.pixelSize(); }

    // Adds the text with its baseline starting at (aX, aY); gives the x after it.
    qreal Add(qreal aX, qreal aY, QStringView aText) { return Add(aX, aY, std::span<const QStringView>(&aText, 1)); }
    // Adds the parts as one text.
    qreal Add(qreal aX, qreal aY, std::span<const QStringView> aParts);
    // Forgets what was added.
    void Clear();

    // One added text: its baseline start and its glyphs in Glyphs() from first.
    struct Run {
        qreal x = 0, y = 0;
        quint32 first = 0, count = 0;
    };
    const std::vector<Run>& Runs() const { return m_runs; }
    const std::vector<quint16>& Glyphs() const { return m_indexes; }
    // Of a glyph that was added: its advance, and the character that first gave it.
    qreal AdvanceOf(quint16 aGlyph) const { return m_byGlyph[aGlyph].advance; }
    char16_t CharOf(quint16 aGlyph) const { return m_byGlyph[aGlyph].unicode; }

private:
    struct Glyph {
        quint16 index = 0;
        qreal advance = -1;  // -1: not looked up yet
    };
    struct Source {
        qreal advance = 0;
        char16_t unicode = 0;
    };
    const Glyph& Look(QChar aChar) {
        const Glyph& g = m_glyphs[aChar.unicode()];
        return g.advance < 0 ? LookUp(aChar) : g;
    }
    const Glyph& LookUp(QChar aChar);

    QRawFont m_raw;
    std::vector<Glyph> m_glyphs;  // by UTF-16 code unit
    std::vector<Source> m_byGlyph;  // by glyph index
    std::vector<quint16> m_indexes;
    std::vector<Run> m_runs;
};
