/*
 * Collects a width in thousandths of the size and a character for each glyph number used. Write
 * then emits the Type0 font, its CIDFontType2 descendant, the descriptor, the compressed subset
 * program and the ToUnicode stream as separate objects. Write reserves its extra object numbers
 * and writes every one of them. The three per-glyph vectors are grown together, only in Use.
 */
#include "printing/pdf/ui/pdf_font.h"

#include "printing/pdf/ui/pdf_deflate.h"
#include "printing/pdf/ui/pdf_document.h"
#include "printing/pdf/ui/pdf_font_file.h"

#include <QCryptographicHash>

#include <zlib.h>

namespace {

void Hex4(std::string& rOut, unsigned aValue) {
    static const char digits[] = "0123456789ABCDEF";
    rOut += '<';
    for (int shift = 12; shift >= 0; shift -= 4) rOut += digits[(aValue >> shift) & 0xF];
    rOut += '>';
}

// A font's unit value as thousandths of its em.
long long PerMille(qreal aValue, qreal aEm) { return aEm > 0 ? qRound64(aValue * 1000 / aEm) : 0; }

}  // namespace

PdfFont::PdfFont(const QRawFont& aFont, qreal aSize, int aObject) : m_font(aFont), m_size(aSize), m_object(aObject) {}

void PdfFont::Use(quint16 aGlyph, qreal aAdvance, char16_t aChar) {
    // Grows all three vectors to reach aGlyph; a glyph used again takes the latest advance and
    // character. At size 10 an advance of 5.5 is stored as 550.
    if (m_used.size() <= aGlyph) {
        m_used.resize(size_t(aGlyph) + 1, false);
        m_width.resize(size_t(aGlyph) + 1, 0);
        m_char.resize(size_t(aGlyph) + 1, 0);
    }
    m_used[aGlyph] = true;
    m_width[aGlyph] = float(aAdvance * 1000 / m_size);
    m_char[aGlyph] = aChar;
}

std::string PdfFont::BaseName() const {
    // A subset's name starts with six capitals of its own (here from the glyphs it holds).
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (size_t g = 0; g < m_used.size(); ++g)
        if (m_used[g]) hash.addData(QByteArrayView(reinterpret_cast<const char*>(&g), sizeof g));
    const QByteArray digest = hash.result();
    std::string name;
    // Each of the first six digest bytes becomes a capital by its value mod 26, so a byte of 200
    // gives 'S'; the same set of glyphs gives the same prefix.
    for (int i = 0; i < 6; ++i) name += char('A' + uchar(digest[i]) % 26);
    name += '+';
    QString base = m_font.familyName();
    const QString style = m_font.styleName();
    if (!style.isEmpty() && style != u"Book" && style != u"Regular") base += QLatin1Char('-') + style;
    // Only ASCII letters, digits and hyphens go into the name used after /BaseFont/, so spaces and
    // other characters are dropped.
    for (const QChar c : base)
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-')) name += char(c.unicode());
    return name;
}

std::string PdfFont::Widths() const {
    // Runs of consecutive glyphs share one array: "first [w w w]".
    std::string out = "[";
    size_t g = 0;
    // Glyphs 3, 4, 5 and 9 in use give [3[w3 w4 w5]9[w9]], because the space after each run's last
    // width is turned into its closing bracket.
    while (g < m_used.size()) {
        if (!m_used[g]) {
            ++g;
            continue;
        }
        pdfformat::Integer(out, qint64(g));
        out += '[';
        for (; g < m_used.size() && m_used[g]; ++g) {
            pdfformat::Number(out, m_width[g]);
            out += ' ';
        }
        out.back() = ']';
    }
    out += ']';
    return out;
}

std::string PdfFont::ToUnicode() const {
    std::string out =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    std::vector<quint16> glyphs;
    for (size_t g = 0; g < m_used.size(); ++g)
        if (m_used[g] && m_char[g] != 0) glyphs.push_back(quint16(g));
    // At most a hundred entries to a block.
    for (size_t i = 0; i < glyphs.size(); i += 100) {
        // 250 mapped glyphs give blocks of 100, 100 and 50.
        const size_t n = std::min<size_t>(100, glyphs.size() - i);
        pdfformat::Integer(out, qint64(n));
        out += " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            Hex4(out, glyphs[k]);
            Hex4(out, m_char[glyphs[k]]);
            out += '\n';
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return out;
}

void PdfFont::Write(PdfDocument& rDocument) const {
    // The dictionaries refer to these objects by number before they are written, so the numbers
    // are reserved first.
    const int cidFont = rDocument.Reserve(), descriptor = rDocument.Reserve(), toUnicode = rDocument.Reserve();
    const std::string name = BaseName();
    PdfDeflater deflater(Z_BEST_COMPRESSION);

    std::string dict = "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[";
    pdfformat::Reference(dict, cidFont);
    dict += ']';
    pdfformat::Entry(dict, "/ToUnicode", toUnicode);
    dict += ">>";
    rDocument.WriteObject(m_object, dict);

    dict = "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
           "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>";
    pdfformat::Entry(dict, "/FontDescriptor", descriptor);
    // DW 0 gives zero width to any glyph missing from the W array.
    dict += "/CIDToGIDMap/Identity/DW 0/W" + Widths() + ">>";
    rDocument.WriteObject(cidFont, dict);

    const QByteArray program = pdffontfile::Subset([this](const char* aTag) { return m_font.fontTable(aTag); }, m_used);
    // QRawFont's metrics are in pixels at pixelSize, so that serves as the em for ascent, descent
    // and cap height.
    const qreal em = m_font.pixelSize();
    const QByteArray headTable = m_font.fontTable("head");
    dict = "<</Type/FontDescriptor/FontName/" + name + "/Flags 4/FontBBox[";
    // The head table's bounding box is four signed big-endian 16-bit values at bytes 36 to 43, in
    // font units; with unitsPerEm 2048, 1024 becomes 500.
    if (headTable.size() >= 44) {
        const qreal units = m_font.unitsPerEm();
        for (const int at : {36, 38, 40, 42}) {
            const qint16 v = qint16((uchar(headTable[at]) << 8) | uchar(headTable[at + 1]));
            pdfformat::Integer(dict, PerMille(v, units));
            dict += ' ';
        }
        dict.back() = ']';
    } else {
        dict += "0 0 0 0]";
    }
    dict += "/ItalicAngle 0/Ascent ";
    pdfformat::Integer(dict, PerMille(m_font.ascent(), em));
    dict += "/Descent ";
    pdfformat::Integer(dict, -PerMille(m_font.descent(), em));
    dict += "/CapHeight ";
    pdfformat::Integer(dict, PerMille(m_font.capHeight(), em));
    dict += "/StemV 80";
    int file = 0;
    if (!program.isEmpty()) {
        // Without a program a reader shows the text in a font of its own choosing.
        file = rDocument.Reserve();
        pdfformat::Entry(dict, "/FontFile2", file);
    }
    dict += ">>";
    rDocument.WriteObject(descriptor, dict);
    if (file) {
        // Length1 is the uncompressed program's size, while the stream's /Length is its compressed
        // size.
        dict = "/Length1 ";
        pdfformat::Integer(dict, program.size());
        rDocument.WriteStream(file, dict, deflater.Compress(std::string_view(program.constData(), size_t(program.size()))),
                              true);
    }
    // Compress returns a view into the deflater's buffer, so each result is written out before the
    // next Compress overwrites it.
    const std::string cmap = ToUnicode();
    rDocument.WriteStream(toUnicode, std::string_view(), deflater.Compress(cmap), true);
}
