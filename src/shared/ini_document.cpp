#include "shared/ini_document.h"

#include <algorithm>

namespace iniText {

namespace {

bool IsLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the parts of one line stand: from its first character that is no blank to its end or its
// comment (a ";" outside quotes), and the first "=" outside quotes (-1: none).
struct LineShape {
    enum Kind { Blank, Comment, Section, Key, Unreadable };
    Kind kind = Blank;
    qsizetype start = 0, end = 0, equals = -1;
    QByteArrayView name;  // Section: between "[" and "]", blanks around it left out
};

LineShape ShapeOf(QByteArrayView aLine) {
    LineShape shape;
    qsizetype start = 0;
    while (start < aLine.size() && IsLineBlank(aLine[start]))
        ++start;
    shape.start = shape.end = start;
    if (start == aLine.size()) return shape;
    if (aLine[start] == ';') {
        shape.kind = LineShape::Comment;
        return shape;
    }
    bool quoted = false;
    qsizetype end = aLine.size();
    for (qsizetype i = start; i < aLine.size(); ++i) {
        const char c = aLine[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\') {
            if (++i == aLine.size()) quoted = true;
        } else if (!quoted && c == ';') {
            end = i;
            break;
        } else if (!quoted && c == '=' && shape.equals < 0) {
            shape.equals = i;
        }
    }
    shape.end = end;
    shape.kind = LineShape::Unreadable;
    // An open quote or a final "\" would take the lines after it for part of this one.
    if (quoted) return shape;
    const QByteArrayView text = aLine.sliced(start, end - start);
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0) return shape;
        shape.name = text.sliced(1, close - 1).trimmed();
        shape.kind = LineShape::Section;
    } else if (shape.equals >= 0) {
        shape.kind = LineShape::Key;
    }
    return shape;
}

// The prefix a section line gives the keys after it: none for the general section ("General" in
// any case, or no name), "General/" for "%General", the name read and "/" otherwise.
QString SectionPrefix(QByteArrayView aName) {
    if (aName.isEmpty() || aName.compare("general", Qt::CaseInsensitive) == 0) return QString();
    if (aName.compare("%general", Qt::CaseInsensitive) == 0) return QString::fromLatin1(aName.sliced(1)) + QLatin1Char('/');
    return ReadIniKey(aName) + QLatin1Char('/');
}

}  // namespace

IniDocument::IniDocument(const QByteArray& aBytes) {
    qsizetype pos = 0;
    if (aBytes.startsWith(Utf8Mark())) {
        m_mark = Utf8Mark();
        pos = m_mark.size();
    }
    const qsizetype n = aBytes.size();
    bool endSeen = false;
    QString section;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && aBytes[end] != '\n' && aBytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < n && aBytes[next++] == '\r' && next < n && aBytes[next] == '\n') ++next;
        Line line;
        line.text = aBytes.sliced(pos, end - pos);
        line.end = aBytes.sliced(end, next - end);
        if (!endSeen && !line.end.isEmpty()) {
            m_lineEnd = line.end;
            endSeen = true;
        }
        const LineShape shape = ShapeOf(line.text);
        line.kind = Line::Kind(shape.kind);
        if (shape.kind == LineShape::Section) {
            section = SectionPrefix(shape.name);
            // The library would take "[]" for a section named "", whose keys it reads nowhere.
            if (shape.name.isEmpty()) line.text = "[General]";
        }
        line.section = section;
        if (shape.kind == LineShape::Key) {
            // The first line of a file that begins with a byte order mark reads its key with the mark
            // in front (dropped with the UTF-8 then), so blanks before the key are part of its name.
            const bool marked = m_lines.empty() && !m_mark.isEmpty();
            const QByteArray name = marked ? m_mark + line.text.first(shape.equals)
                                           : line.text.sliced(shape.start, shape.equals - shape.start);
            line.key = section + ReadIniKey(QByteArrayView(name).trimmed());
            line.equals = shape.equals;
            line.valueEnd = shape.end;
        }
        m_lines.push_back(std::move(line));
        pos = next;
    }
    Index();
}

