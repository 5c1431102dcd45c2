/*
 * Writes notification pages into a PDF file one page at a time. Object numbers for the catalog,
 * page tree and shared resources are reserved at construction. Each page's drawing commands
 * collect in m_content and are handed to the compression queue when the page ends. The page object
 * itself is written at once. The template image is written once, on its first use. Finish drains
 * the queue and then writes the page tree, the resources, each font, the catalog and the
 * information. It then commits the file, and any write failure is raised as the disk's refusal of
 * that file.
 */
#include "printing/ui/pdf_page_canvas.h"

#include "printing/pdf/ui/pdf_font.h"
#include "printing/print_module.h"
#include "printing/ui/glyph_text.h"
#include "shared/file_refusal.h"
#include "shared/program_error.h"

#include <QColor>
#include <QDateTime>
#include <QPainter>
#include <QRectF>

#include <zlib.h>

#include <cmath>
#include <cstdio>

namespace {

using pagecanvas::kPageHeight;
using pagecanvas::kPageWidth;

// zlib's level for page contents. Measured on 12,485 pages: levels 1 and 2 cost the same (the worker
// keeps up with the layout), 2 gives a file an eighth smaller; 3 is slower, 6 three times slower.
constexpr int kContentLevel = 2;

// Coordinates are rounded to whole hundredths so that relative moves can be summed exactly as
// integers.
long long Hundredths(double aValue) { return std::llround(aValue * 100); }

// A length in hundredths of a point as PDF writes it.
void PutHundredths(std::string& rOut, long long aValue) { pdfformat::Number(rOut, double(aValue) / 100); }

// The picture as PDF image data: grey when it has no colour (one bit a pixel when only black and
// white), otherwise RGB; transparent parts go white.
std::string ImageData(QImage aImage, std::string& rDict) {
    // Transparency is painted onto a white RGB picture first, so transparent parts come out white
    // and the data carries no alpha.
    if (aImage.hasAlphaChannel()) {
        QImage white(aImage.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter p(&white);
        p.drawImage(0, 0, aImage);
        p.end();
        aImage = white;
    }
    const int w = aImage.width(), h = aImage.height();
    std::string data;
    // A picture with only grey pixels is checked for pure black and white; one other level
    // anywhere keeps it at eight bits a pixel.
    const bool grey = aImage.allGray();
    if (grey) {
        const QImage g = aImage.convertToFormat(QImage::Format_Grayscale8);
        bool bilevel = true;
        for (int y = 0; y < h && bilevel; ++y) {
            const uchar* line = g.constScanLine(y);
            for (int x = 0; x < w; ++x)
                if (line[x] != 0 && line[x] != 255) {
                    bilevel = false;
                    break;
                }
        }
        for (int y = 0; y < h; ++y) {
            const uchar* line = g.constScanLine(y);
            if (!bilevel) {
                data.append(reinterpret_cast<const char*>(line), size_t(w));
                continue;
            }
            // Eight pixels pack into a byte, the leftmost in the high bit, with white as 1 as
            // DeviceGray reads it. A row 10 pixels wide takes 2 bytes, and the 6 padding bits stay
            // 0.
            for (int x = 0; x < w; x += 8) {
                uchar byte = 0;
                for (int k = 0; k < 8; ++k)
                    if (x + k < w && line[x + k] == 255) byte |= uchar(0x80 >> k);
                data += char(byte);
            }
        }
        rDict = "/ColorSpace/DeviceGray/BitsPerComponent ";
        rDict += bilevel ? "1" : "8";
    } else {
        const QImage rgb = aImage.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < h; ++y) data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), size_t(w) * 3);
        rDict = "/ColorSpace/DeviceRGB/BitsPerComponent 8";
    }
    rDict += "/Width ";
    pdfformat::Integer(rDict, w);
    rDict += "/Height ";
    pdfformat::Integer(rDict, h);
    return data;
}

}  // namespace

PdfPageCanvas::PdfPageCanvas(const QString& aPath, const QImage& aTemplate, const QString& aTitle)
    : m_path(aPath), m_document(aPath), m_template(aTemplate), m_title(aTitle), m_queue(kContentLevel) {
    // A file that cannot be opened leaves the document not good, so Check raises here.
    if (!m_document.Open()) Check();
    m_catalog = m_document.Reserve();
    m_pageTree = m_document.Reserve();
    m_resources = m_document.Reserve();
    m_content.reserve(64 * 1024);
}

PdfPageCanvas::~PdfPageCanvas() = default;

