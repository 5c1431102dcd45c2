#pragma once
// Lengths (and other counts) packed seven bits a byte, the lowest first, a set high bit saying that
// more follow: the short texts most records hold have their length in one byte.
//
//   packedlength::Append(text.size(), out); out += text;
//   const char* at = out.data(); const size_t n = packedlength::Read(at);   // at: the text
#include <cstddef>
#include <string>

namespace packedlength {

inline size_t Bytes(size_t aValue) {
    size_t n = 1;
    for (; aValue >= 0x80; aValue >>= 7)
        ++n;
    return n;
}

// Writes aValue at aAt (Bytes(aValue) bytes); where it ends.
inline char* Put(char* aAt, size_t aValue) {
    for (; aValue >= 0x80; aValue >>= 7)
        *aAt++ = char((aValue & 0x7F) | 0x80);
    *aAt++ = char(aValue);
    return aAt;
}

inline void Append(size_t aValue, std::string& rOut) {
    char bytes[10];
    rOut.append(bytes, size_t(Put(bytes, aValue) - bytes));
}

// Reads the value at rAt and moves rAt past it.
inline size_t Read(const char*& rAt) {
    size_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*rAt++);
        value |= size_t(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
    }
}

}  // namespace packedlength
