#pragma once
// What a cell of an .xlsx sheet shows, as UTF-8: the text the program gives the cell's value
// (numbers in the regional format, dates as DD.MM.YYYY, flags as True/False, errors as "???").
// Plain decimals and date serials are written straight from the sheet's bytes; everything else
// goes through the program's general value.
#include "shared/value.h"

#include <QString>

#include <string>
#include <string_view>

namespace excel {

// The cell's t attribute: "s", "inlineStr" or "str", "e", "b", "d"; anything else is a number.
enum class XlsxCellType { Number, Shared, Inline, Error, Flag, IsoDate };
XlsxCellType XlsxCellTypeOf(std::string_view t);

// Spreadsheet texts escape characters XML cannot carry as _xHHHH_ (and a literal "_x" as _x005F_).
QString DecodeEscapes(std::string_view utf8);
// The same, appended as UTF-8; texts without "_x" pass unchanged.
void AppendDecoded(std::string_view utf8, std::string& rOut);

class XlsxCellText {
public:
    explicit XlsxCellText(bool date1904);

    // Appends what a cell shows for aText (the text of its <v> or <is>) to rOut; false when the
    // cell holds no value. Shared strings are looked up by the caller.
    bool Append(XlsxCellType type, bool dateStyle, std::string_view text, std::string& rOut) const;
    // The value such a cell holds (what Append shows, through the general conversion).
    Value CellValue(XlsxCellType type, bool dateStyle, std::string_view text) const;

    // A decimal that already reads as the program writes it ("12.5", "-3", at most 15 significant
    // digits, no exponent, no needless zeros), with the regional point; false for any other text.
    bool AppendPlainDecimal(std::string_view text, std::string& rOut) const;
    // DD.MM.YYYY of a date serial of the program between 1900 and 9999; false outside.
    static bool AppendDate(double serial, std::string& rOut);

private:
    bool m_date1904;
    std::string m_point;  // the regional decimal point as UTF-8
};

}  // namespace excel