void PdfPageCanvas::Check() {
    if (!m_document.Good()) FailPdfWrite();
}

void PdfPageCanvas::FailPdfWrite() const {
    // The disk's refusal (room, rights, a failing disk) is the user's to mend, not a fault of printing.
    mFileRefusal::Raise(mxPrintModule::kPrintModuleError, QStringLiteral("PdfPageCanvas"), QStringLiteral("Печать"),
                        mFileRefusal::Access::Write, m_path, m_document.ErrorNumber(),
                        mFileRefusal::WrittenFileOutcome(m_path));
}

// Only the content buffer restarts; the page number plays no part in the file.
void PdfPageCanvas::BeginPage(int) { m_content.clear(); }

void PdfPageCanvas::WriteTemplate() {
    // A zero m_image means the template was not yet written; after this call every page refers to
    // the same image object.
    m_image = m_document.Reserve();
    std::string dict;
    const std::string data = ImageData(m_template, dict);
    PdfDeflater deflater(Z_BEST_COMPRESSION);
    m_document.WriteStream(m_image, "/Type/XObject/Subtype/Image" + dict, deflater.Compress(data), true);
}

void PdfPageCanvas::DrawTemplate() {
    if (m_template.isNull()) return;
    if (m_image == 0) WriteTemplate();
    // The cm matrix stretches the image's unit square over the whole page.
    m_content += "q ";
    pdfformat::Number(m_content, kPageWidth);
    m_content += " 0 0 ";
    pdfformat::Number(m_content, kPageHeight);
    m_content += " 0 0 cm/Im Do Q\n";
}

void PdfPageCanvas::Colour(const QColor& aColor, bool aFill) {
    const double r = aColor.redF(), g = aColor.greenF(), b = aColor.blueF();
    // Three decimals tell 256 levels apart; Number keeps two, so thousandths are written as is.
    const auto level = [this](double v) {
        // Each channel is written in thousandths, for example 0.5 → 500 → "0.500"; exactly 0 and 1
        // are written as single digits.
        const int milli = int(std::lround(v * 1000));
        if (milli == 0 || milli == 1000) {
            m_content += milli ? '1' : '0';
            return;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "0.%03d", milli);
        m_content += buf;
    };
    // Equal channels need only the grey operator with a single value.
    if (r == g && g == b) {
        level(r);
        m_content += aFill ? " g\n" : " G\n";
        return;
    }
    level(r);
    m_content += ' ';
    level(g);
    m_content += ' ';
    level(b);
    m_content += aFill ? " rg\n" : " RG\n";
}

void PdfPageCanvas::FillRect(const QRectF& aRect, const QColor& aColor) {
    Colour(aColor, true);
    pdfformat::Number(m_content, aRect.x());
    m_content += ' ';
    // PDF measures y from the bottom, so the rectangle's bottom edge becomes its origin: for y 10
    // and height 20, 841.89 − 30 = 811.89.
    pdfformat::Number(m_content, kPageHeight - aRect.bottom());
    m_content += ' ';
    pdfformat::Number(m_content, aRect.width());
    m_content += ' ';
    pdfformat::Number(m_content, aRect.height());
    m_content += " re f\n";
}

size_t PdfPageCanvas::FontOf(const GlyphText& aText) {
    // Texts of one face and size share a font; its advances are those of that size.
    const QRawFont& raw = aText.Font();
    // The key joins the family, the style and the size, so the same face at two sizes gets two
    // fonts.
    const QString key = raw.familyName() + QLatin1Char('|') + raw.styleName() + QLatin1Char('|') +
                        QString::number(aText.Size());
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].key == key) return i;
    // A new font gets its object number now; its data is written only in Finish, once all its
    // glyphs are known.
    m_fonts.push_back({key, std::make_unique<PdfFont>(raw, aText.Size(), m_document.Reserve())});
    return m_fonts.size() - 1;
}

