#include "refbooks/searched_text.h"

#include "shared/packed_length.h"
#include "shared/utf8_text.h"

namespace searchedtext {

namespace {

// How a text is kept: a tag (a packed length: a number times 4 plus the kind), then
enum Kind : size_t {
    kSame = 0,    // the text, its own upper case (the number 0)
    kMasked = 1,  // its upper case, then a bit a character, set for a lower-case letter (the number: their bytes)
    kBeside = 2,  // its upper case (the number: its length), then the text
};

// Signs without letter case that names and addresses often hold, as UTF-8 after their lead byte
// 0xE2: dashes, quotes, the ellipsis, the numero sign.
bool Caseless3(unsigned char b1, unsigned char b2) {
    if (b1 == 0x80) return (b2 >= 0x90 && b2 <= 0x95) || (b2 >= 0x98 && b2 <= 0x9F) || b2 == 0xA6;
    return b1 == 0x84 && b2 == 0x96;
}

// The upper case of the Latin and Cyrillic letters and the signs without case, written over rUpper
// (as long as the text: each upper-case letter takes the bytes of its lower-case one) with the bit of
// each character that was a lower-case letter set in rMask (zeroed, a bit for each byte of the
// text). False at any other character, or bytes that are no UTF-8.
bool Fold(std::string_view aText, unsigned char* rUpper, unsigned char* rMask) {
    const auto* in = reinterpret_cast<const unsigned char*>(aText.data());
    const size_t n = aText.size();
    const auto lower = [rMask](size_t aCharacter) { rMask[aCharacter / 8] |= static_cast<unsigned char>(1u << (aCharacter % 8)); };
    for (size_t i = 0, character = 0; i < n; ++character) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            const bool small = c >= 'a' && c <= 'z';
            rUpper[i++] = small ? c - 0x20 : c;
            if (small) lower(character);
            continue;
        }
        const unsigned char d = i + 1 < n ? in[i + 1] : 0;
        if (c == 0xD0 && d >= 0x80 && d <= 0xBF) {  // U+0400..U+043F, а..п lower case
            rUpper[i] = c;
            rUpper[i + 1] = d >= 0xB0 ? d - 0x20 : d;
            if (d >= 0xB0) lower(character);
            i += 2;
        } else if (c == 0xD1 && d >= 0x80 && d <= 0x9F) {  // р..я to U+0420.., ѐ..џ to U+0400..
            rUpper[i] = 0xD0;
            rUpper[i + 1] = d < 0x90 ? d + 0x20 : d - 0x10;
            lower(character);
            i += 2;
        } else if (c == 0xC2 && (d == 0xA0 || d == 0xAB || d == 0xBB)) {  // no-break space, guillemets
            rUpper[i] = c;
            rUpper[i + 1] = d;
            i += 2;
        } else if (c == 0xE2 && i + 2 < n && Caseless3(d, in[i + 2])) {
            rUpper[i] = c;
            rUpper[i + 1] = d;
            rUpper[i + 2] = in[i + 2];
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

struct Tag {
    Kind kind;
    size_t number;
    std::string_view rest;  // what follows the tag
};

Tag TagOf(std::string_view aKept) {
    const char* at = aKept.data();
    const size_t tag = packedlength::Read(at);
    return {Kind(tag & 3), tag >> 2, aKept.substr(size_t(at - aKept.data()))};
}

void AppendTag(Kind aKind, size_t aNumber, std::string& rOut) {
    packedlength::Append(aNumber << 2 | aKind, rOut);
}

}  // namespace

void Append(std::string_view aText, std::string& rOut) {
    const size_t start = rOut.size();
    const size_t n = aText.size();
    rOut += '\0';  // the tag's place, while the mask's length is not known
    const size_t upperAt = rOut.size();
    rOut.resize(upperAt + n + (n + 7) / 8, '\0');
    auto* upper = reinterpret_cast<unsigned char*>(rOut.data() + upperAt);
    if (Fold(aText, upper, upper + n)) {
        // The mask ends with its last lower-case letter.
        size_t end = rOut.size();
        while (end > upperAt + n && rOut[end - 1] == 0)
            --end;
        rOut.resize(end);
        if (end > upperAt + n) {
            std::string tag;
            AppendTag(kMasked, end - upperAt - n, tag);
            rOut.replace(start, 1, tag);
            return;
        }
    } else {
        const std::string upperText = utf8::ToQString(aText.substr(0, n)).toUpper().toStdString();
        if (upperText != aText) {
            rOut.resize(start);
            AppendTag(kBeside, upperText.size(), rOut);
            rOut += upperText;
            rOut += aText;
            return;
        }
    }
    rOut.resize(start);
    AppendTag(kSame, 0, rOut);
    rOut += aText;
}

std::string_view Upper(std::string_view aKept) {
    const Tag tag = TagOf(aKept);
    switch (tag.kind) {
    case kMasked:
        return tag.rest.substr(0, tag.rest.size() - tag.number);
    case kBeside:
        return tag.rest.substr(0, tag.number);
    default:
        return tag.rest;
    }
}

QString Text(std::string_view aKept) {
    const Tag tag = TagOf(aKept);
    if (tag.kind != kMasked) {
        const std::string_view text = tag.kind == kBeside ? tag.rest.substr(tag.number) : tag.rest;
        return utf8::ToQString(text);
    }
    // The letters of the upper case that were lower case, back: only those Fold maps.
    const size_t n = tag.rest.size() - tag.number;
    const auto* upper = reinterpret_cast<const unsigned char*>(tag.rest.data());
    const std::string_view mask = tag.rest.substr(n);
    QString text;
    text.reserve(qsizetype(n));
    for (size_t i = 0, character = 0; i < n; ++character) {
        const unsigned char c = upper[i];
        char16_t u;
        size_t bytes;
        if (c < 0x80)
            u = c, bytes = 1;
        else if (c < 0xE0)
            u = char16_t(((c & 0x1F) << 6) | (upper[i + 1] & 0x3F)), bytes = 2;
        else
            u = char16_t(((c & 0x0F) << 12) | ((upper[i + 1] & 0x3F) << 6) | (upper[i + 2] & 0x3F)),
            bytes = 3;
        const bool lower = character / 8 < mask.size() &&
                           (static_cast<unsigned char>(mask[character / 8]) & (1u << (character % 8)));
        if (lower) u = char16_t(u < 0x80 ? u + 0x20 : u >= 0x0410 ? u + 0x20 : u + 0x50);
        text += QChar(u);
        i += bytes;
    }
    return text;
}

}  // namespace searchedtext
