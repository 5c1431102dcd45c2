#pragma once
// Pages painted through QPainter on a printer (or any paged device).
#include "printing/ui/page_canvas.h"

#include <QImage>
#include <QPainter>
#include <QString>

class QPagedPaintDevice;

class PainterPageCanvas : public PageCanvas {
public:
    // aDpi: the device's resolution; aName names it in failures.
    PainterPageCanvas(QPagedPaintDevice& rDevice, qreal aDpi, const QString& aName, const QImage& aTemplate);
    ~PainterPageCanvas() override;

    void BeginPage(int aNumber) override;
    void DrawTemplate() override;
    void FillRect(const QRectF& aRect, const QColor& aColor) override;
    void DrawText(const GlyphText& aText, const QColor& aColor) override;
    void EndPage() override {}
    void Finish() override;

private:
    QPagedPaintDevice& m_device;
    qreal m_dpi;
    QString m_name;
    QImage m_template;
    QPainter m_painter;
};
