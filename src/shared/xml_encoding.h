#pragma once
// The one rule of the program's XML readers for a file that begins with a byte-order mark: the mark
// names the encoding, whatever the declaration says. An editor that saves a file again as UTF-8 or
// UTF-16 with the mark leaves its declaration (windows-1251) as it stood; libxml2 would take the mark
// and then switch to the declared encoding, decoding the rest into other letters.
#include <cstddef>

namespace xmlencoding {

// "UTF-8", "UTF-16LE" or "UTF-16BE" for a file beginning with that mark; nullptr without one.
const char* ByteOrderMark(const char* aData, size_t aSize);

// The libxml2 parser options such a file needs: XML_PARSE_IGNORE_ENC after a mark (the parser then
// reads by the mark, and text that is not in that encoding fails the parse), 0 without one.
int ByteOrderMarkOptions(const char* aData, size_t aSize);

}  // namespace xmlencoding
