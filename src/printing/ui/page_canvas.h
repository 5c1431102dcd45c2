#pragma once
// What the print module paints a notification's pages on: a printer through QPainter
// (PainterPageCanvas) or a PDF file of our own writing (PdfPageCanvas). Coordinates are points
// from the page's top left corner; the pages are A4. Failures raise the print module's error.
class GlyphText;
class QColor;
class QRectF;

namespace pagecanvas {
// A4 in points.
constexpr double kPageWidth = 595.28, kPageHeight = 841.89;
}  // namespace pagecanvas

class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // Starts page aNumber (the document's own number); the first call starts the output.
    virtual void BeginPage(int aNumber) = 0;
    // The page template over the whole page.
    virtual void DrawTemplate() = 0;
    virtual void FillRect(const QRectF& aRect, const QColor& aColor) = 0;
    // Every text of aText in aColor.
    virtual void DrawText(const GlyphText& aText, const QColor& aColor) = 0;
    virtual void EndPage() = 0;
    // Completes the output once at least one page was painted.
    virtual void Finish() = 0;
};
