#include "processing/cell_view.h"

#include "shared/common_calc.h"
#include "shared/dotted_date.h"
#include "shared/utf8_text.h"
#include "shared/value.h"

#include <QChar>

#include <cstring>

namespace cellView {

namespace {

bool IsAsciiSpace(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0d); }

// The character that starts at aAt (a lead byte of well-formed UTF-8) and its byte count.
char32_t DecodeAt(std::string_view s, size_t aAt, size_t& rBytes) {
    const auto b = [&](size_t i) { return char32_t(static_cast<unsigned char>(s[i])); };
    const char32_t c = b(aAt);
    if (c < 0x80) {
        rBytes = 1;
        return c;
    }
    if (c < 0xE0 && aAt + 1 < s.size()) {
        rBytes = 2;
        return ((c & 0x1F) << 6) | (b(aAt + 1) & 0x3F);
    }
    if (c < 0xF0 && aAt + 2 < s.size()) {
        rBytes = 3;
        return ((c & 0x0F) << 12) | ((b(aAt + 1) & 0x3F) << 6) | (b(aAt + 2) & 0x3F);
    }
    rBytes = std::min<size_t>(4, s.size() - aAt);
    return 0x10000;  // beyond the basic plane: never a blank
}

bool IsSpaceAt(std::string_view s, size_t aAt, size_t& rBytes) {
    const auto c = static_cast<unsigned char>(s[aAt]);
    if (c < 0x80) {
        rBytes = 1;
        return IsAsciiSpace(c);
    }
    const char32_t u = DecodeAt(s, aAt, rBytes);
    return u < 0x10000 && QChar::isSpace(u);
}

// The start of the character that ends just before aEnd.
size_t LastCharStart(std::string_view s, size_t aEnd) {
    size_t at = aEnd - 1;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

// False when no character starting with this byte is a blank for IsSpaceAt: other ASCII, the
// lead bytes of U+00C0..U+07FF and of U+4000 on. The rest (C2: U+0085, U+00A0; E1-E3: U+1680,
// U+2000 on, U+3000; bytes that lead nothing, which decode loosely) are looked at in full.
bool MayStartBlank(char aByte) {
    const auto c = static_cast<unsigned char>(aByte);
    if (c < 0x80) return IsAsciiSpace(c);
    return !((c >= 0xC3 && c <= 0xDF) || c >= 0xE4);
}

// The text without the blanks at either end, as QString::trimmed.
[[gnu::noinline]] std::string_view Trimmed(std::string_view aText) {
    size_t from = 0, to = aText.size();
    size_t bytes = 0;
    while (from < to && IsSpaceAt(aText, from, bytes)) from += bytes;
    while (to > from) {
        const size_t at = LastCharStart(aText, to);
        if (!IsSpaceAt(aText, at, bytes)) break;
        to = at;
    }
    return aText.substr(from, to - from);
}

}  // namespace

std::string_view ReadAsValue(std::string_view aStored) {
    if (aStored.empty()) return aStored;
    // Most cells neither start nor end with a blank: a glance at the two lead bytes tells.
    const std::string_view v =
        MayStartBlank(aStored[0]) || MayStartBlank(aStored[LastCharStart(aStored, aStored.size())])
            ? Trimmed(aStored)
            : aStored;
    return v.size() == 1 && v[0] == '-' ? std::string_view() : v;
}

int64_t Utf16Length(std::string_view aUtf8) {
    int64_t n = 0;
    for (const char ch : aUtf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) ++n;  // a character starts here
        if (c >= 0xF0) ++n;           // beyond the basic plane: a surrogate pair
    }
    return n;
}

bool IsAscii(std::string_view aText) {
    for (const char c : aText)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsAllDigits(std::string_view aText) {
    for (const char c : aText)
        if (c < '0' || c > '9') return false;
    return true;
}

bool ReadLong(std::string_view aValue, int32_t& rValue) {
    constexpr int64_t kMax = 2147483647;
    int64_t n = 0;
    bool any = false;
    for (const char c : aValue) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        any = true;
        n = n * 10 + (c - '0');
        if (n > kMax) return false;  // leading zeros never get here; more digits only grow it
    }
    if (!any) return false;
    rValue = int32_t(n);
    return true;
}

