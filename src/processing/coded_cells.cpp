/*
 * Picks out the six coded columns and gives a coded cell's text as the plain digits of its number.
 */
#include "processing/coded_cells.h"

#include "processing/cell_view.h"

namespace codedCells {

bool IsCoded(int32_t aCol) {
    switch (aCol) {
    case 2:
    case 36:
    case 59:
    case 67:
    case 74:
    case 80: return true;
    default: return false;
    }
}

bool NumberText(std::string_view aValue, std::string& rDigits) {
    int32_t n = 0;
    if (!cellView::ReadLong(aValue, n)) return false;
    // Leading zeros vanish here, since the number 2 prints as "2".
    rDigits = std::to_string(n);
    return true;
}

}  // namespace codedCells
