#pragma once
// Painting of the deals table's data cells, shared by every grid that shows the table: the
// background tells whether the cell is selected, whether its row or the cell itself has check
// errors and to which group of the form the column belongs; the text follows; a small glyph marks
// the columns with a classifier picker, and a one-pixel frame the current cell.
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>

class QPainter;
class QRect;

namespace mForDrawCells {

// Colours are 0x00BBGGRR; 0x80nnnnnn names the system colour nnnnnn.
using Colour = uint32_t;
inline constexpr Colour kButtonFace = 16707542;   // 214, 239, 254
inline constexpr Colour kButtonFrame = 16751224;  // 120, 154, 255

// Fills the 12-colour table from the current system colours (window background, highlight).
void CalculateColors();
// The table as last computed; all black before the first CalculateColors.
const std::array<Colour, 12>& ColorTable();
// Weighted mixture of three colours, channel by channel, truncated.
Colour BlendColors(Colour c1, Colour c2, Colour c3, int32_t w1, int32_t w2, int32_t w3);
// The table entry for a cell: selected + 2 x error level + 6 x column band (the current flag plays
// no part).
int32_t ColorIndex(bool aSelected, bool aRowHasErrors, bool aCellHasErrors, int32_t aCol);
Colour GetBackColorForCell(bool aSelected, bool aCurrent, bool aRowHasErrors, bool aCellHasErrors, int32_t aCol);

// The one font of all data cells: 8 points of a sans face that the system has.
const QFont& GetCellsFont();
// The font of headers: the same face at 10 points.
QFont HeaderFont();

// The side of the picker glyph for a row height in pixels (0 without a button).
int32_t ButtonSize(bool aHasButton, int32_t aRowHeight);

// Over a cell painted without its text: greyed and hatched, for a row whose cells cannot be read now
// (so no blank cell passes for an empty value).
void DrawUnreadMark(QPainter& aPainter, const QRect& aRect);

// Paints one cell into aRect (the cell's own pixels). Always true.
bool DrawCell(QPainter& aPainter, const QRect& aRect, int32_t aCol, bool aSelected, bool aCurrent, bool aHasButton,
              int32_t aRowHeight, const QString& aText, bool aRowHasErrors, bool aCellHasErrors);

}  // namespace mForDrawCells
