/*
 * Computes a 12-entry background table from the system window and highlight colours blended with
 * red and yellow, and paints each data cell from it. ColorIndex picks the entry for a cell, and
 * DrawCell fills the background, then draws the text in the shared cell font, the picker glyph and
 * the current-cell frame. The table stays all zero until CalculateColors runs.
 */
#include "grid/ui/for_draw_cells.h"

#include "data/document/participant_columns.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

#include <cmath>

namespace mForDrawCells {

namespace {

const char* const kForDrawCellsModule = "mForDrawCells";
constexpr Colour kSysWindow = 0x80000005;
constexpr Colour kSysHighlight = 0x8000000D;
constexpr Colour kSysWindowText = 0x80000008;
constexpr Colour kSysHighlightText = 0x8000000E;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kYellow = 0x00FFFF;

// Zero-initialised; only CalculateColors fills it.
std::array<Colour, 12> g_colours{};

QColor Q(Colour c) { return screenunits::ToQColor(c); }

// Faces with the old cell font's proportions first; DejaVu ships with every Debian desktop.
QFont SansFont(double aPoints) {
    // When none of the faces is installed, the default family stays.
    QFont f;
    const QStringList families = QFontDatabase::families();
    for (const char* face : {"Liberation Sans", "Arial", "DejaVu Sans"}) {
        if (families.contains(QString::fromLatin1(face))) {
            f.setFamily(QString::fromLatin1(face));
            break;
        }
    }
    f.setPointSizeF(aPoints);
    f.setWeight(QFont::Normal);
    return f;
}

// With the 0x00BBGGRR layout, shift 0 gives red, 8 green and 16 blue.
int Channel(Colour c, int shift) { return int((c >> shift) & 0xFF); }

}  // namespace

void CalculateColors() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The base colour always weighs 80, red weighs 0, 10 or 30 by error level, and yellow 0 or 10
    // by column band; the slot s + 2e + 6g matches ColorIndex, so a selected cell with its own
    // error in a band column lands in slot 11.
    static constexpr int32_t kRedWeight[3] = {0, 10, 30};
    static constexpr int32_t kYellowWeight[2] = {0, 10};
    for (int s = 0; s < 2; ++s)
        for (int e = 0; e < 3; ++e)
            for (int g = 0; g < 2; ++g)
                g_colours[size_t(s + 2 * e + 6 * g)] =
                    BlendColors(s ? kSysHighlight : kSysWindow, kRed, kYellow, 80, kRedWeight[e], kYellowWeight[g]);
    VM_PROC_END(kForDrawCellsModule, "CalculateColors")
}

const std::array<Colour, 12>& ColorTable() { return g_colours; }

Colour BlendColors(Colour c1, Colour c2, Colour c3, int32_t w1, int32_t w2, int32_t w3) {
    // System colour names are resolved to RGB before any channel is mixed.
    c1 = mZvCommonCalc::ResolveSystemColor(c1);
    c2 = mZvCommonCalc::ResolveSystemColor(c2);
    c3 = mZvCommonCalc::ResolveSystemColor(c3);
    const int64_t total = int64_t(w1) + w2 + w3;
    // All three weights zero raises error 11 instead of dividing.
    if (total == 0) mErrorHandling::Raise(11, QString(), QStringLiteral("Division by zero"));
    Colour result = 0;
    for (int shift : {0, 8, 16}) {
        const int64_t mix = int64_t(w1) * Channel(c1, shift) + int64_t(w2) * Channel(c2, shift) +
                            int64_t(w3) * Channel(c3, shift);
        // Integer division truncates: a white window with weights 80, 30 and 10 gives red 255,
        // green 22950 / 120 = 191 and blue 20400 / 120 = 170.
        result |= Colour((mix / total) & 0xFF) << shift;
    }
    return result;
}

int32_t ColorIndex(bool aSelected, bool aRowHasErrors, bool aCellHasErrors, int32_t aCol) {
    // A cell's own error outranks its row's error.
    const int32_t e = aCellHasErrors ? 2 : (aRowHasErrors ? 1 : 0);
    const int32_t g = ((aCol >= 36 && aCol <= 58) || (aCol >= partCols::kPersonFirst && aCol <= partCols::kPersonLast)) ? 1 : 0;
    return (aSelected ? 1 : 0) + 2 * e + 6 * g;
}