void IniDocument::Index() {
    m_values.clear();
    m_lineOf.clear();
    m_names.clear();
    m_named = false;
    // Sections in the order of their names, each one's lines in their order; a later value of a key
    // in place of an earlier one.
    std::vector<qsizetype> keys;
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i)
        if (m_lines[i].kind == Line::Key) keys.push_back(i);
    std::stable_sort(keys.begin(), keys.end(),
                     [this](qsizetype a, qsizetype b) { return m_lines[a].section < m_lines[b].section; });
    for (const qsizetype i : keys) {
        const Line& line = m_lines[i];
        m_values.insert(line.key, ReadIniValue(QByteArrayView(line.text).sliced(line.equals + 1, line.valueEnd - line.equals - 1)));
        m_lineOf.insert(line.key, i);
    }
}

void IniDocument::AddNames(const QString& aKey) const {
    // The library's readers never reach a key with an empty part.
    if (aKey.isEmpty() || aKey.startsWith(QLatin1Char('/')) || aKey.endsWith(QLatin1Char('/')) ||
        aKey.contains(QLatin1String("//")))
        return;
    qsizetype from = 0;
    for (qsizetype slash = aKey.indexOf(QLatin1Char('/')); slash >= 0; slash = aKey.indexOf(QLatin1Char('/'), from)) {
        Names& names = m_names[from == 0 ? QString() : aKey.left(from - 1)];
        names.folded = false;
        names.groups.insert(aKey.mid(from, slash - from));
        from = slash + 1;
    }
    Names& names = m_names[from == 0 ? QString() : aKey.left(from - 1)];
    names.folded = false;
    names.keys.insert(aKey.mid(from));
}

const IniDocument::Names* IniDocument::NamesOf(const QString& aGroup) const {
    if (!m_named) {
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            AddNames(it.key());
        m_named = true;
    }
    const auto it = m_names.constFind(aGroup);
    return it == m_names.cend() ? nullptr : &*it;
}

const IniDocument::Names& IniDocument::Folded(const Names& aNames) {
    if (!aNames.folded) {
        // The first name in order for each case-folded one: later inserts win, so they go last to first.
        const auto fold = [](const QSet<QString>& aSet, QHash<QString, QString>& rFolded) {
            QStringList sorted(aSet.cbegin(), aSet.cend());
            std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
            rFolded.clear();
            for (const QString& name : std::as_const(sorted))
                rFolded.insert(name.toCaseFolded(), name);
        };
        fold(aNames.groups, aNames.foldedGroups);
        fold(aNames.keys, aNames.foldedKeys);
        aNames.folded = true;
    }
    return aNames;
}

const IniValue* IniDocument::Find(const QString& aKey) const {
    const auto it = m_values.constFind(aKey);
    return it == m_values.cend() ? nullptr : &*it;
}

QString IniDocument::MatchGroup(const QString& aGroup, const QString& aName) const {
    const Names* names = NamesOf(aGroup);
    if (!names) return QString();
    return names->groups.contains(aName) ? aName : Folded(*names).foldedGroups.value(aName.toCaseFolded());
}

QString IniDocument::MatchKey(const QString& aGroup, const QString& aName) const {
    const Names* names = NamesOf(aGroup);
    if (!names) return QString();
    return names->keys.contains(aName) ? aName : Folded(*names).foldedKeys.value(aName.toCaseFolded());
}

QStringList IniDocument::ChildGroups(const QString& aGroup) const {
    const Names* names = NamesOf(aGroup);
    if (!names) return {};
    QStringList groups(names->groups.cbegin(), names->groups.cend());
    std::sort(groups.begin(), groups.end());
    return groups;
}

qsizetype IniDocument::InsertLine(qsizetype aAt, Line aLine) {
    // A line after the last one, which had no end, gives it one.
    if (aAt > 0 && m_lines[aAt - 1].end.isEmpty()) m_lines[aAt - 1].end = m_lineEnd;
    m_lines.insert(m_lines.begin() + aAt, std::move(aLine));
    for (auto it = m_lineOf.begin(); it != m_lineOf.end(); ++it)
        if (*it >= aAt) ++*it;
    return aAt;
}

