#pragma once
// The texts of the status bar's panels, without widgets.
#include <QString>
#include <cstdint>

namespace statustexts {

// "Всего строк: 125"; empty for 0.
QString TotalText(int32_t totalLines);
// "Строка 12, кол. 34"; empty without rows.
QString CurCellText(int32_t totalLines, int32_t row, int32_t col);
// Type 1 "3 x 10", 2 "21 строка", 3 "14 колонок"; empty for type 0, other types and without rows.
QString SelectionText(int32_t totalLines, int32_t selType, int32_t count1, int32_t count2);
// "4 ошибки"; empty for no errors and without rows.
QString ErrorsText(int32_t totalLines, int32_t errors);

}  // namespace statustexts

namespace progressgeometry {

// The right edge of the covered part in twips: c0 for an empty bar, a for a full one, otherwise
// a whole number of pixels (px twips each) right of c0, the count rounded half to even.
int32_t BarRightEdge(double min, double max, double value, int32_t c0, int32_t a, int32_t px);

// The text's left edge in twips for an alignment (0 left, 1 right, 2 centre, other 0).
int32_t TextLeft(int32_t alignment, int32_t c0, int32_t a, int32_t indent, int32_t textWidth);
// The text's top edge: centred on the whole height.
int32_t TextTop(int32_t height, int32_t textHeight);

}  // namespace progressgeometry
