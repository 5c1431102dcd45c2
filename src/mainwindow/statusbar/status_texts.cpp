/*
 * Builds the status bar's panel texts from counts and works out the positions used to draw the
 * progress bar, with no widget involved. Most of the texts are empty when the document has no
 * rows.
 */
#include "mainwindow/statusbar/status_texts.h"

#include "shared/mx_utils.h"

#include <cmath>

namespace statustexts {

QString TotalText(int32_t totalLines) {
    // Only exactly 0 gives an empty text; a negative count is still shown.
    return totalLines != 0 ? QStringLiteral("Всего строк: ") + QString::number(totalLines) : QString();
}

QString CurCellText(int32_t totalLines, int32_t row, int32_t col) {
    if (totalLines <= 0) return QString();
    return QStringLiteral("Строка ") + QString::number(row) + QStringLiteral(", кол. ") + QString::number(col);
}

QString SelectionText(int32_t totalLines, int32_t selType, int32_t count1, int32_t count2) {
    if (totalLines <= 0) return QString();
    switch (selType) {
    case 1:
        // Kind 1 (block) shows both counts; kinds 2 and 3 show only count1, with a word form
        // matching the number.
        return QString::number(count1) + QStringLiteral(" x ") + QString::number(count2);
    case 2:
        return mxUtils::DeclineNumber_Lines(count1);
    case 3:
        return mxUtils::DeclineNumber_Columns(count1);
    default:
        return QString();
    }
}

QString ErrorsText(int32_t totalLines, int32_t errors) {
    if (totalLines <= 0 || errors <= 0) return QString();
    return mxUtils::DeclineNumber_Errors(errors);
}

}  // namespace statustexts

namespace progressgeometry {

int32_t BarRightEdge(double min, double max, double value, int32_t c0, int32_t a, int32_t px) {
    if (value <= min) return c0;
    if (value >= max) return a;
    const double r = (value - min) / (max - min);
    // Example: min 0, max 100, value 50, c0 0, a 3000, px 15 gives 0.5 × 3000 / 15 = 100 pixels,
    // so 1500; a count of 2.5 would round to 2.
    const double n = std::nearbyint(r * (a - c0) / px);  // the default rounding mode: halves to even
    return int32_t(px * n) + c0;
}

int32_t TextLeft(int32_t alignment, int32_t c0, int32_t a, int32_t indent, int32_t textWidth) {
    switch (alignment) {
    case 0:
        return c0 + indent;
    case 1:
        return (a - c0 - indent) - textWidth;
    case 2:
        // Centring ignores indent and measures from 0 rather than from c0; the integer division
        // drops a half twip.
        return ((a - c0) - textWidth) / 2;
    default:
        return 0;
    }
}

int32_t TextTop(int32_t height, int32_t textHeight) { return (height - textHeight) / 2; }

}  // namespace progressgeometry