// The unnamed current flag has no effect on the colour.
Colour GetBackColorForCell(bool aSelected, bool, bool aRowHasErrors, bool aCellHasErrors, int32_t aCol) {
    return g_colours[size_t(ColorIndex(aSelected, aRowHasErrors, aCellHasErrors, aCol))];
}

const QFont& GetCellsFont() {
    // Built once, on the first call; the font lookup happens only then.
    static const QFont font = SansFont(8.25);
    return font;
}

QFont HeaderFont() { return SansFont(10); }

int32_t ButtonSize(bool aHasButton, int32_t aRowHeight) {
    if (!aHasButton) return 0;
    const int32_t scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll bar's width, capped below the row height and never below 0: an extent of 16 in a
    // row 12 pixels high gives 11.
    return std::max(0, std::min(scrollBar, aRowHeight - 1));
}

bool DrawCell(QPainter& p, const QRect& aRect, int32_t aCol, bool aSelected, bool aCurrent, bool aHasButton,
              int32_t aRowHeight, const QString& aText, bool aRowHasErrors, bool aCellHasErrors) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Edges as the old drawing code counted them: right and bottom are just outside the cell.
    const int L = aRect.x(), T = aRect.y(), R = aRect.x() + aRect.width(), B = aRect.y() + aRect.height();
    const int b = ButtonSize(aHasButton, aRowHeight);
    p.fillRect(aRect, Q(GetBackColorForCell(aSelected, aCurrent, aRowHasErrors, aCellHasErrors, aCol)));
    VM_STEP(110);
    const QColor textColour = Q(aSelected ? kSysHighlightText : kSysWindowText);
    if (!aText.isEmpty()) {
        // Inset 2 pixels at the left and 1 at the top, and kept clear of the button square; the
        // extra -1s allow for the inclusive corners of a QRect built from two points.
        const QRect textRect(QPoint(L + 2, T + 1), QPoint(R - b - 2 - 1, B - 1 - 1));
        p.setFont(GetCellsFont());
        p.setPen(textColour);
        QString text = aText;
        // Only CR is removed; LF is left for drawText.
        if (text.contains(QLatin1Char('\r'))) text.remove(QLatin1Char('\r'));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
    }
    VM_STEP(120);
    if (b > 0) {
        // The square sits at the cell's top right, with side b.
        const QRect square(R - b, T, b, b);
        p.fillRect(square, Q(kButtonFace));
        p.setPen(Q(kButtonFrame));
        p.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the outline stays inside the square.
        p.drawRect(square.adjusted(0, 0, -1, -1));
        p.setBrush(Q(kButtonFrame));
        const int sl = R - b, st = T, sr = R, sb = T + b;
        // Rounded as the old code did: halves to the even neighbour.
        auto n = [](double v) { return int(std::nearbyint(v)); };
        // A downward triangle: its tip is centred at three quarters of the square's height, and
        // its base lies at one quarter of the height, between the quarter and three-quarter
        // widths, pulled in one pixel at each end.
        const QPolygon triangle({QPoint((sl + sr) / 2, n(3.0 * sb / 4 + st / 4.0 - 1)),
                                 QPoint(n(3.0 * sr / 4 + sl / 4.0 - 1), n(3.0 * st / 4 + sb / 4.0)),
                                 QPoint(n(3.0 * sl / 4 + sr / 4.0 + 1), n(3.0 * st / 4 + sb / 4.0))});
        p.drawPolygon(triangle);
        p.setBrush(Qt::NoBrush);
    }
    VM_STEP(130);
    // The current cell gets a one-pixel frame inside its own pixels, in the text colour.
    if (aCurrent) {
        p.setPen(textColour);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(L, T, R - L - 1, B - T - 1));
    }
    return true;
    VM_PROC_END(kForDrawCellsModule, "DrawCell")
}

void DrawUnreadMark(QPainter& p, const QRect& aRect) {
    // A translucent grey wash, then a darker diagonal hatch over it.
    p.fillRect(aRect, QColor(128, 128, 128, 60));
    p.fillRect(aRect, QBrush(QColor(96, 96, 96, 110), Qt::BDiagPattern));
}

}  // namespace mForDrawCells
