#pragma once
// Pages written into a PDF file of our own making as they come: each page's content is compressed
// and written when the page ends; the page tree, the fonts (with the glyphs used) and the template
// picture's single copy follow at the end. Every text added is one text command, its glyphs in hex.
// The file goes through the checked writer: an earlier file is replaced only by a complete one, and
// only once a page was painted.
#include "printing/pdf/ui/pdf_compress_queue.h"
#include "printing/pdf/ui/pdf_document.h"
#include "printing/ui/page_canvas.h"

#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class PdfFont;

class PdfPageCanvas : public PageCanvas {
public:
    // Raises when the file cannot be created; aTitle goes into the document's information.
    PdfPageCanvas(const QString& aPath, const QImage& aTemplate, const QString& aTitle);
    ~PdfPageCanvas() override;

    void BeginPage(int aNumber) override;
    void DrawTemplate() override;
    void FillRect(const QRectF& aRect, const QColor& aColor) override;
    void DrawText(const GlyphText& aText, const QColor& aColor) override;
    void EndPage() override;
    void Finish() override;

private:
    // The index of the text's font in m_fonts (its resource name is /F and index + 1).
    size_t FontOf(const GlyphText& aText);
    void Colour(const QColor& aColor, bool aFill);
    void WriteTemplate();
    // Raises, once a write failed, the disk's refusal of the file.
    void Check();
    [[noreturn]] void FailPdfWrite() const;
    // Writes the page contents compressed so far; aAll waits for every one.
    void WriteContents(bool aAll);

    QString m_path;
    PdfDocument m_document;
    QImage m_template;
    QString m_title;
    PdfCompressQueue m_queue;
    int m_catalog = 0, m_pageTree = 0, m_resources = 0, m_image = 0;
    std::vector<int> m_pages;
    struct Font {
        QString key;
        std::unique_ptr<PdfFont> font;
    };
    std::vector<Font> m_fonts;
    std::string m_content;
};
