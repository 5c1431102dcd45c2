#pragma once
// Numbers of cells held exactly: decimal digits with a sign and a count of fraction digits, never
// a double, so that sums and products of amounts and quantities keep every digit. The program's one
// decimal: the union's and the sums' additions, the rounding of amounts, the deal entry's amounts
// and the column fill's comparisons all read and compute through it.
#include <QString>

#include <string>
#include <string_view>

class ExactDecimal {
public:
    // A number text as a cell holds it: an optional sign, digits (blanks between groups allowed),
    // at most one decimal comma or point, an optional exponent ("1,5e3"). False for anything else
    // (also for a text longer than 400 characters).
    static bool Read(std::string_view aText, ExactDecimal& rNumber);
    // A text read with either decimal separator, exactly where the checks read a number
    // (conv::NumberFormAnySeparator decides for both): the text's own digits when the regional
    // format reads it, else those of the text with the other separator ("1000.5" reads as
    // "1000,5"). False for a text that is not one number in either form ("1.000,5", "1,000.5",
    // "1.2.3", a number below the smallest a double holds).
    static bool ReadAnySeparator(const QString& aText, ExactDecimal& rNumber);
    // A text the user's regional format reads as a finite number (conv::IsRegionalNumber decides),
    // with every digit it was typed with: a sign (also the locale's own or the typographic minus),
    // blanks or the locale's group separator between digit groups, the locale's decimal mark, an
    // exponent; blanks around it are ignored. False when that reading finds no number, or for a form
    // of it whose digits this reading does not know.
    static bool ReadRegional(const QString& aText, ExactDecimal& rNumber);

    // -1, 0 or 1 as aLeft is below, equal to or above aRight.
    static int Compare(const ExactDecimal& aLeft, const ExactDecimal& aRight);
    // |aLeft - aRight|.
    static ExactDecimal Distance(const ExactDecimal& aLeft, const ExactDecimal& aRight);
    // aLeft x aRight.
    static ExactDecimal Product(const ExactDecimal& aLeft, const ExactDecimal& aRight);

    void Add(const ExactDecimal& aOther);
    bool IsZero() const { return m_digits.empty(); }
    // The same number (a number has one form: no leading zeros, no trailing fraction zeros).
    friend bool operator==(const ExactDecimal&, const ExactDecimal&) = default;
    // Rounded to a whole number, halves towards plus infinity ("2,5" gives 3, "-2,5" gives -2); the
    // digits before the point never change beyond the carry.
    ExactDecimal RoundedHalfUp() const;
    // How many digits the whole part has (0 below one), and all of them.
    int WholeDigitsCount() const;
    int DigitsCount() const { return int(m_digits.size()); }

    // Plain digits with the decimal comma, the fraction without trailing zeros, a whole number
    // without a decimal part, never in exponent form; zero is "0".
    std::string ToText() const;

private:
    struct Marks;
    template <class Text>
    static bool Scan(const Text& aText, const Marks& aMarks, ExactDecimal& rNumber);
    // The digits of a text the regional format has read as a number, with its marks.
    static bool ScanRegional(const QString& aText, ExactDecimal& rNumber);
    void Normalise();
    // The magnitude's digits aligned to aScale fraction digits.
    std::string Aligned(int aScale) const;

    bool m_negative = false;
    std::string m_digits;  // the magnitude, most significant digit first, no leading zeros
    int m_scale = 0;       // how many of m_digits' last digits follow the decimal point
};
