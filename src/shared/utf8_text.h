#pragma once
// Text between the program's QStrings and the UTF-8 it stores and writes (the working data, the
// reference books, the workbooks, the settings, the XML files), one rule both ways:
// - reading keeps every character: QString::fromUtf8 drops a byte order mark at the start, which
//   at the start of a cell or a value is a character like any other;
// - writing gives half a surrogate pair, which is no character and which UTF-8 cannot hold, as
//   U+FFFD (QString::toUtf8 writes "?"), so what is shown after a store is what was stored.
//
//   utf8::ToQString("\xEF\xBB\xBF" "a")           // u"\uFEFFa"
//   utf8::AppendUtf8(u"a\xD800", out)              // out += "a\xEF\xBF\xBD"
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace utf8 {

// The text of the bytes, a leading U+FEFF kept; invalid UTF-8 replaced as QString::fromUtf8 does.
// No bytes give the null text.
QString ToQString(std::string_view aUtf8);
inline QString ToQString(const char* aUtf8, qsizetype aSize) {
    return ToQString(std::string_view(aUtf8, size_t(aSize)));
}

// The text's UTF-8, a lone surrogate as U+FFFD, appended to rOut.
void AppendUtf8(QStringView aText, std::string& rOut);
QByteArray FromQString(QStringView aText);
// The text as its UTF-8 reads back: each lone surrogate U+FFFD.
QString AsStored(const QString& aText);

} // namespace utf8