void PdfPageCanvas::DrawText(const GlyphText& aText, const QColor& aColor) {
    if (aText.Runs().empty()) return;
    const size_t index = FontOf(aText);
    PdfFont& font = *m_fonts[index].font;
    m_content += "BT\n";
    Colour(aColor, true);
    m_content += "/F";
    pdfformat::Integer(m_content, qint64(index) + 1);
    m_content += ' ';
    pdfformat::Number(m_content, aText.Size());
    m_content += " Tf\n";
    static const char digits[] = "0123456789ABCDEF";
    const std::vector<quint16>& glyphs = aText.Glyphs();
    // Td moves from the last text's start, so every start is written as the step from the one before.
    long long lastX = 0, lastY = 0;
    for (const GlyphText::Run& run : aText.Runs()) {
        // The steps are differences of rounded integers, so the positions they add up to never
        // drift.
        const long long x = Hundredths(run.x), y = Hundredths(kPageHeight - run.y);
        PutHundredths(m_content, x - lastX);
        m_content += ' ';
        PutHundredths(m_content, y - lastY);
        m_content += " Td<";
        lastX = x;
        lastY = y;
        const size_t at = m_content.size();
        // Room is made for exactly four hex digits a glyph, for example glyph 0x01A3 becomes
        // "01A3".
        m_content.resize(at + size_t(run.count) * 4);
        char* out = m_content.data() + at;
        for (quint32 i = run.first; i < run.first + run.count; ++i) {
            const quint16 g = glyphs[i];
            // The first use of a glyph records its advance and its character for the font's widths
            // and text mapping.
            if (!font.Used(g)) font.Use(g, aText.AdvanceOf(g), aText.CharOf(g));
            *out++ = digits[g >> 12];
            *out++ = digits[(g >> 8) & 0xF];
            *out++ = digits[(g >> 4) & 0xF];
            *out++ = digits[g & 0xF];
        }
        m_content += ">Tj\n";
    }
    m_content += "ET\n";
}

void PdfPageCanvas::WriteContents(bool aAll) {
    m_queue.Take([this](int aObject, std::string_view aData) { m_document.WriteStream(aObject, {}, aData, true); },
                 aAll);
}

void PdfPageCanvas::EndPage() {
    // Both numbers are reserved before anything is written, so the page can refer to contents that
    // the queue writes later.
    const int content = m_document.Reserve(), page = m_document.Reserve();
    // Contents already compressed are written without waiting, and then this page's content joins
    // the queue.
    WriteContents(false);
    m_queue.Push(m_content, content);
    m_content.reserve(64 * 1024);
    std::string dict = "<</Type/Page";
    pdfformat::Entry(dict, "/Parent", m_pageTree);
    dict += "/MediaBox[0 0 ";
    pdfformat::Number(dict, kPageWidth);
    dict += ' ';
    pdfformat::Number(dict, kPageHeight);
    dict += ']';
    pdfformat::Entry(dict, "/Resources", m_resources);
    pdfformat::Entry(dict, "/Contents", content);
    dict += ">>";
    m_document.WriteObject(page, dict);
    m_pages.push_back(page);
    // A failed write raises here, at the end of the page on which it happened.
    Check();
}

void PdfPageCanvas::Finish() {
    // Every queued page content is waited for and written before the page tree is written.
    WriteContents(true);
    std::string dict = "<</Type/Pages/Count ";
    pdfformat::Integer(dict, qint64(m_pages.size()));
    dict += "/Kids[";
    for (const int page : m_pages) {
        pdfformat::Reference(dict, page);
        dict += ' ';
    }
    dict += "]>>";
    m_document.WriteObject(m_pageTree, dict);

    // One resource dictionary serves every page; the fonts are named /F1, /F2 and so on in the
    // order they were first used.
    dict = "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<";
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        pdfformat::Entry(dict, "/F" + std::to_string(i + 1), m_fonts[i].font->Object());
    }
    dict += ">>";
    // The image entry appears only if a page drew the template.
    if (m_image) {
        dict += "/XObject<<";
        pdfformat::Entry(dict, "/Im", m_image);
        dict += ">>";
    }
    dict += ">>";
    m_document.WriteObject(m_resources, dict);
    // The fonts are written only now, after every page has recorded the glyphs it used.
    for (const Font& f : m_fonts) f.font->Write(m_document);

    dict = "<</Type/Catalog";
    pdfformat::Entry(dict, "/Pages", m_pageTree);
    dict += ">>";
    m_document.WriteObject(m_catalog, dict);
    const int info = m_document.Reserve();
    dict = "<</Title" + pdfformat::TextString(m_title) + "/Creator" + pdfformat::TextString(QStringLiteral("Velmora")) +
           "/Producer" + pdfformat::TextString(QStringLiteral("Velmora")) + "/CreationDate(D:" +
           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z)>>";
    m_document.WriteObject(info, dict);
    Check();
    // The catalog and the information object go to Commit; a refused commit is raised the same way
    // as a failed write.
    if (!m_document.Commit(m_catalog, info)) FailPdfWrite();
}
