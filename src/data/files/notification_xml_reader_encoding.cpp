#include "data/files/notification_xml_reader_encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <libxml/parserInternals.h>
#include <string_view>

namespace notification_xml {

namespace {

struct Utf8Char {
    uint8_t length = 0;  // 0: the byte has no character
    uint8_t bytes[3] = {};
};

// What the system converter makes of each byte alone (windows-1251 has one byte per character).
std::array<Utf8Char, 256> BuildTable() {
    std::array<Utf8Char, 256> table{};
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
    if (cd == iconv_t(-1)) return table;
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char out[8];
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0) continue;
        const size_t n = sizeof out - outLeft;
        if (n == 0 || n > 3) continue;
        table[size_t(b)].length = uint8_t(n);
        std::memcpy(table[size_t(b)].bytes, out, n);
    }
    iconv_close(cd);
    // The decoder copies ASCII as it is.
    for (int b = 0; b < 0x80; ++b)
        if (table[size_t(b)].length != 1 || table[size_t(b)].bytes[0] != b) return {};
    return table;
}

const std::array<Utf8Char, 256>& Table() {
    static const std::array<Utf8Char, 256> table = BuildTable();
    return table;
}

// Words whose bytes in memory are the UTF-8 bytes, then the length; 0 for no character.
constexpr int kLengthShift = std::endian::native == std::endian::little ? 24 : 0;

std::array<uint32_t, 256> Packed(const std::array<Utf8Char, 256>& table) {
    std::array<uint32_t, 256> packed{};
    for (size_t b = 0; b < 256; ++b) {
        const Utf8Char& c = table[b];
        if (c.length == 0) continue;
        const unsigned char bytes[4] = {c.bytes[0], c.bytes[1], c.bytes[2], c.length};
        std::memcpy(&packed[b], bytes, 4);
    }
    return packed;
}

// As the system converter does for the parser: converts while there is room, stops before a byte
// without a character (-2) or when the output is full (-1); *inlen and *outlen say what was done.
int Decode(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    static const std::array<Utf8Char, 256>& table = Table();
    static const std::array<uint32_t, 256> packedTable = Packed(table);
    const unsigned char* inAt = in;
    const unsigned char* const inEnd = in + *inlen;
    unsigned char* outAt = out;
    unsigned char* const outEnd = out + *outlen;
    int result = 0;
    while (inAt < inEnd && result == 0) {
        // As many bytes as surely fit (four written for each) go without a check of room.
        const size_t sure = std::min(size_t(inEnd - inAt), size_t(outEnd - outAt) / 4);
        if (sure == 0) {
            const Utf8Char& c = table[*inAt];
            if (c.length == 0) {
                result = -2;
            } else if (outEnd - outAt < c.length) {
                result = -1;
            } else {
                std::memcpy(outAt, c.bytes, c.length);
                outAt += c.length;
                ++inAt;
            }
            continue;
        }
        const unsigned char* const stop = inAt + sure;
        while (inAt < stop) {
            // Length in the high byte, the UTF-8 bytes below: one load and one store per byte.
            const uint32_t packed = packedTable[*inAt];
            if (packed == 0) {
                result = -2;
                break;
            }
            std::memcpy(outAt, &packed, 4);
            outAt += (packed >> kLengthShift) & 0xFF;
            ++inAt;
        }
    }
    *inlen = int(inAt - in);
    *outlen = int(outAt - out);
    return result < 0 ? result : *outlen;
}

}  // namespace

size_t DeclarationEnd(const char* data, size_t size) {
    const std::string_view s(data, size);
    if (s.substr(0, 6) != "<?xml ") return 0;
    // A declaration is short; a longer one is left to the parser alone.
    const size_t end = s.substr(0, 256).find("?>");
    return end == std::string_view::npos ? 0 : end + 2;
}

bool UseTableDecoder(xmlParserCtxtPtr ctxt) {
    static char name[] = "windows-1251";
    static xmlCharEncodingHandler decoder = [] {
        xmlCharEncodingHandler h{};
        h.name = name;
        h.input = &Decode;
        return h;
    }();
    // None when the system converter could not make the table.
    if (Table()[0xE0].length == 0) return false;
    xmlParserInputPtr input = ctxt ? ctxt->input : nullptr;
    if (!input || !input->buf || !input->buf->encoder || !input->encoding) return false;
    if (xmlStrcasecmp(input->encoding, BAD_CAST name) != 0) return false;
    // Nothing may wait for the old converter.
    if (input->buf->raw && xmlBufUse(input->buf->raw) != 0) return false;
    // Closes the system converter; ours belongs to no list of the parser and is never freed.
    return xmlSwitchToEncoding(ctxt, &decoder) == 0;
}

}  // namespace notification_xml
