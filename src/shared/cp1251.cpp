#include "shared/cp1251.h"

#include "shared/utf8_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace cp1251 {

namespace {

// The upper half of the code page (0x80..0xFF). 0x98 has no character; it is read as U+0098 and
// written back, as the platform that defined the code page does.
constexpr std::array<char16_t, 128> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The byte the code page leaves undefined: plain text carries it back as it came, but an XML
// reader cannot decode it, so XML gets a character reference instead.
constexpr uint8_t kUndefinedByte = 0x98;

// UTF-16 unit -> byte; 0 marks a character the code page lacks (NUL itself is below 0x80).
struct ReverseTable {
    std::array<uint8_t, 0x10000> bytes{};
    ReverseTable() {
        for (int i = 0; i < 128; ++i) bytes[kUpper[i]] = uint8_t(0x80 + i);
    }
};

// Byte -> UTF-16 unit, all 256 bytes, so reading needs no branch.
struct ForwardTable {
    std::array<char16_t, 256> units{};
    ForwardTable() {
        for (int i = 0; i < 128; ++i) units[i] = char16_t(i);
        for (int i = 0; i < 128; ++i) units[128 + i] = kUpper[i];
    }
};

// Byte -> its UTF-8 (one to three bytes).
struct Utf8Table {
    struct Entry {
        uint8_t length;
        char bytes[3];
    };
    std::array<Entry, 256> entries{};
    Utf8Table() {
        for (int i = 0; i < 256; ++i) {
            const char16_t u = i < 128 ? char16_t(i) : kUpper[size_t(i - 128)];
            Entry& e = entries[size_t(i)];
            if (u < 0x80) {
                e = {1, {char(u), 0, 0}};
            } else if (u < 0x800) {
                e = {2, {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0}};
            } else {
                e = {3, {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))}};
            }
        }
    }
};

const Utf8Table& ToUtf8() {
    static const Utf8Table table;
    return table;
}

const ForwardTable& Forward() {
    static const ForwardTable table;
    return table;
}

const ReverseTable& Reverse() {
    static const ReverseTable table;
    return table;
}

void AppendUnmappable(char32_t codePoint, Unmappable policy, QByteArray& out) {
    if (policy == Unmappable::QuestionMark) {
        out.append('?');
        return;
    }
    out.append("&#");
    out.append(QByteArray::number(uint(codePoint)));
    out.append(';');
}

// The replacement of the character at s[i] (a surrogate pair is one character) put after the first
// size bytes of out; returns the index of its last unit. Out of line: inlined, it took the registers
// of the encoding loop, which then reloaded its values on every character.
[[gnu::noinline]] qsizetype AppendReplacement(const char16_t* s, qsizetype n, qsizetype i, Unmappable policy,
                                              QByteArray& out, qsizetype size) {
    char32_t cp = s[i];
    if (QChar::isHighSurrogate(s[i]) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
        cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
        ++i;
    }
    out.resize(size);
    AppendUnmappable(cp, policy, out);
    return i;
}

// One loop per policy, so that plain text's common case tests the byte alone and only XML pays for
// refusing the undefined byte.
template <Unmappable kPolicy>
void EncodeWith(QStringView text, QByteArray& out) {
    const auto& reverse = Reverse().bytes;
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    const qsizetype start = out.size();
    out.resize(start + n);  // one byte per unit in the usual case; unmappables grow it
    char* dst = out.data() + start;
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            dst[written++] = char(c);
            continue;
        }
        const uint8_t b = reverse[c];
        if (b != 0 && (kPolicy == Unmappable::QuestionMark || b != kUndefinedByte)) {
            dst[written++] = char(b);
            continue;
        }
        i = AppendReplacement(s, n, i, kPolicy, out, start + written);
        written = out.size() - start;
        out.resize(start + written + (n - i - 1));
        dst = out.data() + start;
    }
    out.resize(start + written);
}

}  // namespace

void EncodeAppend(QStringView text, Unmappable policy, QByteArray& out) {
    if (policy == Unmappable::QuestionMark)
        EncodeWith<Unmappable::QuestionMark>(text, out);
    else
        EncodeWith<Unmappable::XmlCharRef>(text, out);
}

