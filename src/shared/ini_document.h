#pragma once
// The settings file as its lines: read line by line, as the user sees it, and edited line by line, so
// that a file typed or tidied by hand keeps what the program did not change (its comments, blank
// lines, the order of its sections and keys, its line ends, its byte order mark).
//
// A line the settings library could not read alone is passed over: one without "=", a "[name" that
// lacks its "]", one whose open quote or final "\" would carry it on into the lines after it. Every
// key after it keeps its value and stays in the section it stands in, and the next write leaves the
// line out. A section line without a name ("[]") opens the general section, and is written back as
// "[General]".
#include "shared/ini_text.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace iniText {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray& aBytes);

    // Every key of the file ("Group/Sub/Name") and its value. Of a key that stands in several places,
    // the one read last: sections in the order of their names, each one's lines in their order.
    const QHash<QString, IniValue>& Values() const { return m_values; }
    const IniValue* Find(const QString& aKey) const;

    // The name, among the groups (or the keys) directly in aGroup ("" for the top, else "A/B"), that
    // aName stands for: aName itself, else the first in the order of names that differs from it in
    // letter case only; empty when none does. Keys with an empty part ("A//B") are in no group.
    QString MatchGroup(const QString& aGroup, const QString& aName) const;
    QString MatchKey(const QString& aGroup, const QString& aName) const;
    // The groups directly in aGroup, in the order of their names.
    QStringList ChildGroups(const QString& aGroup) const;

    // aKey takes aValue. Its line keeps what stands before the value and the comment after it; a new
    // key goes after the last key of the section whose name begins its group the furthest, or into a
    // new section (named after its first part) at the end. False, with the document unchanged, when
    // the value would not read back as it is.
    bool Set(const QString& aKey, const QVariant& aValue);
    // Every line of aKey goes; false when there was none.
    bool Remove(const QString& aKey);

    // The file: every line as it came but those edited, removed or passed over.
    QByteArray Bytes() const;

private:
    struct Line {
        enum Kind : char { Blank, Comment, Section, Key, Unreadable, Removed };
        Kind kind = Blank;
        QByteArray text;  // without its end
        QByteArray end;   // "\n", "\r\n", "\r"; none at the end of the file
        QString section;  // the prefix its section gives keys: "" (the general section) or "Name/"
        QString key;      // Key: the full key
        qsizetype equals = 0, valueEnd = 0;  // Key: where its "=" stands in text, where its value ends (a comment follows)
    };
    struct Names {
        QSet<QString> groups, keys;
        mutable QHash<QString, QString> foldedGroups, foldedKeys;  // case-folded name: the first such name
        mutable bool folded = false;
    };

    void Index();
    void AddNames(const QString& aKey) const;
    // The names directly in aGroup (built on the first question: a file read only to be written
    // back needs none).
    const Names* NamesOf(const QString& aGroup) const;
    // aNames with their case-folded forms (made on the first question that needs them).
    static const Names& Folded(const Names& aNames);
    qsizetype InsertLine(qsizetype aAt, Line aLine);
    qsizetype PlaceForNewKey(const QString& aKey, QString& rSection);

    QByteArray m_mark;
    QByteArray m_lineEnd = "\n";  // what the file ends its lines with: new lines get the same
    std::vector<Line> m_lines;
    QHash<QString, IniValue> m_values;
    QHash<QString, qsizetype> m_lineOf;  // the line a key's value comes from
    mutable QHash<QString, Names> m_names;
    mutable bool m_named = false;
};

}  // namespace iniText
