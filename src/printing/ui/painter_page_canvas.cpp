/*
 * Paints notification pages on a QPainter over a paged device such as a printer, with page
 * coordinates in points scaled to the device's resolution. The painter begins on the first
 * BeginPage, and each later BeginPage asks the device for a new page; Finish ends the painter, and
 * the destructor ends it too if Finish never ran.
 */
#include "printing/ui/painter_page_canvas.h"

#include "printing/print_module.h"
#include "printing/ui/glyph_text.h"
#include "shared/program_error.h"

#include <QGlyphRun>
#include <QPagedPaintDevice>

namespace {

[[noreturn]] void FailPainting(const QString& aDescription) {
    mErrorHandling::Raise(mxPrintModule::kPrintModuleError, QStringLiteral("NotificationPages"), aDescription);
}

}  // namespace

PainterPageCanvas::PainterPageCanvas(QPagedPaintDevice& rDevice, qreal aDpi, const QString& aName,
                                     const QImage& aTemplate)
    : m_device(rDevice), m_dpi(aDpi), m_name(aName), m_template(aTemplate) {}

PainterPageCanvas::~PainterPageCanvas() {
    if (m_painter.isActive()) m_painter.end();
}

void PainterPageCanvas::BeginPage(int aNumber) {
    // The first page opens the painter on the device; every later one turns the page instead, so
    // BeginPage must come before any drawing.
    if (!m_painter.isActive()) {
        if (!m_painter.begin(&m_device)) FailPainting(QStringLiteral("Не удалось начать печать на \"%1\".").arg(m_name));
    } else if (!m_device.newPage()) {
        FailPainting(QStringLiteral("Принтер не принял страницу %1.").arg(aNumber));
    }
    // The painter starts from the identity on every page, then scales points to device dots: at
    // 1200 dpi one point is 1200 / 72 ≈ 16.67 dots.
    m_painter.resetTransform();
    const qreal scale = m_dpi / 72.0;
    m_painter.scale(scale, scale);
}

void PainterPageCanvas::DrawTemplate() {
    // A null template draws nothing, and the page keeps only its texts and fills.
    if (!m_template.isNull())
        m_painter.drawImage(QRectF(0, 0, pagecanvas::kPageWidth, pagecanvas::kPageHeight), m_template);
}

void PainterPageCanvas::FillRect(const QRectF& aRect, const QColor& aColor) { m_painter.fillRect(aRect, aColor); }

void PainterPageCanvas::DrawText(const GlyphText& aText, const QColor& aColor) {
    // One glyph run for all the texts keeps the printer's output small; blanks need no glyph.
    QList<quint32> indexes;
    QList<QPointF> positions;
    const std::vector<quint16>& glyphs = aText.Glyphs();
    for (const GlyphText::Run& run : aText.Runs()) {
        // Positions are built glyph by glyph from the run's start plus the advances before them.
        qreal x = run.x;
        for (quint32 i = run.first; i < run.first + run.count; ++i) {
            if (aText.CharOf(glyphs[i]) != u' ') {
                indexes.append(glyphs[i]);
                positions.append(QPointF(x, run.y));
            }
            // A skipped blank still moves x by its advance, so the glyphs after it stay in place.
            x += aText.AdvanceOf(glyphs[i]);
        }
    }
    if (indexes.isEmpty()) return;
    QGlyphRun glyphRun;
    glyphRun.setRawFont(aText.Font());
    glyphRun.setGlyphIndexes(indexes);
    glyphRun.setPositions(positions);
    m_painter.setPen(aColor);
    // The positions are already page points, so the run is drawn at the origin.
    m_painter.drawGlyphRun(QPointF(0, 0), glyphRun);
}

void PainterPageCanvas::Finish() {
    if (m_painter.isActive() && !m_painter.end()) FailPainting(QStringLiteral("Принтер не завершил печать."));
}
