#pragma once
// Rounding amounts to whole roubles: which cells can be rounded, and the rounding of one value.
#include <QString>

#include <array>
#include <cstdint>

namespace amountRounding {

// An amount field the rounding dialog offers: its form line code (also the tail of its setting's
// name, "RoundSum300") and its table column.
struct Field {
    const char* Code;
    int32_t Column;
};
// In the order the dialog shows them and the settings are read and written.
inline constexpr std::array<Field, 6> kFields{{{"300", 32}, {"301", 33}, {"310", 34}, {"311", 35},
                                               {"130", 56}, {"140", 57}}};

// The setting that holds whether the field is rounded ("RoundSum300").
QString SettingName(const Field& aField);

// aValue, read as a number with either decimal separator as the checks read it ("1000.5" as
// "1000,5"), rounded half up (halves towards plus infinity: "-2,5" gives "-2") and written in plain
// digits with the decimal comma. The rounding works on the decimal digits as typed, so digits
// before the point never change beyond the carry ("123456789012345678" stays as it is). False when
// aValue is no number in either form; rRounded is then untouched.
bool RoundedText(const QString& aValue, QString& rRounded);

}  // namespace amountRounding
