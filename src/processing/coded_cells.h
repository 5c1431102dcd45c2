#pragma once
// Coded cells the check reads as whole numbers: the interdependence (column 2), the subject type
// (36), the residence flag (59), a person's activity code (67), citizenship (74) and address flag
// (80). "02", "0 2" and "2" are one value to the check's rules and its links between rows, and to
// the export's groups and branches, which all take these cells through here.
#include <cstdint>
#include <string>
#include <string_view>

namespace codedCells {

bool IsCoded(int32_t aCol);

// The digits of the number the check reads in a coded cell (NeedLong's reading: blanks dropped,
// digits only, 32 bits), "2" for "02", into rDigits. False, rDigits untouched, when it reads none.
bool NumberText(std::string_view aValue, std::string& rDigits);

}  // namespace codedCells
