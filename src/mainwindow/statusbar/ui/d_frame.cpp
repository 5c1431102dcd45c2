/*
 * Draws a frame whose border width is 1 to 4 and whose border type picks how the four shadow
 * colours are laid out. Every setter redraws through DoRedraw. While updates are suspended
 * (SuspendUpdate and UnsuspendUpdate nest as a counter), redraws are only flagged, and the
 * outermost unsuspend makes a single repaint if one was flagged. paintEvent fills the inside with
 * the back colour and then draws the border lines.
 */
#include "mainwindow/statusbar/ui/d_frame.h"

#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QPainter>

#include <limits>

DFrame::DFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void DFrame::SuspendUpdate() {
    // Raising at the maximum stops the counter from wrapping to a negative value.
    if (fSuspendCount == std::numeric_limits<int32_t>::max())
        mErrorHandling::Raise(6, QStringLiteral("DFrame"), QStringLiteral("Переполнение"));
    // Only the outermost suspension clears the flag, so a redraw requested in between is not lost.
    if (fSuspendCount == 0) fRedrawPending = false;
    ++fSuspendCount;
}

void DFrame::UnsuspendUpdate(bool aForce) {
    int32_t n = fSuspendCount - 1;
    // aForce ends every level of suspension at once; a call without any suspension also ends at 0.
    if (n < 0 || aForce) n = 0;
    // Example: a count of 2 becomes 1 with no redraw; a count of 1 becomes 0 and redraws if a
    // redraw was flagged. A count already at 0 stays 0 with no redraw.
    if (fSuspendCount <= 0 || n != 0) {
        fSuspendCount = n;
        return;
    }
    fSuspendCount = 0;
    if (fRedrawPending) DoRedraw();
}

void DFrame::SetBorderWidth(int32_t aValue) {
    fBorderWidth = aValue;
    DoRedraw();
}
void DFrame::SetBorderType(int32_t aValue) {
    fBorderType = aValue;
    DoRedraw();
}
void DFrame::SetBackColor(uint32_t aValue) {
    fBackColor = aValue;
    DoRedraw();
}
void DFrame::SetShadowColor(int aIndex, uint32_t aValue) {
    // Only indices 0 to 3 exist; any other index is ignored without a redraw.
    if (aIndex < 0 || aIndex > 3) return;
    fShadow[aIndex] = aValue;
    DoRedraw();
}

// Repaints at once, even while updates are suspended.
void DFrame::Refresh() { repaint(); }

void DFrame::DoRedraw() {
    if (IsUpdateSuspended()) {
        fRedrawPending = true;
        return;
    }
    repaint();
    fRedrawPending = false;
}

void DFrame::resizeEvent(QResizeEvent*) { DoRedraw(); }

void DFrame::paintEvent(QPaintEvent*) {
    const int k = fBorderWidth;
    // A border width outside 1 to 4 draws nothing, not even the background.
    if (k < 1 || k > 4) return;
    // Counts only the paints that draw something.
    ++fPaintCount;
    const int w = width();
    const int h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    QColor s[4];
    for (int i = 0; i < 4; ++i) s[i] = screenunits::ToQColor(fShadow[i]);
    // Both corners belong to a filled box, an outline and a line.
    auto fill = [&p](int x1, int y1, int x2, int y2, const QColor& c) {
        p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), c);
    };
    auto box = [&p](int x1, int y1, int x2, int y2, const QColor& c) {
        p.setPen(c);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
    };
    auto line = [&p](int x1, int y1, int x2, int y2, const QColor& c) {
        p.setPen(c);
        p.drawLine(x1, y1, x2, y2);
    };

    const QColor back = screenunits::ToQColor(fBackColor);
    switch (k) {
    case 1:
        // The inside is inset by the border width on each side, so the border lines drawn below do
        // not cover it.
        fill(1, 1, w - 2, h - 2, back);
        break;
    case 2:
        fill(2, 2, w - 3, h - 3, back);
        break;
    case 3:
        fill(3, 3, w - 4, h - 4, back);
        // For widths 3 and 4, the top-right and bottom-left corner squares, as wide as the border,
        // are filled with shadow colour 2.
        fill(w - 3, 0, w - 1, 2, s[2]);
        fill(0, h - 3, 2, h - 1, s[2]);
        break;
    case 4:
        fill(4, 4, w - 5, h - 5, back);
        fill(w - 4, 0, w - 1, 3, s[2]);
        fill(0, h - 4, 3, h - 1, s[2]);
        break;
    }

    const int t = fBorderType;
    auto fourLines = [&](const QColor& topLeft, const QColor& bottomRight) {
        line(0, 0, w - 1, 0, topLeft);
        line(0, 0, 0, h - 1, topLeft);
        // The right and bottom lines run one pixel past the last one.
        line(w - 1, 0, w - 1, h, bottomRight);
        line(0, h - 1, w, h - 1, bottomRight);
    };
    auto innerLines = [&](const QColor& topLeft, const QColor& bottomRight) {
        line(1, 1, w - 2, 1, topLeft);
        line(1, 1, 1, h - 2, topLeft);
        line(w - 2, 1, w - 2, h - 1, bottomRight);
        line(1, h - 2, w - 1, h - 2, bottomRight);
    };
    if (k == 1) {
        // Types 0 and 1 look the same at width 1: one outline in shadow colour 0. Any other type
        // draws no border.
        if (t == 0 || t == 1) box(0, 0, w - 1, h - 1, s[0]);
        else if (t == 2) fourLines(s[1], s[3]);
        else if (t == 3) fourLines(s[3], s[1]);
    } else if (k == 2) {
        if (t == 0 || t == 1) {
            // Types 0 and 1 swap colours 1 and 3 between the lower-right and the upper-left box.
            box(1, 1, w - 1, h - 1, t == 0 ? s[3] : s[1]);
            box(0, 0, w - 2, h - 2, t == 0 ? s[1] : s[3]);
            // Single pixels at the top-right and bottom-left corners in colour 2 join the two
            // offset boxes.
            line(w - 1, 0, w - 1, 1, s[2]);
            line(0, h - 1, 1, h - 1, s[2]);
        } else if (t == 2) {
            fourLines(s[1], s[3]);
            innerLines(s[0], s[2]);
        } else if (t == 3) {
            fourLines(s[3], s[0]);
            innerLines(s[2], s[1]);
        }
    } else if (k == 3) {
        // At width 3, types 0 and 1 draw three nested boxes that swap colours 1 and 3; other types
        // leave only the fill.
        if (t == 0 || t == 1) {
            box(2, 2, w - 1, h - 1, t == 0 ? s[3] : s[1]);
            box(1, 1, w - 2, h - 2, s[2]);
            box(0, 0, w - 3, h - 3, t == 0 ? s[1] : s[3]);
        }
    } else if (k == 4) {
        // At width 4, each type draws four boxes offset one pixel apart; type 1 uses the shadow
        // colours in the reverse order of type 0.
        if (t == 0) {
            box(3, 3, w - 1, h - 1, s[3]);
            box(2, 2, w - 2, h - 2, s[2]);
            box(1, 1, w - 3, h - 3, s[1]);
            box(0, 0, w - 4, h - 4, s[0]);
        } else if (t == 1) {
            box(3, 3, w - 1, h - 1, s[0]);
            box(2, 2, w - 2, h - 2, s[1]);
            box(1, 1, w - 3, h - 3, s[2]);
            box(0, 0, w - 4, h - 4, s[3]);
        }
    }
}
