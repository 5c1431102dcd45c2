#pragma once
// windows-1251: the code page of the files the program exchanges with the tax authority's tools
// (CSV, the notification XML, the installer's include file). Qt has no codec for it.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace cp1251 {

// What to write for a character the code page cannot hold.
enum class Unmappable {
    QuestionMark,  // "?" (CSV and other plain text)
    XmlCharRef,    // "&#NNNN;" with the decimal code point (XML text and attributes)
};

QByteArray Encode(QStringView text, Unmappable policy = Unmappable::QuestionMark);
// Appends to out; lets writers reuse one buffer.
void EncodeAppend(QStringView text, Unmappable policy, QByteArray& out);
// Whether every character of the text has a byte of its own.
bool CanEncode(QStringView text);

QString Decode(const char* data, qsizetype size);
inline QString Decode(const QByteArray& bytes) { return Decode(bytes.constData(), bytes.size()); }

}  // namespace cp1251