bool ReadInteger(std::string_view aValue, bool aSignAllowed, int32_t aMaxDigits, double& rValue) {
    const bool negative = aSignAllowed && !aValue.empty() && aValue.front() == '-';
    const std::string_view digits = negative ? aValue.substr(1) : aValue;
    if (digits.empty() || !IsAllDigits(digits)) return false;
    if (aMaxDigits >= 0 && int64_t(digits.size()) > aMaxDigits) return false;
    if (digits.size() > 15) {
        // Beyond what a double holds exactly: read as the QString reader reads it.
        bool ok = false;
        const double d = QString::fromLatin1(aValue.data(), qsizetype(aValue.size())).toDouble(&ok);
        if (!ok) return false;
        rValue = d;
        return true;
    }
    int64_t n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    rValue = negative ? -double(n) : double(n);
    return true;
}

double DigitsValue(std::string_view aDigits) {
    constexpr double kHeld = 9007199254740992.0;  // 2^53
    double n = 0;
    for (const char c : aDigits) {
        n = n * 10 + (c - '0');
        if (n >= kHeld) return kHeld;
    }
    return n;
}

void AssignTo(QString& rTarget, std::string_view aUtf8) {
    const size_t n = aUtf8.size();
    // UTF-16 never takes more units than UTF-8 takes bytes.
    rTarget.resize(qsizetype(n));
    char16_t* d = reinterpret_cast<char16_t*>(rTarget.data());
    const auto* s = reinterpret_cast<const unsigned char*>(aUtf8.data());
    size_t o = 0;
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            d[o++] = c;
            ++i;
        } else if (c < 0xE0 && i + 1 < n) {
            d[o++] = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
        } else if (c < 0xF0 && i + 2 < n) {
            d[o++] = char16_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            i += 3;
        } else if (i + 3 < n) {
            const char32_t u = (char32_t(c & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                               (char32_t(s[i + 2] & 0x3F) << 6) | char32_t(s[i + 3] & 0x3F);
            d[o++] = QChar::highSurrogate(u);
            d[o++] = QChar::lowSurrogate(u);
            i += 4;
        } else {
            d[o++] = 0xFFFD;  // a sequence cut short (the store never holds one)
            break;
        }
    }
    rTarget.truncate(qsizetype(o));
}

namespace {

constexpr size_t kDateRoom = 64;

// Dates are ASCII: read as Latin-1 in place of a QString. The cell with every "/" and "-" a point
// into rText (kDateRoom bytes); false for a cell that is not short ASCII.
bool DottedAscii(std::string_view aValue, char* rText) {
    if (!IsAscii(aValue) || aValue.size() > kDateRoom) return false;
    for (size_t i = 0; i < aValue.size(); ++i) rText[i] = aValue[i] == '/' || aValue[i] == '-' ? '.' : aValue[i];
    return true;
}

}  // namespace

bool ReadDate(std::string_view aValue, double& rSerial, QString& rScratch) {
    char text[kDateRoom];
    if (DottedAscii(aValue, text)) return mZvCommonCalc::StringToDateSerial(std::string_view(text, aValue.size()), rSerial);
    AssignTo(rScratch, aValue);
    rScratch.replace(QLatin1Char('/'), QLatin1Char('.'));
    rScratch.replace(QLatin1Char('-'), QLatin1Char('.'));
    const Value date = mZvCommonCalc::StringToDate(rScratch, Value());
    if (date.kind() != Value::Kind::Date) return false;
    rSerial = date.number();
    return true;
}

bool ReadDateParts(std::string_view aValue, int& rYear, int& rMonth, int& rDay, QString& rScratch) {
    char text[kDateRoom];
    if (DottedAscii(aValue, text))
        return mZvCommonCalc::StringToDateParts(std::string_view(text, aValue.size()), rYear, rMonth, rDay);
    double serial = 0;
    if (!ReadDate(aValue, serial, rScratch)) return false;
    mZvCommonCalc::SerialToDate(serial).getDate(&rYear, &rMonth, &rDay);
    return true;
}

