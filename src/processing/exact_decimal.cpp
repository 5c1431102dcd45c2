#include "processing/exact_decimal.h"

#include "shared/conversions.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Digits of a sum may grow by an exponent: more than this is no amount anybody types.
constexpr size_t kMaxText = 400;
constexpr int kMaxExponent = 400;
// The regional reading has said the text is a finite number: an exponent beyond this only moves
// digits that round away, or was cancelled by as many zeros in the text.
constexpr int kMaxRegionalExponent = 1000000;

constexpr char32_t kNoBreakSpace = 0x00A0, kNarrowNoBreakSpace = 0x202F, kMinusSign = 0x2212;
constexpr char32_t kNotAChar = 0xFFFD;

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

template <size_t N>
bool In(const std::array<char32_t, N>& aSet, char32_t c) {
    for (const char32_t m : aSet)
        if (m != 0 && m == c) return true;
    return false;
}

// A UTF-8 text character by character (a malformed byte reads as no character).
class Utf8Text {
public:
    explicit Utf8Text(std::string_view aText) : m_s(aText) {}
    size_t size() const { return m_s.size(); }
    char32_t At(size_t i, size_t& rLength) const {
        const auto b = static_cast<unsigned char>(m_s[i]);
        rLength = 1;
        if (b < 0x80) return b;
        const size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > m_s.size()) return kNotAChar;
        char32_t c = b & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(m_s[i + k]);
            if ((next & 0xC0) != 0x80) return kNotAChar;
            c = (c << 6) | (next & 0x3F);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kLeast[length]) return kNotAChar;
        rLength = length;
        return c;
    }

private:
    std::string_view m_s;
};

// A QString character by character; the marks all lie in the basic plane.
class Utf16Text {
public:
    explicit Utf16Text(const QString& aText) : m_s(aText) {}
    size_t size() const { return size_t(m_s.size()); }
    char32_t At(size_t i, size_t& rLength) const {
        rLength = 1;
        return m_s.at(qsizetype(i)).unicode();
    }

private:
    const QString& m_s;
};

char32_t FirstOf(const QString& aMark) { return aMark.isEmpty() ? 0 : aMark.at(0).unicode(); }

// a - b for magnitudes of equal length with a >= b.
std::string Subtract(const std::string& a, const std::string& b) {
    std::string r(a.size(), '0');
    int borrow = 0;
    for (size_t i = a.size(); i-- > 0;) {
        int d = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = d < 0;
        if (borrow) d += 10;
        r[i] = char('0' + d);
    }
    return r;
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

}  // namespace

// What a reading takes for the decimal mark, the group separators and the signs.
struct ExactDecimal::Marks {
    std::array<char32_t, 2> decimal{};
    std::array<char32_t, 4> group{};
    std::array<char32_t, 3> minus{};
    std::array<char32_t, 2> plus{};
    int maxExponent = 0;
    bool clampExponent = false;  // a larger exponent counts as maxExponent (else the text is no number)
};

