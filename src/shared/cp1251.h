#pragma once
// windows-1251: the code page of the files the program exchanges with the tax authority's tools
// (CSV, the notification XML, the installer's include file). Qt has no codec for it.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace cp1251 {

// What to write for a character the code page cannot hold.
enum class Unmappable {
    QuestionMark,  // "?" (CSV and other plain text)
    XmlCharRef,    // "&#NNNN;" with the decimal code point (XML text and attributes); also for U+0098,
                   // whose byte 0x98 the code page leaves undefined
};

QByteArray Encode(QStringView text, Unmappable policy = Unmappable::QuestionMark);
// Appends to out; lets writers reuse one buffer.
void EncodeAppend(QStringView text, Unmappable policy, QByteArray& out);
// Whether every character of the text has a byte of its own that the code page defines (U+0098,
// carried as the undefined byte 0x98, has none).
bool CanEncode(QStringView text);

// UTF-8 to dst with "?" for what the code page lacks: the same bytes as EncodeAppend of
// utf8::ToQString(utf8) with QuestionMark, invalid UTF-8 and a leading U+FEFF included (the bulk
// paths carry cells as UTF-8 and skip the QString). Writes at most utf8.size() bytes; returns the
// end of what it wrote. *rReplaced, when given, is set where a "?" stands for a character the code
// page lacks (or for invalid UTF-8), and left alone otherwise.
char* EncodeUtf8To(std::string_view utf8, char* dst, bool* rReplaced = nullptr);

QString Decode(const char* data, qsizetype size);
// The same units into dst, which has room for size of them (one per byte): for a caller that keeps
// its room from one text to the next.
void DecodeTo(const char* data, qsizetype size, char16_t* dst);
// Windows-1251 bytes appended to out as UTF-8.
void DecodeToUtf8Append(const char* data, size_t size, std::string& out);
inline QString Decode(const QByteArray& bytes) { return Decode(bytes.constData(), bytes.size()); }

}  // namespace cp1251