void AppendUpperKey(std::string_view aValue, std::string& rKey) {
    if (IsAscii(aValue)) {
        for (const char c : aValue) rKey.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        return;
    }
    rKey += utf8::ToQString(aValue).toUpper().toStdString();
}

namespace {

// Characters no folding changes that Russian texts hold beside their letters: U+0080-U+00BF but
// the micro sign (controls and signs: « », the non-breaking blank), general punctuation
// U+2000-U+206F (dashes, quotes, the ellipsis) and the numero sign. aAt is a lead byte; rBytes
// the character's length.
bool IsCaselessSign(std::string_view s, size_t aAt, size_t& rBytes) {
    const auto b = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; };
    const unsigned char c = b(aAt), next = b(aAt + 1);
    if (c == 0xC2) {
        rBytes = 2;
        return next >= 0x80 && next <= 0xBF && next != 0xB5;
    }
    if (c != 0xE2) return false;
    rBytes = 3;
    const unsigned char third = b(aAt + 2);
    if (third < 0x80 || third > 0xBF) return false;
    return next == 0x80 || (next == 0x81 && third <= 0xAF) || (next == 0x84 && third == 0x96);
}

// Eight ASCII bytes with the letters A-Z lowered: each byte's high bit in aAtLeastA tells
// whether it is at least "A", in aAboveZ whether it is above "Z" (no byte carries into the next).
uint64_t LoweredAscii(uint64_t aBytes) {
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    const uint64_t atLeastA = aBytes + 0x3f3f3f3f3f3f3f3fULL;
    const uint64_t aboveZ = aBytes + 0x2525252525252525ULL;
    return aBytes | ((atLeastA & ~aboveZ & kHigh) >> 2);
}

// A letter of the basic Cyrillic block (lead byte D0 with 80-BF, or D1 with 80-9F) folded into
// aOut: U+0400-U+040F and U+0410-U+042F to their small letters, the others as they are. False for
// any other pair of bytes.
bool FoldCyrillicLetter(unsigned char aLead, unsigned char aNext, char* aOut) {
    if (aLead == 0xD0) {
        if (aNext < 0x80 || aNext > 0xBF) return false;
        if (aNext < 0x90)
            aLead = 0xD1, aNext += 0x10;
        else if (aNext < 0xA0)
            aNext += 0x20;
        else if (aNext < 0xB0)
            aLead = 0xD1, aNext -= 0x20;
    } else if (aLead != 0xD1 || aNext < 0x80 || aNext > 0x9F) {
        return false;
    }
    aOut[0] = char(aLead);
    aOut[1] = char(aNext);
    return true;
}

// Letters of ASCII and of the basic Cyrillic block (U+0400-U+045F) folded straight in the UTF-8
// bytes, as QString::toCaseFolded folds them, and the caseless signs copied; false (rKey as it
// was) for a text with any other character.
bool AppendFoldedCyrillic(std::string_view aValue, std::string& rKey) {
    // Each letter folds to as many bytes as it has, so the key grows by the text's length.
    const size_t start = rKey.size();
    rKey.resize(start + aValue.size());
    char* out = rKey.data() + start;
    const char* in = aValue.data();
    const size_t size = aValue.size();
    for (size_t i = 0; i < size;) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            uint64_t eight = 0;
            if (i + 8 <= size && (std::memcpy(&eight, in + i, 8), (eight & 0x8080808080808080ULL) == 0)) {
                eight = LoweredAscii(eight);
                std::memcpy(out + i, &eight, 8);
                i += 8;
            } else {
                out[i++] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
            }
            continue;
        }
        if (i + 1 < size && FoldCyrillicLetter(c, static_cast<unsigned char>(in[i + 1]), out + i)) {
            i += 2;
            continue;
        }
        size_t bytes = 0;
        if (!IsCaselessSign(aValue, i, bytes)) {
            rKey.resize(start);
            return false;
        }
        std::memcpy(out + i, in + i, bytes);
        i += bytes;
    }
    return true;
}

}  // namespace

void AppendFoldedKey(std::string_view aValue, std::string& rKey) {
    if (AppendFoldedCyrillic(aValue, rKey)) return;
    rKey += utf8::ToQString(aValue).toCaseFolded().toStdString();
}

}  // namespace cellView
