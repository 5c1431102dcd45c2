#include "processing/amount_rounding.h"

#include "shared/conversions.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <string>

namespace amountRounding {

namespace {

// A number's decimal digits as typed (the point and the exponent applied): the value is
// 0.<Digits> x 10^Point, Digits without leading zeros.
struct DecimalDigits {
    bool Negative = false;
    std::string Digits;
    int64_t Point = 0;
};

bool IsGroupSeparator(QChar c, const QString& aLocaleGroup) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) ||
           (!aLocaleGroup.isEmpty() && c == aLocaleGroup.at(0));
}

// The digits of a text the locale has read as a finite number. False for a form this reading does
// not know (the value is then left alone).
bool ReadDigits(const QString& aText, DecimalDigits& rNumber) {
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();
    qsizetype at = 0;
    const qsizetype n = aText.size();
    if (at < n && (aText.at(at) == QLatin1Char('-') || (!minus.isEmpty() && aText.at(at) == minus.at(0)))) {
        rNumber.Negative = true;
        ++at;
    } else if (at < n && (aText.at(at) == QLatin1Char('+') || (!plus.isEmpty() && aText.at(at) == plus.at(0)))) {
        ++at;
    }
    std::string digits;
    int64_t beforePoint = 0;
    bool pointSeen = false;
    for (; at < n; ++at) {
        const QChar c = aText.at(at);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.push_back(char(c.unicode()));
            if (!pointSeen) ++beforePoint;
        } else if (!pointSeen && !decimal.isEmpty() && c == decimal.at(0)) {
            pointSeen = true;
        } else if (!pointSeen && IsGroupSeparator(c, group)) {
            continue;
        } else {
            break;
        }
    }
    if (digits.empty()) return false;
    int64_t exponent = 0;
    if (at < n) {
        if (aText.at(at) != QLatin1Char('e') && aText.at(at) != QLatin1Char('E')) return false;
        ++at;
        bool negativeExponent = false;
        if (at < n && (aText.at(at) == QLatin1Char('-') || (!minus.isEmpty() && aText.at(at) == minus.at(0)))) {
            negativeExponent = true;
            ++at;
        } else if (at < n && (aText.at(at) == QLatin1Char('+') || (!plus.isEmpty() && aText.at(at) == plus.at(0)))) {
            ++at;
        }
        if (at >= n) return false;
        for (; at < n; ++at) {
            const QChar c = aText.at(at);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
            // Far beyond what a finite double reaches; a mantissa of zeros stays zero however large.
            exponent = std::min<int64_t>(exponent * 10 + (c.unicode() - '0'), 1000000);
        }
        if (negativeExponent) exponent = -exponent;
    }
    const size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        rNumber.Digits.clear();
        rNumber.Point = 0;
        return true;
    }
    rNumber.Digits = digits.substr(firstNonZero);
    rNumber.Point = beforePoint - int64_t(firstNonZero) + exponent;
    return true;
}

// Adds one to a text of decimal digits.
void Increment(std::string& rDigits) {
    for (size_t i = rDigits.size(); i-- > 0;) {
        if (rDigits[i] != '9') {
            ++rDigits[i];
            return;
        }
        rDigits[i] = '0';
    }
    rDigits.insert(rDigits.begin(), '1');
}

// floor(x + 0.5) of the number, in plain digits.
QString RoundHalfUp(const DecimalDigits& aNumber) {
    const std::string& d = aNumber.Digits;
    std::string whole;
    char first = '0';    // the first digit after the point
    bool beyond = false; // any digit other than 0 after that one
    if (aNumber.Point <= 0) {
        if (aNumber.Point == 0 && !d.empty()) {
            first = d[0];
            beyond = d.find_first_not_of('0', 1) != std::string::npos;
        } else {
            beyond = !d.empty();  // below 0.1: never half
        }
    } else {
        const size_t p = size_t(aNumber.Point);
        whole = d.substr(0, std::min(p, d.size()));
        if (p > d.size()) whole.append(p - d.size(), '0');
        if (p < d.size()) {
            first = d[p];
            beyond = d.find_first_not_of('0', p + 1) != std::string::npos;
        }
    }
    // Halves go up towards plus infinity: a positive amount from .5 on, a negative one only past .5.
    const bool up = aNumber.Negative ? (first > '5' || (first == '5' && beyond)) : first >= '5';
    if (up) Increment(whole);
    const size_t lead = whole.find_first_not_of('0');
    if (lead == std::string::npos) return QStringLiteral("0");
    QString text = QString::fromLatin1(whole.data() + lead, qsizetype(whole.size() - lead));
    if (aNumber.Negative) text.prepend(QLatin1Char('-'));
    return text;
}

}  // namespace

QString SettingName(const Field& aField) { return QStringLiteral("RoundSum") + QLatin1String(aField.Code); }

bool RoundedText(const QString& aValue, QString& rRounded) {
    // What counts as a number is what the locale reads as one; the value itself is taken from its digits.
    double ignored = 0;
    if (!conv::ReadRegionalNumber(aValue, ignored)) return false;
    DecimalDigits number;
    if (!ReadDigits(aValue.trimmed(), number)) return false;
    rRounded = RoundHalfUp(number);
    return true;
}

}  // namespace amountRounding
