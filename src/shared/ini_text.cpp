#include "shared/ini_text.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace iniText {

const QByteArray& Utf8Mark() {
    static const QByteArray mark("\xEF\xBB\xBF");
    return mark;
}

bool IniValue::IsList() const {
    return !listText.isNull();
}

namespace {

int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool IsIniBlankChar(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Blanks at the end of aText cut, down to aKeep characters.
void ChopBlanks(QString& aText, qsizetype aKeep) {
    qsizetype end = aText.size();
    while (end > aKeep && IsIniBlankChar(aText[end - 1]))
        --end;
    aText.truncate(end);
}

// The arguments of "@Rect(x y w h)" and its kin: blanks part them; the ")" ends one.
QStringList FormArguments(const QString& aText, qsizetype aOpen) {
    QStringList args;
    QString item;
    for (qsizetype i = aOpen + 1; i < aText.size(); ++i) {
        const QChar c = aText[i];
        if (c == QLatin1Char(')')) {
            args.append(item);
        } else if (c == QLatin1Char(' ')) {
            args.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return args;
}

// One text of the file as the value it stands for: the library's forms of values other than texts,
// "@@" before a text that starts with "@", "@String(...)" around one holding U+0000.
QVariant TextValue(const QString& aText) {
    if (!aText.startsWith(QLatin1Char('@'))) return aText;
    if (aText.endsWith(QLatin1Char(')'))) {
        if (aText.startsWith(QLatin1String("@ByteArray("))) return QStringView(aText).sliced(11).chopped(1).toLatin1();
        if (aText.startsWith(QLatin1String("@String("))) return aText.sliced(8).chopped(1);
        const bool time = aText.startsWith(QLatin1String("@DateTime("));
        if (time || aText.startsWith(QLatin1String("@Variant("))) {
            QByteArray bytes = QStringView(aText).sliced(time ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            stream.setVersion(time ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            return value;
        }
        if (aText.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = FormArguments(aText, 5);
            if (a.size() == 4) return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        } else if (aText.startsWith(QLatin1String("@Size("))) {
            const QStringList a = FormArguments(aText, 5);
            if (a.size() == 2) return QSize(a[0].toInt(), a[1].toInt());
        } else if (aText.startsWith(QLatin1String("@Point("))) {
            const QStringList a = FormArguments(aText, 6);
            if (a.size() == 2) return QPoint(a[0].toInt(), a[1].toInt());
        } else if (aText == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (aText.startsWith(QLatin1String("@@"))) return aText.sliced(1);
    return aText;
}

// A list's texts as a list value: texts, or values where an item is in a form of its own (one "@").
QVariant ListValue(QStringList aItems) {
    for (const QString& item : std::as_const(aItems)) {
        if (item.startsWith(QLatin1Char('@')) && !item.startsWith(QLatin1String("@@"))) {
            QVariantList values;
            values.reserve(aItems.size());
            for (const QString& each : std::as_const(aItems))
                values.append(TextValue(each));
            return values;
        }
    }
    for (QString& item : aItems)
        if (item.startsWith(QLatin1Char('@'))) item.remove(0, 1);
    return aItems;
}

}  // namespace

IniValue ReadIniValue(QByteArrayView aRaw) {
    // Two readings in one pass: the library's items (blanks around each cut, commas parting them)
    // and the one text as typed (commas and the blanks beside them kept).
    QStringList items;
    QString item, typed;
    bool list = false;
    bool quoted = false;       // inside quotes
    bool itemQuoted = false;   // the current item holds a quote: its end blanks stay
    qsizetype itemKeep = 0;    // the item's end blanks are not cut below this length
    qsizetype typedKeep = 0;   // nor the typed text's
    bool cutAtEnd = true;      // a final "\" or "\x" leaves the blanks before it
    QStringDecoder decode(QStringDecoder::Utf8);
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < aRaw.size() && (aRaw[i] == ' ' || aRaw[i] == '\t'))
            ++i;
        itemKeep = item.size();
        typedKeep = typed.size();
    };
    const auto append = [&](const QString& aText) {
        item += aText;
        typed += aText;
    };
    const auto appendUnit = [&](char16_t aUnit) {
        item += QChar(aUnit);
        typed += QChar(aUnit);
    };
    skipBlanks();
    while (i < aRaw.size()) {
        const char c = aRaw[i];
        if (c == '\\') {
            if (++i == aRaw.size()) {
                cutAtEnd = false;
                break;
            }
            const char e = aRaw[i++];
            switch (e) {
            case 'a': appendUnit(u'\a'); break;
            case 'b': appendUnit(u'\b'); break;
            case 'f': appendUnit(u'\f'); break;
            case 'n': appendUnit(u'\n'); break;
            case 'r': appendUnit(u'\r'); break;
            case 't': appendUnit(u'\t'); break;
            case 'v': appendUnit(u'\v'); break;
            case '"':
            case '?':
            case '\'':
            case '\\': appendUnit(char16_t(e)); break;
            case 'x':
                // Every hex digit that follows, as one UTF-16 unit; none: nothing.
                if (i == aRaw.size()) {
                    cutAtEnd = false;
                } else if (HexDigit(aRaw[i]) >= 0) {
                    char16_t unit = 0;
                    for (; i < aRaw.size() && HexDigit(aRaw[i]) >= 0; ++i)
                        unit = char16_t((unit << 4) + HexDigit(aRaw[i]));
                    appendUnit(unit);
                }
                break;
            default:
                // Octal digits as one unit; any other escaped character is dropped.
                if (e >= '0' && e <= '7') {
                    char16_t unit = char16_t(e - '0');
                    for (; i < aRaw.size() && aRaw[i] >= '0' && aRaw[i] <= '7'; ++i)
                        unit = char16_t((unit << 3) + (aRaw[i] - '0'));
                    appendUnit(unit);
                }
            }
            itemKeep = item.size();
            typedKeep = typed.size();
            if (!cutAtEnd) break;
        } else if (c == '"') {
            ++i;
            quoted = !quoted;
            itemQuoted = true;
            if (!quoted) skipBlanks();
        } else if (c == ',' && !quoted) {
            ++i;
            if (!itemQuoted) ChopBlanks(item, itemKeep);
            list = true;
            items.append(item);
            item.clear();
            itemQuoted = false;
            typed += QLatin1Char(',');
            // The library skips the blanks after a comma; the typed text keeps them.
            const qsizetype from = i;
            skipBlanks();
            typed += QString::fromLatin1(aRaw.sliced(from, i - from));
            typedKeep = typed.size() - (i - from);
        } else {
            qsizetype j = i + 1;
            while (j < aRaw.size() && aRaw[j] != '\\' && aRaw[j] != '"' && aRaw[j] != ',')
                ++j;
            append(decode(aRaw.sliced(i, j - i)));
            i = j;
        }
    }
    if (cutAtEnd && !itemQuoted) {
        ChopBlanks(item, itemKeep);
        ChopBlanks(typed, typedKeep);
    }
    IniValue value;
    value.text = aRaw.trimmed().toByteArray();
    if (!list) {
        value.value = TextValue(item);
        return value;
    }
    items.append(item);
    value.value = ListValue(items);
    value.listText = typed.isNull() ? QString(QLatin1String("")) : typed;
    return value;
}

namespace {

// One text as the library writes it (after its forms were applied), appended to rOut: escapes for
// control characters, quotes around a text with ";", "," or "=" or with a blank at an end. The texts
// of the forms that hold bytes keep them as Latin-1, the others go as UTF-8.
void AppendEscaped(const QString& aText, QByteArray& rOut) {
    const bool utf8 = !(aText.startsWith(QLatin1String("@ByteArray(")) || aText.startsWith(QLatin1String("@Variant(")) ||
                        aText.startsWith(QLatin1String("@DateTime(")));
    const qsizetype start = rOut.size();
    bool quotes = false;
    bool hexMayFollow = false;  // the escape before would take a hex digit for part of it
    QStringEncoder encode(QStringEncoder::Utf8);
    for (const QChar qc : aText) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=') quotes = true;
        if (hexMayFollow && c < 0x80 && HexDigit(char(c)) >= 0) {
            rOut += "\\x" + QByteArray::number(int(c), 16);
            continue;
        }
        hexMayFollow = false;
        switch (c) {
        case u'\0':
            rOut += "\\0";
            hexMayFollow = true;
            break;
        case u'\a': rOut += "\\a"; break;
        case u'\b': rOut += "\\b"; break;
        case u'\f': rOut += "\\f"; break;
        case u'\n': rOut += "\\n"; break;
        case u'\r': rOut += "\\r"; break;
        case u'\t': rOut += "\\t"; break;
        case u'\v': rOut += "\\v"; break;
        case u'"':
        case u'\\':
            rOut += '\\';
            rOut += char(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && !utf8) || c == 0xFEFF) {
                rOut += "\\x" + QByteArray::number(int(c), 16);
                hexMayFollow = true;
            } else if (utf8) {
                rOut += encode(QStringView(&qc, 1));
            } else {
                rOut += char(c);
            }
        }
    }
    if (quotes || (rOut.size() > start && (rOut[start] == ' ' || rOut.back() == ' '))) {
        rOut.insert(start, '"');
        rOut += '"';
    }
}

// A number the file holds as its text, read back as that text.
bool IsWrittenAsText(int aType) {
    switch (aType) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// The text of one value (not a list) with the library's forms applied.
QString FormText(const QVariant& aValue) {
    if (aValue.typeId() == QMetaType::QString || IsWrittenAsText(aValue.typeId())) {
        const QString text = aValue.toString();
        if (text.contains(QChar::Null)) return QLatin1String("@String(") + text + QLatin1Char(')');
        return text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    }
    switch (aValue.typeId()) {
    case QMetaType::UnknownType: return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: return QLatin1String("@ByteArray(") + QLatin1String(aValue.toByteArray()) + QLatin1Char(')');
    case QMetaType::QRect: {
        const QRect r = aValue.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: return QString::asprintf("@Size(%d %d)", aValue.toSize().width(), aValue.toSize().height());
    case QMetaType::QPoint: return QString::asprintf("@Point(%d %d)", aValue.toPoint().x(), aValue.toPoint().y());
    default: {
        const bool time = aValue.typeId() == QMetaType::QDateTime;
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(time ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        stream << aValue;
        return QLatin1String(time ? "@DateTime(" : "@Variant(") + QLatin1String(bytes) + QLatin1Char(')');
    }
    }
}

}  // namespace

QByteArray WrittenIniValue(const QVariant& aValue) {
    QByteArray out;
    const int type = aValue.typeId();
    // A list of texts of one item is written as that item, an empty one as "@Invalid()"; a list of
    // values of one item in the form of other values.
    if (type == QMetaType::QStringList || (type == QMetaType::QVariantList && aValue.toList().size() != 1)) {
        const QVariantList items = aValue.toList();
        if (items.isEmpty()) return QByteArrayLiteral("@Invalid()");
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0) out += ", ";
            AppendEscaped(FormText(items[i]), out);
        }
        return out;
    }
    AppendEscaped(FormText(aValue), out);
    return out;
}

QVariant ReadBackValue(const QVariant& aValue) {
    return IsWrittenAsText(aValue.typeId()) ? QVariant(aValue.toString()) : aValue;
}

QString ReadIniKey(QByteArrayView aKey) {
    const QString key = QString::fromUtf8(aKey);
    if (!key.contains(QLatin1Char('%'))) return QString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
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

QByteArray WrittenIniKey(QStringView aName) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(aName.size());
    for (const QChar qc : aName) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                   c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
        }
    }
    return out;
}

}  // namespace iniText