// Sign, digits with group separators before the decimal mark, the mark and more digits, an exponent.
template <class Text>
bool ExactDecimal::Scan(const Text& aText, const Marks& aMarks, ExactDecimal& rNumber) {
    const size_t n = aText.size();
    ExactDecimal number;
    size_t i = 0, length = 0;
    if (i < n) {
        const char32_t c = aText.At(i, length);
        if (In(aMarks.minus, c) || In(aMarks.plus, c)) {
            number.m_negative = In(aMarks.minus, c);
            i += length;
        }
    }
    bool point = false, anyDigit = false;
    for (; i < n; i += length) {
        const char32_t c = aText.At(i, length);
        if (IsDigit(c)) {
            number.m_digits.push_back(char(c));
            if (point) ++number.m_scale;
            anyDigit = true;
        } else if (!point && In(aMarks.decimal, c)) {
            point = true;
        } else if (!point && anyDigit && In(aMarks.group, c)) {
            continue;
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    if (i < n) {
        const char32_t e = aText.At(i, length);
        if (e != 'e' && e != 'E') return false;
        i += length;
        bool negative = false;
        if (i < n) {
            const char32_t c = aText.At(i, length);
            if (In(aMarks.minus, c) || In(aMarks.plus, c)) {
                negative = In(aMarks.minus, c);
                i += length;
            }
        }
        if (i >= n) return false;
        int exponent = 0;
        for (; i < n; i += length) {
            const char32_t c = aText.At(i, length);
            if (!IsDigit(c)) return false;
            exponent = exponent * 10 + int(c - '0');
            if (exponent > aMarks.maxExponent) {
                if (!aMarks.clampExponent) return false;
                exponent = aMarks.maxExponent;
            }
        }
        const bool zero = number.m_digits.find_first_not_of('0') == std::string::npos;
        if (negative) {
            number.m_scale += exponent;
        } else if (exponent <= number.m_scale) {
            number.m_scale -= exponent;
        } else {
            // Zero stays zero, however many places it moves.
            if (!zero) number.m_digits.append(size_t(exponent - number.m_scale), '0');
            number.m_scale = 0;
        }
    }
    number.Normalise();
    rNumber = std::move(number);
    return true;
}

bool ExactDecimal::Read(std::string_view s, ExactDecimal& rNumber) {
    if (s.empty() || s.size() > kMaxText) return false;
    static const Marks cell{{',', '.'}, {' ', kNoBreakSpace, kNarrowNoBreakSpace}, {'-'}, {'+'}, kMaxExponent, false};
    return Scan(Utf8Text(s), cell, rNumber);
}

bool ExactDecimal::ReadAnySeparator(const QString& aText, ExactDecimal& rNumber) {
    // The form the checks read a number from; its digits, every one as typed.
    QString form;
    return conv::NumberFormAnySeparator(aText, form) && ScanRegional(form, rNumber);
}

bool ExactDecimal::ReadRegional(const QString& aText, ExactDecimal& rNumber) {
    // What counts as a number is what the locale reads as one; the value is taken from its digits.
    return conv::IsRegionalNumber(aText) && ScanRegional(aText, rNumber);
}

bool ExactDecimal::ScanRegional(const QString& aText, ExactDecimal& rNumber) {
    // The marks of the user's number format, looked up again only when the locale changes.
    thread_local QLocale locale = QLocale::c();
    thread_local Marks regional;
    const QLocale current;
    if (regional.maxExponent == 0 || locale != current) {
        locale = current;
        regional = Marks{{FirstOf(current.decimalPoint())},
                         {' ', kNoBreakSpace, kNarrowNoBreakSpace, FirstOf(current.groupSeparator())},
                         {'-', kMinusSign, FirstOf(current.negativeSign())},
                         {'+', FirstOf(current.positiveSign())},
                         kMaxRegionalExponent,
                         true};
    }
    return Scan(Utf16Text(aText.trimmed()), regional, rNumber);
}

int ExactDecimal::Compare(const ExactDecimal& aLeft, const ExactDecimal& aRight) {
    // Zero is never negative, so the signs alone decide when they differ.
    if (aLeft.m_negative != aRight.m_negative) return aLeft.m_negative ? -1 : 1;
    const int scale = std::max(aLeft.m_scale, aRight.m_scale);
    std::string a = aLeft.Aligned(scale), b = aRight.Aligned(scale);
    const size_t width = std::max(a.size(), b.size());
    a.insert(0, width - a.size(), '0');
    b.insert(0, width - b.size(), '0');
    const int magnitude = a < b ? -1 : (a == b ? 0 : 1);
    return aLeft.m_negative ? -magnitude : magnitude;
}

ExactDecimal ExactDecimal::Distance(const ExactDecimal& aLeft, const ExactDecimal& aRight) {
    ExactDecimal d = aRight;
    if (!d.IsZero()) d.m_negative = !d.m_negative;
    d.Add(aLeft);
    d.m_negative = false;
    return d;
}

void ExactDecimal::Normalise() {
    // Trailing fraction zeros and leading zeros say nothing.
    while (m_scale > 0 && !m_digits.empty() && m_digits.back() == '0') {
        m_digits.pop_back();
        --m_scale;
    }
    const size_t first = m_digits.find_first_not_of('0');
    m_digits.erase(0, first == std::string::npos ? m_digits.size() : first);
    if (m_digits.empty()) {
        m_scale = 0;
        m_negative = false;
    }
}

std::string ExactDecimal::Aligned(int aScale) const { return m_digits + std::string(size_t(aScale - m_scale), '0'); }

void ExactDecimal::Add(const ExactDecimal& aOther) {
    if (aOther.IsZero()) return;
    if (IsZero()) {
        *this = aOther;
        return;
    }
    const int scale = std::max(m_scale, aOther.m_scale);
    if (m_negative == aOther.m_negative) {
        // Magnitudes of one sign add in place, from the last digit of the other on.
        m_digits.append(size_t(scale - m_scale), '0');
        const std::string& b = aOther.m_digits;
        const size_t shift = size_t(scale - aOther.m_scale);
        const size_t width = std::max(m_digits.size(), b.size() + shift);
        m_digits.insert(0, width - m_digits.size(), '0');
        int carry = 0;
        for (size_t i = shift; i < width; ++i) {
            const bool inOther = i - shift < b.size();
            if (!inOther && carry == 0) break;
            char& digit = m_digits[width - 1 - i];
            const int d = (digit - '0') + carry + (inOther ? b[b.size() - 1 - (i - shift)] - '0' : 0);
            carry = d / 10;
            digit = char('0' + d % 10);
        }
        if (carry) m_digits.insert(m_digits.begin(), '1');
        m_scale = scale;
        Normalise();
        return;
    }
    std::string a = Aligned(scale), b = aOther.Aligned(scale);
    const size_t width = std::max(a.size(), b.size());
    a.insert(0, width - a.size(), '0');
    b.insert(0, width - b.size(), '0');
    if (a >= b) {
        m_digits = Subtract(a, b);
    } else {
        m_digits = Subtract(b, a);
        m_negative = aOther.m_negative;
    }
    m_scale = scale;
    Normalise();
}

ExactDecimal ExactDecimal::Product(const ExactDecimal& aLeft, const ExactDecimal& aRight) {
    ExactDecimal p;
    if (aLeft.IsZero() || aRight.IsZero()) return p;
    const std::string& a = aLeft.m_digits;
    const std::string& b = aRight.m_digits;
    // Column sums first, the carries once at the end.
    std::vector<int64_t> sum(a.size() + b.size(), 0);
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;) sum[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    for (size_t k = sum.size(); k-- > 1;) {
        sum[k - 1] += sum[k] / 10;
        sum[k] %= 10;
    }
    p.m_digits.reserve(sum.size());
    for (const int64_t d : sum) p.m_digits.push_back(char('0' + d));
    p.m_negative = aLeft.m_negative != aRight.m_negative;
    p.m_scale = aLeft.m_scale + aRight.m_scale;
    p.Normalise();
    return p;
}

ExactDecimal ExactDecimal::RoundedHalfUp() const {
    const int whole = WholeDigitsCount();
    ExactDecimal r;
    r.m_negative = m_negative;
    r.m_digits.assign(m_digits, 0, size_t(whole));
    // The first digit after the point, and whether any digit after it is not 0.
    char first = '0';
    bool beyond = false;
    if (m_scale > 0) {
        const int firstAt = int(m_digits.size()) - m_scale;
        if (firstAt >= 0) {
            first = m_digits[size_t(firstAt)];
            beyond = m_digits.find_first_not_of('0', size_t(firstAt) + 1) != std::string::npos;
        } else {
            beyond = true;  // below 0,1: never half
        }
    }
    // Halves go towards plus infinity: a positive number from ,5 on, a negative one only past ,5.
    const bool away = m_negative ? (first > '5' || (first == '5' && beyond)) : first >= '5';
    if (away) Increment(r.m_digits);
    r.Normalise();
    return r;
}

int ExactDecimal::WholeDigitsCount() const { return std::max(0, int(m_digits.size()) - m_scale); }

std::string ExactDecimal::ToText() const {
    if (IsZero()) return "0";
    std::string s;
    if (m_negative) s.push_back('-');
    const int whole = int(m_digits.size()) - m_scale;
    if (whole <= 0) {
        s += "0,";
        s.append(size_t(-whole), '0');
        s += m_digits;
    } else {
        s.append(m_digits, 0, size_t(whole));
        if (m_scale > 0) {
            s.push_back(',');
            s.append(m_digits, size_t(whole), std::string::npos);
        }
    }
    return s;
}
