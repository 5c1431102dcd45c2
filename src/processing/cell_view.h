#pragma once
// Cell values read straight from the stored UTF-8 bytes of a row, with the answers the QString
// readers give (cell_text.h, QString::trimmed, QString::toInt/toDouble): the bulk passes (the
// data check, the normalisation) read rows this way without a QString per cell. The stored bytes
// are well-formed UTF-8 (the row store keeps them so).
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace cellView {

// The value of a stored cell (or of any text) as the cell readers give it: trimmed as
// QString::trimmed trims, a lone "-" as empty. A stored cell reads back whole (utf8::ToQString).
std::string_view ReadAsValue(std::string_view aStored);
// The length in UTF-16 units, as QString::size counts the text.
int64_t Utf16Length(std::string_view aUtf8);
bool IsAscii(std::string_view aText);
// Every byte a digit 0-9 (true for the empty text, as mZvCommonCalc::IsAllDigits).
bool IsAllDigits(std::string_view aText);

// A whole number as NeedLong reads it: every blank (U+0020) removed, then digits 0-9 only, at
// most 2147483647 (leading zeros allowed); no sign. False for anything else.
bool ReadLong(std::string_view aValue, int32_t& rValue);
// A whole number as NeedInteger reads it: digits only (one leading "-" set aside when
// aSignAllowed), at most aMaxDigits digits when aMaxDigits >= 0; rValue is the number with its
// sign, as QString::toDouble gives it.
bool ReadInteger(std::string_view aValue, bool aSignAllowed, int32_t aMaxDigits, double& rValue);
// The number a string of digits gives, held at 2^53 when it is larger (codes compare with small
// bounds only); the text must be digits.
double DigitsValue(std::string_view aDigits);

// The text as a QString (what utf8::ToQString gives), reusing the target's room.
void AssignTo(QString& rTarget, std::string_view aUtf8);

// A date cell as the readers take it (every "/" and "-" a point, then day.month.year): its
// serial, false when it is no date. rScratch is room the reading may use.
bool ReadDate(std::string_view aValue, double& rSerial, QString& rScratch);
// The same date as its year, month and day.
bool ReadDateParts(std::string_view aValue, int& rYear, int& rMonth, int& rDay, QString& rScratch);

// Equal letters regardless of case, as QString::toUpper makes keys of numbers: the key appended
// to rKey.
void AppendUpperKey(std::string_view aValue, std::string& rKey);
// The same as QString::toCaseFolded does it.
void AppendFoldedKey(std::string_view aValue, std::string& rKey);

}  // namespace cellView