QByteArray Encode(QStringView text, Unmappable policy) {
    QByteArray out;
    out.reserve(text.size());
    EncodeAppend(text, policy, out);
    return out;
}

bool CanEncode(QStringView text) {
    const auto& reverse = Reverse().bytes;
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && (reverse[c.unicode()] == 0 || reverse[c.unicode()] == kUndefinedByte)) return false;
    return true;
}

char* EncodeUtf8To(std::string_view utf8, char* dst, bool* rReplaced) {
    const auto& reverse = Reverse().bytes;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    char* const first = dst;
    size_t i = 0;
    while (i < n) {
        // ASCII runs a word at a time.
        while (i + 8 <= n) {
            uint64_t word;
            memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ull) break;
            memcpy(dst, &word, 8);
            dst += 8;
            i += 8;
        }
        if (i == n) break;
        const unsigned char b = s[i];
        if (b < 0x80) {
            *dst++ = char(b);
            ++i;
            continue;
        }
        // Two bytes (Cyrillic and the like): every well-formed pair is a plain character.
        if (b >= 0xC2 && b < 0xE0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            const uint8_t mapped = reverse[((b & 0x1F) << 6) | (s[i + 1] & 0x3F)];
            if (mapped == 0 && rReplaced) *rReplaced = true;
            *dst++ = mapped != 0 ? char(mapped) : '?';
            i += 2;
            continue;
        }
        // One well-formed sequence; anything else (and the noncharacters, which a decoder may treat
        // specially) goes the QString way, whose replacements are its own.
        char32_t cp = 0;
        size_t len = 0;
        if (b >= 0xC2 && b < 0xE0) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF5) {
            len = 4;
            cp = b & 0x07;
        }
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        ok = ok && !(len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) &&
             !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) && !(cp >= 0xFDD0 && cp <= 0xFDEF) &&
             (cp & 0xFFFE) != 0xFFFE;
        if (!ok) {
            // Every replacement stands for at least one byte: the result never outgrows the input.
            QByteArray bytes;
            EncodeAppend(utf8::ToQString(utf8), Unmappable::QuestionMark, bytes);
            Q_ASSERT(size_t(bytes.size()) <= n);
            if (rReplaced && bytes.count('?') != std::count(utf8.begin(), utf8.end(), '?')) *rReplaced = true;
            memcpy(first, bytes.constData(), size_t(bytes.size()));
            return first + bytes.size();
        }
        i += len;
        const uint8_t mapped = cp < 0x10000 ? reverse[cp] : 0;
        if (mapped == 0 && rReplaced) *rReplaced = true;
        *dst++ = mapped != 0 ? char(mapped) : '?';
    }
    return dst;
}

void DecodeToUtf8Append(const char* data, size_t size, std::string& out) {
    const auto& entries = ToUtf8().entries;
    const auto* src = reinterpret_cast<const uint8_t*>(data);
    // Decoded into room of our own, a piece at a time, and appended: growing the text by the most
    // any byte takes would clear three times its bytes first.
    constexpr size_t kPiece = 256;
    char room[kPiece * 3];
    for (size_t from = 0; from < size; from += kPiece) {
        const size_t n = std::min(kPiece, size - from);
        char* dst = room;
        for (size_t i = from; i < from + n; ++i) {
            const uint8_t b = src[i];
            if (b < 0x80) {
                *dst++ = char(b);
                continue;
            }
            const auto& e = entries[b];
            dst[0] = e.bytes[0];
            dst[1] = e.bytes[1];
            dst[2] = e.bytes[2];
            dst += e.length;
        }
        out.append(room, size_t(dst - room));
    }
}

void DecodeTo(const char* data, qsizetype size, char16_t* dst) {
    const char16_t* units = Forward().units.data();
    const uint8_t* src = reinterpret_cast<const uint8_t*>(data);
    // Unrolled: as a one-line loop it ran about a tenth slower wherever the build happened to place it
    // across a 64-byte line of code.
#pragma GCC unroll 4
    for (qsizetype i = 0; i < size; ++i) dst[i] = units[src[i]];
}

QString Decode(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    DecodeTo(data, size, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

}  // namespace cp1251
