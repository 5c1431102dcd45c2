#pragma once
// The texts of the settings file's INI format: a value and a key name as the program reads and writes
// them. The format is the one Qt 6.4's settings library (QSettings) wrote the file in until the
// program became the file's only reader and writer: every file it wrote, and every value typed by hand
// that it could read, reads the same; every value the program writes reads back as it was meant.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace iniText {

// The UTF-8 byte order mark.
const QByteArray& Utf8Mark();

// A value of the file: what it holds (a text; a list of texts, or of values where an item is of
// another kind; bytes; a value of another kind in the library's forms "@Variant(...)" and the like),
// and, for a list, the one text it was typed as (its commas and the blanks around them kept: a value
// typed by hand with a comma, "--geometry=1,2 %f", is meant as that text).
struct IniValue {
    QVariant value;
    QString listText;
    QByteArray text;  // as it stands in the file, blanks at its ends left out
    bool IsList() const;
};

// A value read from its text in the file (from after the "=" to the line's end or its comment):
// blanks at its ends, quotes, escapes, its UTF-8 decoded in one go (a byte order mark goes only at
// the start of the value's first run of plain characters), commas outside quotes parting a list.
IniValue ReadIniValue(QByteArrayView aRaw);

// The text of aValue in the file: a text, a whole number, bytes, a list of texts, or a value of
// another kind. A U+FEFF is written as its escape: read as it stands, it would be dropped where it
// starts a run of plain characters.
QByteArray WrittenIniValue(const QVariant& aValue);

// What a value written as WrittenIniValue(aValue) reads back as: a number comes back as its text.
QVariant ReadBackValue(const QVariant& aValue);

// A key or section name read from the file: "\" parts names as "/" does, "%XX" is a character of
// code XX, "%UXXXX" a UTF-16 unit; a "%" that starts neither stands for itself.
QString ReadIniKey(QByteArrayView aKey);

// A name (its parts joined by "/") as the file holds it: "/" as "\", every character but ASCII
// letters, digits, "_", "-" and "." as "%XX" or "%UXXXX".
QByteArray WrittenIniKey(QStringView aName);

}  // namespace iniText
