#pragma once
// UTF-8 read into a QString with every character it holds. QString::fromUtf8 drops a byte order
// mark at the start, which at the start of a cell is a character of the cell like any other.
#include <QString>

#include <string_view>

namespace utf8 {

// The text of the bytes, a leading U+FEFF kept; invalid UTF-8 replaced as QString::fromUtf8 does.
QString ToQString(std::string_view aUtf8);

}  // namespace utf8
