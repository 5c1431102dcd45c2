#pragma once
// A day.month.year text read and written without a QString, for passes over many cells.
#include <string_view>

namespace mZvCommonCalc {

// mZvCommonCalc::StringToDate of a Latin-1 text: the date's serial, false where StringToDate gives
// its default.
bool StringToDateSerial(std::string_view latin1, double& rSerial);
// The same date as its year, month and day, with no serial made.
bool StringToDateParts(std::string_view latin1, int& rYear, int& rMonth, int& rDay);
// A date of the years 1 to 9999 as mZvCommonCalc::DateToString writes it, "DD.MM.YYYY", into the
// ten characters at rText.
void WriteDottedDate(int aYear, int aMonth, int aDay, char* rText);

}  // namespace mZvCommonCalc
