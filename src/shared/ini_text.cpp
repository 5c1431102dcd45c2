#include "shared/ini_text.h"

#include <QStringDecoder>

namespace iniText {

const QByteArray& Utf8Mark() {
    static const QByteArray mark("\xEF\xBB\xBF");
    return mark;
}

namespace {


// A key or section name of the INI file as the settings library reads it: "\\" parts names as "/"
// does, "%XX" is a character of code XX, "%UXXXX" a UTF-16 unit; a "%" that starts neither stands
// for itself.
QString UnescapedIniKey(QByteArrayView aKey) {
    const QString key = QString::fromUtf8(aKey);
    QString out;
    out.reserve(key.size());
    for (qsizetype i = 0; i < key.size();) {
        const QChar c = key[i];
        if (c == QLatin1Char('\\')) {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i + 1 == key.size()) {
            out += c;
            ++i;
            continue;
        }
        const bool wide = key[i + 1] == QLatin1Char('U');
        const qsizetype first = i + (wide ? 2 : 1), digits = wide ? 4 : 2;
        bool ok = false;
        const ushort unit = first + digits <= key.size() ? QStringView(key).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(unit);
        i = first + digits;
    }
    return out;
}

// The prefix a section line gives the keys after it: none for the general section ("General" in
// any case), "General/" for "%General", the unescaped name and "/" otherwise.
QString IniSection(QByteArrayView aName) {
    if (aName.compare("general", Qt::CaseInsensitive) == 0) return QString();
    if (aName.compare("%general", Qt::CaseInsensitive) == 0) return QString::fromLatin1(aName.sliced(1)) + QLatin1Char('/');
    return UnescapedIniKey(aName) + QLatin1Char('/');
}

int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}


// A value as the settings library reads it (blanks at its ends, quotes, escapes, its UTF-8 decoded
// in one go, so that a byte order mark goes only where the library drops one), with commas taken as
// plain characters: the text a list typed by hand means. aRaw: from after the "=" to the line's
// end or its comment.
IniText UnescapedIniText(QByteArrayView aRaw) {
    IniText value;
    QString& out = value.text;
    QStringDecoder decode(QStringDecoder::Utf8);
    bool quoted = false;
    bool itemQuoted = false;  // the list's current item (or the text) holds a quote: its end blanks stay
    qsizetype keep = 0;       // trailing blanks are not cut below this length
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < aRaw.size() && (aRaw[i] == ' ' || aRaw[i] == '\t'))
            ++i;
        keep = out.size();
    };
    skipBlanks();
    while (i < aRaw.size()) {
        const char c = aRaw[i++];
        if (c == '\\') {
            if (i == aRaw.size()) {
                keep = out.size();
                break;
            }
            const char e = aRaw[i++];
            switch (e) {
            case 'a': out += QLatin1Char('\a'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'v': out += QLatin1Char('\v'); break;
            case '"':
            case '?':
            case '\'':
            case '\\': out += QLatin1Char(e); break;
            case 'x':
                // Every hex digit that follows, as one UTF-16 unit; none: nothing.
                if (i < aRaw.size() && HexDigit(aRaw[i]) >= 0) {
                    char16_t unit = 0;
                    for (; i < aRaw.size() && HexDigit(aRaw[i]) >= 0; ++i)
                        unit = char16_t((unit << 4) + HexDigit(aRaw[i]));
                    out += QChar(unit);
                }
                break;
            default:
                // Octal digits as one unit; any other escaped character is dropped, as the library drops it.
                if (e >= '0' && e <= '7') {
                    char16_t unit = char16_t(e - '0');
                    for (; i < aRaw.size() && aRaw[i] >= '0' && aRaw[i] <= '7'; ++i)
                        unit = char16_t((unit << 3) + (aRaw[i] - '0'));
                    out += QChar(unit);
                }
            }
            keep = out.size();
        } else if (c == '"') {
            quoted = !quoted;
            itemQuoted = true;
            if (!quoted) skipBlanks();
        } else if (c == ',' && !quoted) {
            value.list = true;
            itemQuoted = false;
            out += QLatin1Char(',');
            keep = out.size();
        } else {
            qsizetype j = i;
            while (j < aRaw.size() && aRaw[j] != '\\' && aRaw[j] != '"' && aRaw[j] != ',')
                ++j;
            out += decode(aRaw.sliced(i - 1, j - i + 1));
            i = j;
        }
    }
    if (!itemQuoted)
        while (out.size() > keep && (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('\t'))))
            out.chop(1);
    return value;
}

// One line of an INI file as the settings library reads it when the line stands alone: a ";"
// outside quotes ends it (a comment follows), "=" outside quotes parts key and value.
struct IniLine {
    enum Kind { Blank, Comment, Section, Key, Unreadable };
    Kind kind = Blank;
    QByteArrayView text;   // from its first non-blank character to its end or its comment
    qsizetype equals = -1; // Key: where its "=" stands in text
    QByteArrayView name;   // Section: between "[" and "]", blanks around it dropped
};

