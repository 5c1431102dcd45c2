#pragma once
// An INI file of the settings as the settings library (QSettings) reads it, read by the program
// itself from bytes it read through the checked reader: so that what the library gives can be held
// against what the file holds, and a value typed by hand is read as the one text it means.
#include <QByteArray>
#include <QMap>
#include <QString>

namespace iniText {

// A value of the INI file: its text, and whether the settings library reads it as a list (a comma
// outside quotes).
struct IniText {
    QString text;
    bool list = false;
};

// The UTF-8 byte order mark.
const QByteArray& Utf8Mark();

// What a value means, as one text: a list as it was typed; a single text with the settings
// library's own forms undone ("@@" before a text that starts with "@", "@String(...)" around one
// holding U+0000). Values of other kinds ("@ByteArray(...)", "@Variant(...)") stay in their form.
QString IniMeaning(const IniText& aValue);

// The file as the settings library is to read it: line by line, as the user sees it. A line the
// library cannot read alone is left out, so the keys after it stay in the section they stand in
// and keep their values (the library would put them into a section named by an unclosed "[name",
// or take the lines up to the next quote for part of the bad one); the next write drops it. A
// section without a name ("[]") is the general one, where the library writes its keys back.
QByteArray ReadableIni(const QByteArray& aBytes);

// Every key of an INI file and its value, as the settings library reads the file made readable
// (ReadableIni): the sections in the order of their names, the keys of each in the order they
// stand, a later value of a key in place of an earlier one.
QMap<QString, IniText> ReadIniValues(const QByteArray& aBytes);

}  // namespace iniText
