/*
 * Draws the bar into the kept image fImage whenever DoRedraw runs. DoRedraw runs after every
 * setter, after a resize and once at the end of construction. paintEvent only copies that image to
 * the screen. DrawBar works out the geometry in twips from the border clearance, the widget size
 * and the value between Min and Max. It then fills the filled part and the rest, each under its
 * own clip rectangle, and draws the same text in both, so the text colour changes exactly at the
 * bar's edge.
 */
#include "mainwindow/statusbar/ui/d_progress_bar.h"

#include "mainwindow/statusbar/status_texts.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {
// The control's background: button face.
constexpr uint32_t kBackColor = 0x8000000F;
}

DProgressBar::DProgressBar(QWidget* parent) : QWidget(parent) {
    // DoRedraw returns at once while this flag is set, so the only draw during construction is the
    // one at the end, after the font is in place.
    fDrawingSuspended = true;
    fFont = QApplication::font();
    fDrawingSuspended = false;
    DoRedraw();
}

void DProgressBar::SetBarColor(uint32_t aValue) {
    fBarColor = aValue;
    DoRedraw();
}
void DProgressBar::SetTextOverBarColor(uint32_t aValue) {
    fTextOverBarColor = aValue;
    DoRedraw();
}
void DProgressBar::SetTextOverBackColor(uint32_t aValue) {
    fTextOverBackColor = aValue;
    DoRedraw();
}
void DProgressBar::SetText(const QString& aValue) {
    fText = aValue;
    DoRedraw();
}
void DProgressBar::SetTextIndent(int32_t aValue) {
    fTextIndent = aValue;
    DoRedraw();
}
void DProgressBar::SetBorderClearance(int32_t aValue) {
    fBorderClearance = aValue;
    DoRedraw();
}
void DProgressBar::SetTextAlignment(int32_t aValue) {
    fTextAlignment = aValue;
    DoRedraw();
}
void DProgressBar::SetMin(double aValue) {
    fMin = aValue;
    DoRedraw();
}
void DProgressBar::SetMax(double aValue) {
    fMax = aValue;
    DoRedraw();
}
void DProgressBar::SetValue(double aValue) {
    // A value within 0.001 of the current one causes no redraw; for example, 50.0005 after 50 is
    // dropped and fValue stays 50.
    if (std::fabs(aValue - fValue) <= 0.001) return;
    fValue = aValue;
    DoRedraw();
}
// Only the style, family and size of aFont are copied into fFont, so fFont's other settings stay.
// The size is taken as a point size when one is set, and as a pixel size otherwise.
void DProgressBar::SetFont(const QFont& aFont) {
    fFont.setBold(aFont.bold());
    fFont.setItalic(aFont.italic());
    fFont.setFamily(aFont.family());
    if (aFont.pointSizeF() > 0) fFont.setPointSizeF(aFont.pointSizeF());
    else fFont.setPixelSize(aFont.pixelSize());
    fFont.setUnderline(aFont.underline());
    fFont.setStrikeOut(aFont.strikeOut());
    DoRedraw();
}

void DProgressBar::resizeEvent(QResizeEvent*) { DoRedraw(); }

void DProgressBar::DoRedraw() {
    // While suspended nothing is drawn. A hidden widget still gets a fresh picture but is not
    // repainted.
    if (fDrawingSuspended) return;
    DrawBar();
    // repaint paints at once rather than waiting for the event loop.
    if (isVisible()) repaint();
}

void DProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, fImage);
}

void DProgressBar::DrawBar() {
    ++fDrawCount;
    // A size of at least 1 pixel keeps the image valid for a zero-sized widget. The image is only
    // reallocated when the size changes.
    const int wPix = std::max(1, width());
    const int hPix = std::max(1, height());
    if (fImage.size() != QSize(wPix, hPix)) fImage = QImage(wPix, hPix, QImage::Format_RGB32);
    const QColor back = screenunits::ToQColor(kBackColor);
    fImage.fill(back);

    // The geometry is worked out in twips and drawn at whole pixels.
    const int px = std::max(1, screenunits::PixelsToTwipsX(1));
    // px and py are the twips in one pixel, at least 1, so the divisions back to pixels below
    // never divide by zero.
    const int py = std::max(1, screenunits::PixelsToTwipsY(1));
    const int32_t W = wPix * px;
    const int32_t H = hPix * py;
    const int32_t c0 = fBorderClearance;
    // The clearance is taken off both sides. With W = 3000 and c0 = 30, the bar's area runs from
    // 30 to 2970 twips.
    const int32_t a = W - c0;
    const int32_t b = H - c0;
    const int32_t e = progressgeometry::BarRightEdge(fMin, fMax, fValue, c0, a, px);

    QPainter p(&fImage);
    p.setFont(fFont);
    const QFontMetrics fm(fFont, &fImage);
    // The text's size is turned into twips to meet the twip geometry, and textRect turns x and y
    // back into pixels.
    const int32_t textWidth = fm.horizontalAdvance(fText) * px;
    const int32_t textHeight = fm.height() * py;
    const int32_t x = progressgeometry::TextLeft(fTextAlignment, c0, a, fTextIndent, textWidth);
    const int32_t y = progressgeometry::TextTop(H, textHeight);
    // The width is at least 1 pixel, so an empty text still gives a rectangle.
    const QRect textRect(x / px, y / py, std::max(fm.horizontalAdvance(fText), 1) + 2, fm.height());
    // Region edges as whole pixels; right and bottom edges are outside the region.
    auto pixelRect = [px, py](int32_t l, int32_t t, int32_t r, int32_t bt) {
        // Subtracting 1 makes the right and bottom edges exclusive: with px = 15, a region ending
        // at 3000 twips ends at pixel 199.
        return QRect(QPoint(l / px, t / py), QPoint(r / px - 1, bt / py - 1));
    };
    // The filled part is drawn only when it has width, so a value giving e == c0 skips it.
    if (c0 < e) {
        const QRect clip = pixelRect(c0, c0, e, b);
        p.setClipRect(clip);
        p.fillRect(clip, screenunits::ToQColor(fBarColor));
        p.setPen(screenunits::ToQColor(fTextOverBarColor));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, fText);
        p.setClipping(false);
    }
    // The rest is drawn only while e lies left of a, so a full bar skips it. Both passes draw the
    // same textRect, and the clip decides which colour each part of the text takes.
    if (e < a) {
        const QRect clip = pixelRect(e, c0, a, b);
        p.setClipRect(clip);
        p.fillRect(clip, back);
        p.setPen(screenunits::ToQColor(fTextOverBackColor));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, fText);
        p.setClipping(false);
    }
}
