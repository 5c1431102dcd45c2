/*
 * Turns the text of an .xlsx cell into what the program shows or holds for it. XlsxCellTypeOf maps
 * the t attribute to a kind. CellValue builds the general Value, while Append writes UTF-8
 * directly and falls back to the program's conversions when no fast path applies. It takes fast
 * paths for plain decimals (AppendPlainDecimal copies the sheet's digits with the regional point)
 * and for date serials (AppendDate uses only integer calendar arithmetic). The regional point is
 * fetched once, in the constructor.
 */
#include "data/files/excel_xlsx_cell_text.h"

#include "data/files/excel_sheet_reader.h"
#include "shared/conversions.h"
#include "shared/utf8_text.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace excel {

namespace {

bool IsHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}


// A number cell's text as spreadsheets read it: blanks and one plus sign may lead.
bool ParseNumber(std::string_view text, double& rNumber) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    if (begin < end && *begin == '+') ++begin;
    return std::from_chars(begin, end, rNumber).ec == std::errc();
}

void AppendQString(const QString& s, std::string& rOut) { utf8::AppendUtf8(s, rOut); }

}  // namespace

XlsxCellType XlsxCellTypeOf(std::string_view t) {
    if (t == "s") return XlsxCellType::Shared;
    if (t == "inlineStr" || t == "str") return XlsxCellType::Inline;
    if (t == "e") return XlsxCellType::Error;
    if (t == "b") return XlsxCellType::Flag;
    if (t == "d") return XlsxCellType::IsoDate;
    return XlsxCellType::Number;
}

QString DecodeEscapes(std::string_view utf8) {
    QString s = utf8::ToQString(utf8);
    // Texts without "_x" skip the rebuild.
    if (utf8.find("_x") == std::string_view::npos) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape is seven characters: "_x", four hex digits, "_". For example, "_x0041_"
        // becomes U+0041 and i moves past the closing underscore. Anything malformed is copied as
        // it stands.
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            // Exactly four hex digits: toUInt alone would also take blanks, a sign or "0x".
            const QStringView digits = QStringView(s).mid(i + 2, 4);
            bool ok = std::all_of(digits.begin(), digits.end(), [](QChar c) { return IsHexDigit(c); });
            const uint code = ok ? digits.toUInt(&ok, 16) : 0;
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(s[i]);
    }
    return out;
}

void AppendDecoded(std::string_view utf8, std::string& rOut) {
    if (utf8.find("_x") == std::string_view::npos) rOut.append(utf8);
    else AppendQString(DecodeEscapes(utf8), rOut);
}

XlsxCellText::XlsxCellText(bool date1904) : m_date1904(date1904) {
    // Only the first character of the locale's decimal point is kept, as UTF-8 for Append.
    AppendQString(QString(QLocale().decimalPoint().front()), m_point);
}

Value XlsxCellText::CellValue(XlsxCellType type, bool dateStyle, std::string_view text) const {
    switch (type) {
    // Shared string indexes are resolved by the caller, so no value is built here.
    case XlsxCellType::Shared: return Value();
    case XlsxCellType::Inline: return Value(DecodeEscapes(text));
    case XlsxCellType::Error: return Value(kErrorCellText);
    case XlsxCellType::Flag: return Value(text == "1" || text == "true");
    case XlsxCellType::IsoDate:
    case XlsxCellType::Number: break;
    }
    // An empty text holds no value, for dates and numbers alike.
    if (text.empty()) return Value();
    if (type == XlsxCellType::IsoDate) {
        const QDateTime dt = QDateTime::fromString(QString::fromLatin1(text.data(), qsizetype(text.size())), Qt::ISODate);
        // An ISO text that does not parse is kept as text.
        if (!dt.isValid()) return Value(utf8::ToQString(text));
        const QTime t = dt.time();
        // The serial counts days from 30.12.1899 plus the time as a fraction of a day, so
        // 1900-01-01 at 12:00 gives 2.5.
        return Value::date(double(QDate(1899, 12, 30).daysTo(dt.date())) + t.msecsSinceStartOfDay() / 86400000.0);
    }
    double number = 0;
    if (!ParseNumber(text, number)) return Value();
    if (dateStyle) return Value::date(DateFromSheetSerial(number, m_date1904));
    return Value(number);
}

