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

// The marks of the user's number format, looked up again only when the locale changes.
struct NumberMarks {
    QLocale Locale{QLocale::c()};
    QChar Decimal, Group, Minus, Plus;
};

const NumberMarks& Marks() {
    static NumberMarks marks;
    const QLocale current;
    if (marks.Locale != current || marks.Decimal.isNull()) {
        const auto first = [](const QString& s) { return s.isEmpty() ? QChar() : s.at(0); };
        marks.Locale = current;
        marks.Decimal = first(current.decimalPoint());
        marks.Group = first(current.groupSeparator());
        marks.Minus = first(current.negativeSign());
        marks.Plus = first(current.positiveSign());
    }
    return marks;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Sets rNumber from the digits of aText (the point applied) and its sign.
void TakeDigits(bool aNegative, std::string& rDigits, int64_t aPoint, DecimalDigits& rNumber) {
    rNumber.Negative = aNegative;
    const size_t firstNonZero = rDigits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        rNumber.Digits.clear();
        rNumber.Point = 0;
        return;
    }
    rNumber.Digits = rDigits.substr(firstNonZero);
    rNumber.Point = aPoint - int64_t(firstNonZero);
}

// The common form of an amount: an optional minus, digits, and digits after the decimal mark;
// few enough digits before the mark that the locale reads it as a finite number.
bool ReadPlain(const QString& aText, QChar aDecimal, DecimalDigits& rNumber) {
    constexpr qsizetype kMaxWholeDigits = 300;
    const qsizetype n = aText.size();
    qsizetype at = n > 0 && aText.at(0) == QLatin1Char('-') ? 1 : 0;
    const bool negative = at == 1;
    std::string digits;
    const qsizetype wholeFrom = at;
    while (at < n && IsDigit(aText.at(at))) digits.push_back(char(aText.at(at++).unicode()));
    const qsizetype whole = at - wholeFrom;
    if (whole == 0 || whole > kMaxWholeDigits) return false;
    if (at < n) {
        if (aText.at(at) != aDecimal || at + 1 == n) return false;
        for (++at; at < n; ++at) {
            if (!IsDigit(aText.at(at))) return false;
            digits.push_back(char(aText.at(at).unicode()));
        }
    }
    TakeDigits(negative, digits, whole, rNumber);
    return true;
}

// The sign as typed, as the locale's own, or (a minus) as the typographic minus the locale reads too.
bool IsSign(QChar c, char aAscii, QChar aLocale) {
    return c == QLatin1Char(aAscii) || (!aLocale.isNull() && c == aLocale) || (aAscii == '-' && c == QChar(0x2212));
}

bool IsGroupSeparator(QChar c, QChar aLocaleGroup) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || (!aLocaleGroup.isNull() && c == aLocaleGroup);
}

// The digits of any other text the locale has read as a finite number (group separators, a plus,
// an exponent). False for a form this reading does not know (the value is then left alone).
bool ReadDigits(const QString& aText, const NumberMarks& aMarks, DecimalDigits& rNumber) {
    qsizetype at = 0;
    const qsizetype n = aText.size();
    bool negative = false;
    if (at < n && IsSign(aText.at(at), '-', aMarks.Minus)) {
        negative = true;
        ++at;
    } else if (at < n && IsSign(aText.at(at), '+', aMarks.Plus)) {
        ++at;
    }
    std::string digits;
    int64_t beforePoint = 0;
    bool pointSeen = false;
    for (; at < n; ++at) {
        const QChar c = aText.at(at);
        if (IsDigit(c)) {
            digits.push_back(char(c.unicode()));
            if (!pointSeen) ++beforePoint;
        } else if (!pointSeen && c == aMarks.Decimal) {
            pointSeen = true;
        } else if (!pointSeen && IsGroupSeparator(c, aMarks.Group)) {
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
        if (at < n && IsSign(aText.at(at), '-', aMarks.Minus)) {
            negativeExponent = true;
            ++at;
        } else if (at < n && IsSign(aText.at(at), '+', aMarks.Plus)) {
            ++at;
        }
        if (at >= n) return false;
        for (; at < n; ++at) {
            const QChar c = aText.at(at);
            if (!IsDigit(c)) return false;
            // Far beyond what a finite double reaches; a mantissa of zeros stays zero however large.
            exponent = std::min<int64_t>(exponent * 10 + (c.unicode() - '0'), 1000000);
        }
        if (negativeExponent) exponent = -exponent;
    }
    TakeDigits(negative, digits, beforePoint + exponent, rNumber);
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
    const NumberMarks& marks = Marks();
    const QString text = aValue.trimmed();
    DecimalDigits number;
    if (!ReadPlain(text, marks.Decimal, number)) {
        // What counts as a number is what the locale reads as one; the value is taken from its digits.
        double ignored = 0;
        if (!conv::ReadRegionalNumber(text, ignored) || !ReadDigits(text, marks, number)) return false;
    }
    rRounded = RoundHalfUp(number);
    return true;
}

}  // namespace amountRounding
