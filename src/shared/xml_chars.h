#pragma once
// Characters an XML 1.0 file cannot carry, not even as references: the control characters but tab,
// line feed and carriage return, and U+FFFE, U+FFFF. The program's XML files (the notification, the
// rules file, the taxpayer file) write each of them as one blank; half a surrogate pair is U+FFFD
// there as everywhere (shared/utf8_text.h).
namespace xmlchars {

constexpr bool Forbidden(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

} // namespace xmlchars
