#pragma once
// Gathers plain one-line texts of one font and colour and paints them in one go: the glyphs are
// looked up once per character and the texts are not shaped as QPainter::drawText would. A printed
// notification holds millions of short values in Cyrillic and Latin letters and digits that need no
// shaping, and one glyph run per page and colour keeps the printer's output small. Characters the
// font lacks show as its missing glyph.
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QStringView>

#include <vector>

class QPainter;

class GlyphText {
public:
    // aFont is sized in points; the page is painted in points.
    explicit GlyphText(const QFont& aFont);

    qreal Width(QStringView aText);
    // How many leading characters of the text fit into aWidth, broken after a blank where one is;
    // at least one.
    qsizetype FitLength(QStringView aText, qreal aWidth);
    qreal Ascent() const { return m_raw.ascent(); }

    // Adds the text with its baseline starting at (aX, aY); gives the x after it.
    qreal Add(qreal aX, qreal aY, QStringView aText);
    // Paints what was added with the painter's pen and forgets it.
    void Flush(QPainter& rPainter);
    // Forgets what was added.
    void Clear();

private:
    struct Glyph {
        quint32 index = 0;
        qreal advance = -1;  // -1: not looked up yet
    };
    const Glyph& Look(QChar aChar);

    QRawFont m_raw;
    std::vector<Glyph> m_glyphs;  // by UTF-16 code unit
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};
