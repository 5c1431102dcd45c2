#pragma once
// Tolerant conversions: they never raise, a value that does not convert gives the default.
#include "shared/value.h"

#include <QString>
#include <cstdint>

namespace mErrorHandling {

QString ToStringOrDefault(const Value& value, const QString& defaultValue);
int32_t ToLongOrDefault(const Value& value, int32_t defaultValue);
double ToDoubleOrDefault(const Value& value, double defaultValue);
double ToDoubleAnySeparatorOrDefault(const Value& value, double defaultValue);
double TryToDoubleAnySeparator(const Value& value, double defaultValue, bool& rOk);

}  // namespace mErrorHandling

namespace conv {

// 0-9 alone, whatever the locale says of other digits.
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A number as the user's regional format writes it: up to 15 significant digits,
// never in exponent form, no group separators.
QString NumberToText(double number);
// Reads text in the user's regional number format (surrounding blanks allowed).
bool ReadRegionalNumber(const QString& text, double& rNumber);
// The text with the other decimal separator, for a number the regional format does not read: a
// text holding a comma has its commas turned into points, any other its points into commas.
QString WithOtherDecimalSeparator(QString text);
// Whether ReadRegionalNumber reads the text, without its value: the common form of an amount
// ("-1234,56") reads without asking the format.
bool IsRegionalNumber(const QString& text);
// Reads a number written with either decimal separator: the text as it stands, else with the other
// separator. The checks read numbers so.
bool ReadNumberAnySeparator(const QString& text, double& rNumber);
// The same reading for those that take a number's digits rather than a double (the roundings, the
// fill's comparisons): rForm is the form of the text that reads.
bool NumberFormAnySeparator(const QString& text, QString& rForm);
// DD.MM.YYYY of a date serial (time of day dropped).
QString DateSerialToText(double serial);

}  // namespace conv
