#pragma once
// A text the reference-book filter searches, kept once for both its uses: its upper case as
// QString::toUpper gives it (in UTF-8, for plain substring tests) and what gives the text itself
// back. The Latin and Cyrillic letters names and addresses are made of keep their case in one bit
// each, so such a text costs little more than its own bytes; a text holding any other letter keeps
// its upper case beside it.
//
//   std::string kept;
//   searchedtext::Append(stored, kept);                         // stored: UTF-8 as the table holds it
//   if (searchedtext::Upper(kept).find(needle) != npos) ...     // needle: upper case, UTF-8
//   const QString text = searchedtext::Text(kept);              // utf8::ToQString(stored)
#include <QString>

#include <string>
#include <string_view>

namespace searchedtext {

// Appends aText (UTF-8 as stored) as kept.
void Append(std::string_view aText, std::string& rOut);
// The upper case of a kept text.
std::string_view Upper(std::string_view aKept);
// The text itself (bytes that were no UTF-8 read as utf8::ToQString reads them).
QString Text(std::string_view aKept);

}  // namespace searchedtext