qsizetype IniDocument::PlaceForNewKey(const QString& aKey, QString& rSection) {
    // Of the sections whose name begins the key's group, the one that begins it the furthest (of one
    // that stands several times, its last place): after its last key, else right after its own line.
    // A key with no group goes into the general section: the lines before the first section count
    // as one.
    const bool grouped = aKey.contains(QLatin1Char('/'));
    qsizetype header = -1, lastKey = -1;  // of the section being walked (-1: the top of the file)
    QString prefix;
    qsizetype place = -1, length = -1;
    const auto consider = [&] {
        const bool fits = prefix.isEmpty() ? !grouped : aKey.size() > prefix.size() && aKey.startsWith(prefix);
        if (!fits || prefix.size() < length) return;
        length = prefix.size();
        place = (lastKey >= 0 ? lastKey : header) + 1;
    };
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Line::Section) {
            consider();
            header = i;
            lastKey = -1;
            prefix = line.section;
        } else if (line.kind == Line::Key) {
            lastKey = i;
        }
    }
    consider();
    if (length > 0) rSection = aKey.left(length);
    return place;
}

bool IniDocument::Set(const QString& aKey, const QVariant& aValue) {
    const QByteArray written = WrittenIniValue(aValue);
    IniValue read = ReadIniValue(written);
    if (read.value != ReadBackValue(aValue) || read.value.typeId() != ReadBackValue(aValue).typeId()) return false;
    if (const auto it = m_lineOf.constFind(aKey); it != m_lineOf.cend()) {
        Line& line = m_lines[*it];
        // What stands before the value and the comment after it stay; so do the blanks around it.
        qsizetype start = line.equals + 1;
        while (start < line.valueEnd && (line.text[start] == ' ' || line.text[start] == '\t'))
            ++start;
        qsizetype end = line.valueEnd;
        while (end > start && IsLineBlank(line.text[end - 1]))
            --end;
        line.text = line.text.left(start) + written + line.text.mid(end);
        line.valueEnd += written.size() - (end - start);
        m_values.insert(aKey, std::move(read));
        return true;
    }
    QString section;
    qsizetype at = PlaceForNewKey(aKey, section);
    Line line;
    line.kind = Line::Key;
    line.end = m_lineEnd;
    if (at < 0) {
        // A section of its own, named after the key's first part, at the end.
        const qsizetype slash = aKey.indexOf(QLatin1Char('/'));
        const QString name = aKey.left(slash);
        section = name + QLatin1Char('/');
        Line header;
        header.kind = Line::Section;
        header.end = m_lineEnd;
        header.section = section;
        header.text = '[' + (name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0 ? '%' + name.toLatin1() : WrittenIniKey(name)) + ']';
        at = qsizetype(m_lines.size());
        if (at > 0 && m_lines.back().kind != Line::Blank) {
            Line blank;
            blank.end = m_lineEnd;
            at = InsertLine(at, std::move(blank)) + 1;
        }
        at = InsertLine(at, std::move(header)) + 1;
    }
    line.section = section;
    line.key = aKey;
    line.text = WrittenIniKey(QStringView(aKey).sliced(section.size())) + '=';
    line.equals = line.text.size() - 1;
    line.text += written;
    line.valueEnd = line.text.size();
    m_lineOf.insert(aKey, InsertLine(at, std::move(line)));
    m_values.insert(aKey, std::move(read));
    if (m_named) AddNames(aKey);
    return true;
}

bool IniDocument::Remove(const QString& aKey) {
    if (!m_values.contains(aKey)) return false;
    // Every line of it, lest one the library read before it come back.
    for (Line& line : m_lines)
        if (line.kind == Line::Key && line.key == aKey) line.kind = Line::Removed;
    Index();
    return true;
}

QByteArray IniDocument::Bytes() const {
    QByteArray out = m_mark;
    for (const Line& line : m_lines) {
        if (line.kind == Line::Unreadable || line.kind == Line::Removed) continue;
        out += line.text + line.end;
    }
    return out;
}

}  // namespace iniText
