#pragma once
// The one rule of the program's XML readers for a file that begins with a byte-order mark: the mark
// names the encoding, whatever the declaration says. An editor that saves a file again as UTF-8 or
// UTF-16 with the mark leaves its declaration (windows-1251) as it stood; libxml2 would take the mark
// and then switch to the declared encoding, decoding the rest into other letters.
#include <QString>

#include <cstddef>

struct _xmlError;

namespace xmlencoding {

// "UTF-8", "UTF-16LE" or "UTF-16BE" for a file beginning with that mark; nullptr without one.
const char* ByteOrderMark(const char* aData, size_t aSize);

// The libxml2 parser options such a file needs: XML_PARSE_IGNORE_ENC after a mark (the parser then
// reads by the mark, and text that is not in that encoding fails the parse), 0 without one.
int ByteOrderMarkOptions(const char* aData, size_t aSize);

// Whether a message of the parse of a file that begins with aMark (ByteOrderMark's answer; nullptr:
// none) says that its text is not in the encoding the mark names: bytes that are no UTF-8, or
// characters that do not convert. A file saved in windows-1251 with a UTF-8 mark put in front.
bool MarkMisleads(const char* aMark, const _xmlError& aError);

// Why a reader refuses such a file, to follow its name: "файл начинается с метки кодировки <aMark>,
// но в этой кодировке не читается как XML".
QString MarkMisleadsText(const char* aMark);

}  // namespace xmlencoding
