#include "data/files/excel_cell_kinds.h"

#include "shared/conversions.h"
#include "shared/utf8_text.h"

#include <QDate>
#include <QLocale>

#include <charconv>

namespace excel {

namespace {

// Days from 01.01.1970 of a date of the proleptic Gregorian calendar.
long DaysFromCivil(long y, long m, long d) {
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

bool TextAsNumber(const QString& text, double& rNumber) {
    return conv::ReadRegionalNumber(text, rNumber) && conv::NumberToText(rNumber) == text;
}

bool TextAsDate(const QString& text, double& rSerial) {
    const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid() || date < QDate(1900, 3, 1)) return false;
    rSerial = double(QDate(1899, 12, 30).daysTo(date));
    return conv::DateSerialToText(rSerial) == text;
}

CellKinds::CellKinds() : m_shown(false) {
    const QString point = QLocale().decimalPoint();
    m_point = point.size() == 1 && point[0].unicode() < 0x80 ? char(point[0].unicode()) : 0;
}

bool CellKinds::Number(std::string_view text, double& rNumber) const {
    if (text.empty()) return false;
    // The program writes numbers with digits, a minus and the point alone: any other byte is text.
    for (const char c : text)
        if (!conv::IsAsciiDigit(c) && c != '-' && (c != m_point || m_point == 0)) return false;
    if (m_point != 0 && text.size() <= 40) {
        char plain[40];
        for (size_t i = 0; i < text.size(); ++i) plain[i] = text[i] == m_point ? '.' : text[i];
        const std::string_view dotted(plain, text.size());
        // A text the program writes the same from its own number is that number.
        std::string again;
        if (m_shown.AppendPlainDecimal(dotted, again) && again == text)
            return std::from_chars(plain, plain + text.size(), rNumber).ec == std::errc();
    }
    return TextAsNumber(utf8::ToQString(text), rNumber);
}

bool CellKinds::Date(std::string_view text, double& rSerial) {
    if (text.size() != 10) {
        // Only DD.MM.YYYY comes back from a date; a doubtful short text goes by the general rule.
        if (text.size() > 12 || text.find_first_not_of("0123456789.") != std::string_view::npos) return false;
        return TextAsDate(utf8::ToQString(text), rSerial);
    }
    for (const size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!conv::IsAsciiDigit(text[i])) return false;
    if (text[2] != '.' || text[5] != '.') return false;
    const auto number = [&](size_t at, size_t n) {
        long v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const long d = number(0, 2), m = number(3, 2), y = number(6, 4);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    if (y < 1900 || (y == 1900 && m < 3)) return false;
    rSerial = double(DaysFromCivil(y, m, d) + 25569);  // 25569: 01.01.1970 as a serial
    return true;
}

}  // namespace excel
