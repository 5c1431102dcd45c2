#pragma once
// One font of a PDF file as a composite font (Type0, Identity-H): the text codes are the font's own
// glyph numbers, two bytes each. It notes the glyphs a document shows (with the advance the layout
// gave each and the character it stands for) and at the end writes the font with its widths, a
// ToUnicode map (so that copied and extracted text gives the characters) and the font program
// holding the glyphs used.
#include <QByteArray>
#include <QRawFont>

#include <string>
#include <vector>

class PdfDocument;

class PdfFont {
public:
    // aObject: the number reserved for the font's dictionary; aSize: the size in points its
    // advances are given for.
    PdfFont(const QRawFont& aFont, qreal aSize, int aObject);

    int Object() const { return m_object; }
    bool Used(quint16 aGlyph) const { return aGlyph < m_used.size() && m_used[aGlyph]; }
    // aAdvance in points at the font's size.
    void Use(quint16 aGlyph, qreal aAdvance, char16_t aChar);
    // Writes the font's objects.
    void Write(PdfDocument& rDocument) const;

private:
    std::string BaseName() const;
    std::string Widths() const;
    std::string ToUnicode() const;

    QRawFont m_font;
    qreal m_size;
    int m_object;
    std::vector<bool> m_used;
    std::vector<float> m_width;     // thousandths of the size, by glyph
    std::vector<char16_t> m_char;   // by glyph
};
