#pragma once
// Numbers of cells added exactly: decimal digits with a sign and a count of fraction digits, never
// a double, so that sums of amounts and quantities keep every digit.
#include <QString>

#include <string>
#include <string_view>

class ExactDecimal {
public:
    // A number text as a cell holds it: an optional sign, digits (blanks between groups allowed),
    // at most one decimal comma or point, an optional exponent ("1,5e3"). False for anything else
    // (also for a text longer than 400 characters).
    static bool Read(std::string_view aText, ExactDecimal& rNumber);
    // A text read as the regional reading with either decimal separator reads it
    // (mErrorHandling::TryToDoubleAnySeparator decides whether it is a number), with every digit
    // it was typed with. False when that reading finds no number.
    static bool ReadAnySeparator(const QString& aText, ExactDecimal& rNumber);

    // -1, 0 or 1 as aLeft is below, equal to or above aRight.
    static int Compare(const ExactDecimal& aLeft, const ExactDecimal& aRight);
    // |aLeft - aRight|.
    static ExactDecimal Distance(const ExactDecimal& aLeft, const ExactDecimal& aRight);

    void Add(const ExactDecimal& aOther);
    bool IsZero() const { return m_digits.empty(); }

    // Plain digits with the decimal comma, the fraction without trailing zeros, a whole number
    // without a decimal part, never in exponent form; zero is "0".
    std::string ToText() const;

private:
    void Normalise();
    // The magnitude's digits aligned to aScale fraction digits.
    std::string Aligned(int aScale) const;

    bool m_negative = false;
    std::string m_digits;  // the magnitude, most significant digit first, no leading zeros
    int m_scale = 0;       // how many of m_digits' last digits follow the decimal point
};