bool XlsxCellText::Append(XlsxCellType type, bool dateStyle, std::string_view text, std::string& rOut) const {
    switch (type) {
    case XlsxCellType::Shared: return false;
    case XlsxCellType::Inline: AppendDecoded(text, rOut); return true;
    case XlsxCellType::Error: AppendQString(kErrorCellText, rOut); return true;
    case XlsxCellType::Flag: rOut.append(text == "1" || text == "true" ? "True" : "False"); return true;
    // ISO dates go through CellValue and the general text conversion below.
    case XlsxCellType::IsoDate: break;
    case XlsxCellType::Number:
        if (text.empty()) return false;
        // Only a number without a date style may be copied digit for digit.
        if (!dateStyle && AppendPlainDecimal(text, rOut)) return true;
        double number = 0;
        if (!ParseNumber(text, number)) return false;
        if (!dateStyle) {
            AppendQString(conv::NumberToText(number), rOut);
            return true;
        }
        const double serial = DateFromSheetSerial(number, m_date1904);
        // Far beyond any date (or not a number) the text is empty, as the general conversion gives
        // it, without a day count that does not fit its integer.
        if (!AppendDate(serial, rOut) && std::fabs(serial) < 1e15) AppendQString(conv::DateSerialToText(serial), rOut);
        return true;
    }
    const Value v = CellValue(type, dateStyle, text);
    if (v.isEmpty()) return false;
    AppendQString(mErrorHandling::ToStringOrDefault(v, QString()), rOut);
    return true;
}

bool XlsxCellText::AppendPlainDecimal(std::string_view text, std::string& rOut) const {
    const size_t n = text.size();
    if (n == 0 || n > 40) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    const size_t intStart = i;
    while (i < n && conv::IsAsciiDigit(text[i])) ++i;
    const size_t intDigits = i - intStart;
    // A leading zero before more digits ("012") or a missing integer part (".5") is left to the
    // general conversion.
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return false;
    if (i == n) {
        // A whole number below 10^15 is exact in a double and prints as itself; minus zero prints 0.
        if (intDigits > 15) return false;
        // Both "0" and "-0" are written as 0.
        if (intDigits == 1 && text[intStart] == '0') rOut.push_back('0');
        else rOut.append(text);
        return true;
    }
    if (text[i] != '.') return false;
    const size_t point = i++;
    const size_t fracStart = i;
    while (i < n && conv::IsAsciiDigit(text[i])) ++i;
    const size_t fracDigits = i - fracStart;
    // The fraction must be non-empty, end the text and not end in zero, since "1.50" prints as
    // 1.5. This also ensures the zero-skipping loop below meets a nonzero digit.
    if (i != n || fracDigits == 0 || text[n - 1] == '0') return false;
    // The decimal exponent of the first significant digit.
    int magnitude = int(intDigits) - 1;
    if (text[intStart] == '0') {
        size_t z = fracStart;
        while (text[z] == '0') ++z;
        // For example, with "0.00123", z stops after two zeros, giving magnitude -3.
        magnitude = -int(z - fracStart) - 1;
    }
    // Up to 15 significant digits survive the double and come back from the 15 digits the program
    // prints, provided it counts the same exponent (its logarithm may round up near a power of ten).
    if (magnitude > 14 || int(fracDigits) > 14 - magnitude) return false;
    double number = 0;
    if (std::from_chars(text.data(), text.data() + n, number).ec != std::errc()) return false;
    // The double's own decimal exponent must match the counted one; otherwise the general path
    // decides.
    if (int(std::floor(std::log10(std::fabs(number)))) != magnitude) return false;
    // Writes the integer part with its sign, then the regional point, then the fraction digits as
    // written.
    rOut.append(text.substr(0, point));
    rOut.append(m_point);
    rOut.append(text.substr(fracStart));
    return true;
}

bool XlsxCellText::AppendDate(double serial, std::string& rOut) {
    // 2 is 01.01.1900, 2958466 is 01.01.10000.
    if (!(serial >= 2 && serial < 2958466)) return false;
    // Days since 01.03.0000 of the proleptic Gregorian calendar, as QDate counts.
    const long z = long(std::floor(serial)) - 25569 + 719468;  // 25569: 01.01.1970
    // An era is a 400-year cycle of 146097 days. yoe is the year within it, counted from March so
    // that the leap day ends the year.
    const long era = z / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is the month counted from March (0 = March). January and February belong to the following
    // year, hence the +1 for month ≤ 2. Trace for serial 2: z 693901, era 4, doe 109513, yoe 299,
    // doy 306, mp 10, giving day 1, month 1, year 1900.
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // Years stay between 1900 and 9999, so four digits always suffice. The buffer has no
    // terminator, and exactly 10 characters are appended.
    char buf[10] = {char('0' + day / 10),         char('0' + day % 10),          '.',
                    char('0' + month / 10),       char('0' + month % 10),        '.',
                    char('0' + year / 1000),      char('0' + year / 100 % 10),   char('0' + year / 10 % 10),
                    char('0' + year % 10)};
    rOut.append(buf, sizeof buf);
    return true;
}

}  // namespace excel
