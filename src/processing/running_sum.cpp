/*
 * A sum is held as 64-bit units of 10^-scale while operands fit, and as an ExactDecimal once a
 * read or an addition would overflow. Set tries the small form through the number's text first, so
 * a sum falls back to 64 bits whenever its value fits again.
 */
#include "processing/running_sum.h"

#include <algorithm>

namespace {

constexpr int kMaxScale = 18;

// 10^aPower for aPower 0..18.
int64_t PowerOfTen(int aPower) {
    int64_t p = 1;
    while (aPower-- > 0) p *= 10;
    return p;
}

// aUnits of scale aFrom as units of the larger scale aTo; false when they do not fit.
bool Rescaled(int64_t aUnits, int aFrom, int aTo, int64_t& rUnits) {
    // Add always passes aTo at least aFrom; 125 at scale 1 to scale 2 gives 1250.
    return !__builtin_mul_overflow(aUnits, PowerOfTen(aTo - aFrom), &rUnits);
}

}  // namespace

bool RunningSum::ReadPlain(std::string_view aText) {
    size_t i = !aText.empty() && aText[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    int64_t units = 0;
    int scale = 0, digits = 0;
    bool point = false;
    for (; i < aText.size(); ++i) {
        const char c = aText[i];
        // A point counts only after a digit and only once; "5." is refused below.
        if ((c == ',' || c == '.') && !point && digits > 0) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        // Eighteen digits always fit; a longer number takes the exact form.
        if (++digits > kMaxScale) return false;
        units = units * 10 + (c - '0');
        scale += point;
    }
    if (digits == 0 || (point && scale == 0)) return false;
    m_units = negative ? -units : units;
    m_scale = scale;
    m_exact.reset();
    return true;
}

void RunningSum::Set(const ExactDecimal& aNumber) {
    if (ReadPlain(aNumber.ToText())) return;
    m_exact = std::make_unique<ExactDecimal>(aNumber);
}

void RunningSum::Add(const RunningSum& aOther) {
    if (!m_exact && !aOther.m_exact) {
        const int scale = std::max(m_scale, aOther.m_scale);
        int64_t a = 0, b = 0, sum = 0;
        // 12.5 plus 3.25: 1250 plus 325 gives 1575 at scale 2, that is 15.75.
        if (Rescaled(m_units, m_scale, scale, a) && Rescaled(aOther.m_units, aOther.m_scale, scale, b) &&
            !__builtin_add_overflow(a, b, &sum)) {
            m_units = sum;
            m_scale = scale;
            return;
        }
    }
    ExactDecimal sum = Exact();
    sum.Add(aOther.Exact());
    Set(sum);
}

ExactDecimal RunningSum::Exact() const {
    if (m_exact) return *m_exact;
    // The magnitude is taken unsigned so the most negative int64 converts too.
    const uint64_t magnitude = m_units < 0 ? 0 - uint64_t(m_units) : uint64_t(m_units);
    std::string text = std::to_string(magnitude);
    if (m_scale > 0) {
        // Units 5 at scale 3 pad to "0005", then "0.005".
        if (text.size() <= size_t(m_scale)) text.insert(0, size_t(m_scale) + 1 - text.size(), '0');
        text.insert(text.size() - size_t(m_scale), 1, '.');
    }
    if (m_units < 0) text.insert(0, 1, '-');
    ExactDecimal n;
    ExactDecimal::Read(text, n);
    return n;
}

std::string RunningSum::ToText() const { return Exact().ToText(); }
