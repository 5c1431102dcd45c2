/*
 * Converts between UTF-8 bytes and QString. Reading keeps a leading byte order mark, and writing
 * turns each lone surrogate into U+FFFD. AppendUtf8 holds the one encoder, which FromQString
 * wraps. AsStored gives the text as a store and reload would return it.
 */
#include "shared/utf8_text.h"

#include <QStringDecoder>

#include <cstring>

namespace utf8 {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// p must be below end. A high half is lone unless a low half follows inside the text. A low half
// counts as lone because callers step over the low half of every valid pair.
bool IsLoneSurrogateAt(const char16_t* p, const char16_t* end) {
    if (*p >= 0xD800 && *p < 0xDC00) return !(p + 1 < end && p[1] >= 0xDC00 && p[1] < 0xE000);
    // A low half reached here had no high half before it.
    return *p >= 0xDC00 && *p < 0xE000;
}

} // namespace

// No bytes give the null QString, not an empty one.
QString ToQString(std::string_view aUtf8) {
    if (aUtf8.empty()) return QString();
    // Only a text that starts with a byte order mark needs the decoder that keeps it.
    if (aUtf8.size() < 3 || std::memcmp(aUtf8.data(), "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(aUtf8.data(), qsizetype(aUtf8.size()));
    // The ConvertInitialBom flag keeps the mark as U+FEFF instead of dropping it, and Stateless
    // treats the bytes as one complete text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(aUtf8.data(), qsizetype(aUtf8.size())));
}

void AppendUtf8(QStringView aText, std::string& rOut) {
    const char16_t* p = aText.utf16();
    const char16_t* end = p + aText.size();
    for (; p < end; ++p) {
        char32_t c = *p;
        // One byte for ASCII, with no surrogate check needed.
        if (c < 0x80) {
            rOut.push_back(char(c));
            continue;
        }
        if (IsLoneSurrogateAt(p, end)) {
            c = kReplacement;
        } else if (c >= 0xD800 && c < 0xDC00) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and p skips the
            // low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        // Two, three or four bytes by range. Every branch leaves the final continuation byte to
        // the shared push below.
        if (c < 0x800) {
            rOut.push_back(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            rOut.push_back(char(0xE0 | (c >> 12)));
            rOut.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            rOut.push_back(char(0xF0 | (c >> 18)));
            rOut.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            rOut.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        }
        rOut.push_back(char(0x80 | (c & 0x3F)));
    }
}

QByteArray FromQString(QStringView aText) {
    std::string bytes;
    // One byte per UTF-16 unit is only a lower bound; longer text grows the string.
    bytes.reserve(size_t(aText.size()));
    AppendUtf8(aText, bytes);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString AsStored(const QString& aText) {
    const auto* begin = reinterpret_cast<const char16_t*>(aText.utf16());
    const char16_t* end = begin + aText.size();
    QString out;
    for (const char16_t* p = begin; p < end; ++p) {
        if (!IsLoneSurrogateAt(p, end)) {
            if (*p >= 0xD800 && *p < 0xDC00) ++p; // the pair's low half
            continue;
        }
        // The copy is made only at the first lone surrogate, so text without one comes back as
        // aText itself.
        if (out.isNull()) out = aText;
        out[p - begin] = QChar(kReplacement);
    }
    return out.isNull() ? aText : out;
}

} // namespace utf8
