#include "processing/exact_decimal.h"

#include "shared/conversions.h"

#include <algorithm>

namespace {

// Digits of a sum may grow by an exponent: more than this is no amount anybody types.
constexpr size_t kMaxText = 400;
constexpr int kMaxExponent = 400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A blank between digit groups: U+0020, U+00A0 or U+202F.
size_t BlankLength(std::string_view s, size_t at) {
    if (s[at] == ' ') return 1;
    if (s.substr(at, 2) == "\xC2\xA0") return 2;
    if (s.substr(at, 3) == "\xE2\x80\xAF") return 3;
    return 0;
}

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

std::string AddDigits(const std::string& a, const std::string& b) {
    std::string r(a.size() + 1, '0');
    int carry = 0;
    for (size_t i = a.size(); i-- > 0;) {
        const int d = (a[i] - '0') + (b[i] - '0') + carry;
        carry = d / 10;
        r[i + 1] = char('0' + d % 10);
    }
    r[0] = char('0' + carry);
    return r;
}

}  // namespace

bool ExactDecimal::Read(std::string_view s, ExactDecimal& rNumber) {
    if (s.empty() || s.size() > kMaxText) return false;
    ExactDecimal n;
    size_t i = 0;
    if (s[i] == '-' || s[i] == '+') {
        n.m_negative = s[i] == '-';
        ++i;
    }
    bool point = false, anyDigit = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            n.m_digits.push_back(c);
            if (point) ++n.m_scale;
            anyDigit = true;
        } else if ((c == ',' || c == '.') && !point) {
            point = true;
        } else if (const size_t blank = BlankLength(s, i); blank > 0 && !point && anyDigit) {
            i += blank - 1;
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E') return false;
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        if (i == s.size()) return false;
        int exponent = 0;
        for (; i < s.size(); ++i) {
            if (!IsDigit(s[i])) return false;
            exponent = exponent * 10 + (s[i] - '0');
            if (exponent > kMaxExponent) return false;
        }
        if (negative) {
            n.m_scale += exponent;
        } else if (exponent <= n.m_scale) {
            n.m_scale -= exponent;
        } else {
            n.m_digits.append(size_t(exponent - n.m_scale), '0');
            n.m_scale = 0;
        }
    }
    n.Normalise();
    rNumber = std::move(n);
    return true;
}

bool ExactDecimal::ReadAnySeparator(const QString& aText, ExactDecimal& rNumber) {
    bool ok = false;
    const double reading = mErrorHandling::TryToDoubleAnySeparator(Value(aText), 0, ok);
    if (!ok) return false;
    // The regional reading only says whether the text is a number: its double drops digits from
    // about sixteen on. The program's locale groups digits with blanks, so its forms read alike here.
    QString text = aText.trimmed();
    text.replace(QChar(0x2212), QLatin1Char('-'));
    if (Read(text.toStdString(), rNumber)) return true;
    // A form only the regional reader knows: its reading, exact for the digits it shows.
    return Read(conv::NumberToText(reading).toStdString(), rNumber);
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
    const int scale = std::max(m_scale, aOther.m_scale);
    std::string a = Aligned(scale), b = aOther.Aligned(scale);
    const size_t width = std::max(a.size(), b.size());
    a.insert(0, width - a.size(), '0');
    b.insert(0, width - b.size(), '0');
    if (m_negative == aOther.m_negative) {
        m_digits = AddDigits(a, b);
    } else if (a >= b) {
        m_digits = Subtract(a, b);
    } else {
        m_digits = Subtract(b, a);
        m_negative = aOther.m_negative;
    }
    m_scale = scale;
    Normalise();
}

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