bool IsIniBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// aLine: one line of the file without its line end. Unreadable: a line without "=", a "[name"
// without "]", and a line whose open quote or final "\" the library would carry on into the lines
// after it (taking them for part of this one).
IniLine ReadIniLine(QByteArrayView aLine) {
    IniLine line;
    qsizetype start = 0;
    while (start < aLine.size() && IsIniBlank(aLine[start]))
        ++start;
    if (start == aLine.size()) return line;
    if (aLine[start] == ';') {
        line.kind = IniLine::Comment;
        return line;
    }
    bool quoted = false;
    qsizetype end = aLine.size();
    qsizetype equals = -1;
    for (qsizetype i = start; i < aLine.size(); ++i) {
        const char c = aLine[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\') {
            if (++i == aLine.size()) quoted = true;
        } else if (!quoted && c == ';') {
            end = i;
            break;
        } else if (!quoted && c == '=' && equals < 0) {
            equals = i - start;
        }
    }
    line.kind = IniLine::Unreadable;
    if (quoted) return line;
    line.text = aLine.sliced(start, end - start);
    if (line.text.startsWith('[')) {
        const qsizetype close = line.text.indexOf(']');
        if (close < 0) return line;
        line.name = line.text.sliced(1, close - 1).trimmed();
        line.kind = IniLine::Section;
    } else if (equals >= 0) {
        line.equals = equals;
        line.kind = IniLine::Key;
    }
    return line;
}


// Calls aVisit(line, its bytes with their line end) for each line of an INI file, after the UTF-8
// byte order mark the library skips at its start.
template <class Visit>
void ForEachIniLine(const QByteArray& aBytes, Visit aVisit) {
    const qsizetype n = aBytes.size();
    qsizetype pos = aBytes.startsWith(Utf8Mark()) ? Utf8Mark().size() : 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && aBytes[end] != '\n' && aBytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < n && aBytes[next++] == '\r' && next < n && aBytes[next] == '\n') ++next;
        aVisit(ReadIniLine(QByteArrayView(aBytes).sliced(pos, end - pos)), QByteArrayView(aBytes).sliced(pos, next - pos));
        pos = next;
    }
}

}  // namespace

// What a value means, as one text: a list as it was typed; a single text with the settings
// library's own forms undone ("@@" before a text that starts with "@", "@String(...)" around one
// holding U+0000). Values of other kinds ("@ByteArray(...)", "@Variant(...)") stay in their form.
QString IniMeaning(const IniText& aValue) {
    const QString& t = aValue.text;
    if (aValue.list || !t.startsWith(QLatin1Char('@'))) return t;
    if (t.startsWith(QLatin1String("@String(")) && t.endsWith(QLatin1Char(')'))) return t.sliced(8).chopped(1);
    if (t.startsWith(QLatin1String("@@"))) return t.sliced(1);
    return t;
}

// The file as the settings library is to read it: line by line, as the user sees it. A line the
// library cannot read alone is left out, so the keys after it stay in the section they stand in
// and keep their values (the library would put them into a section named by an unclosed "[name",
// or take the lines up to the next quote for part of the bad one); the next write drops it. A
// section without a name ("[]") is the general one, where the library writes its keys back.
QByteArray ReadableIni(const QByteArray& aBytes) {
    QByteArray out;
    out.reserve(aBytes.size());
    if (aBytes.startsWith(Utf8Mark())) out.append(Utf8Mark());
    ForEachIniLine(aBytes, [&out](const IniLine& line, QByteArrayView bytes) {
        if (line.kind == IniLine::Unreadable) return;
        if (line.kind == IniLine::Section && line.name.isEmpty())
            out.append("[General]\n");
        else
            out.append(bytes);
    });
    return out;
}

// Every key of an INI file and its value, as the settings library reads the file made readable
// (ReadableIni): the sections in the order of their names, the keys of each in the order they
// stand, a later value of a key in place of an earlier one.
QMap<QString, IniText> ReadIniValues(const QByteArray& aBytes) {
    QMap<QString, QList<IniLine>> sections;
    QString section;
    ForEachIniLine(aBytes, [&](const IniLine& line, QByteArrayView) {
        if (line.kind == IniLine::Section)
            section = line.name.isEmpty() ? QString() : IniSection(line.name);
        else if (line.kind == IniLine::Key)
            sections[section].append(line);
    });
    QMap<QString, IniText> values;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        for (const IniLine& line : *it)
            values.insert(it.key() + UnescapedIniKey(line.text.first(line.equals).trimmed()),
                          UnescapedIniText(line.text.sliced(line.equals + 1)));
    return values;
}

}  // namespace iniText
