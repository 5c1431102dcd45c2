#include "shared/registry_tools.h"

#include "shared/conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace mRegistryTools {

namespace {

const QString kStoreFile = QStringLiteral("Quorixa/registry.ini");
// The registry's unnamed default value.
const QString kDefaultValueName = QStringLiteral("(Default)");

std::unique_ptr<QSettings> OpenStore(RegRoot root) {
    const QString path = root == RegRoot::CurrentUser ? UserStorePath() : MachineStorePath();
    auto s = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (root == RegRoot::ClassesRoot) s->beginGroup(QStringLiteral("HKEY_CLASSES_ROOT"));
    return s;
}

QStringList SplitPath(const QString& keyPath) {
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString MatchName(const QStringList& names, const QString& wanted) {
    if (names.contains(wanted)) return wanted;
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0) return n;
    return QString();
}

// Enters the groups of keyPath, matching existing ones without regard to case.
// With create=false a missing part gives false; with create=true it is taken as spelled.
bool EnterKey(QSettings& s, const QString& keyPath, bool create) {
    for (const QString& part : SplitPath(keyPath)) {
        const QString existing = MatchName(s.childGroups(), part);
        if (existing.isEmpty() && !create) return false;
        s.beginGroup(existing.isEmpty() ? part : existing);
    }
    return true;
}

QString StoredName(const QString& valueName) {
    return valueName.isEmpty() ? kDefaultValueName : valueName;
}

QString ExistingValueName(QSettings& s, const QString& valueName) {
    return MatchName(s.childKeys(), StoredName(valueName));
}

bool Flush(QSettings& s) {
    s.sync();
    return s.status() == QSettings::NoError;
}

// A key or section name of the INI file: "%XX" is a byte, "%UXXXX" a UTF-16 unit.
QString UnescapedIniKey(QStringView key) {
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        bool ok = false;
        if (key[i] == QLatin1Char('%') && i + 5 < key.size() && key[i + 1] == QLatin1Char('U')) {
            const uint u = key.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(u));
                i += 5;
                continue;
            }
        }
        if (key[i] == QLatin1Char('%') && i + 2 < key.size()) {
            const uint b = key.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(b));
                i += 2;
                continue;
            }
        }
        out += key[i];
    }
    return out;
}

// A value of the INI file as one text: quotes group, backslash escapes as the settings library
// writes them, and commas are plain characters.
QString UnescapedIniText(QStringView raw) {
    QString out;
    bool quoted = false;
    qsizetype keep = 0; // length that trailing blanks may not be cut below
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            keep = out.size();
        } else if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar e = raw[++i];
            switch (e.unicode()) {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'a':
                out += QLatin1Char('\a');
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'v':
                out += QLatin1Char('\v');
                break;
            case '0':
                out += QChar(0);
                break;
            default:
                out += e;
                break;
            }
            keep = out.size();
        } else {
            out += c;
            if (quoted) keep = out.size();
        }
    }
    while (out.size() > keep && (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('\t'))))
        out.chop(1);
    return out;
}

// The text of a value as it stands in the INI file. The settings library reads a value with an
// unquoted comma as a list; a value typed by hand ("--geometry=1,2 %f") is meant as one text.
bool RawIniText(const QString& path, const QString& fullKey, QString& rText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QString content = QString::fromUtf8(file.readAll());
    QString section;
    for (QStringView line : QStringView(content).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = UnescapedIniKey(line.mid(1, line.size() - 2));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.startsWith(QLatin1Char(';'))) continue;
        QString key = UnescapedIniKey(line.left(eq).trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            key = section + QLatin1Char('/') + key;
        if (key != fullKey) continue;
        rText = UnescapedIniText(line.mid(eq + 1).trimmed());
        return true;
    }
    return false;
}

// Writing rewrites the whole file, and would write a text typed by hand with a comma back as a list:
// such values are first put back as the texts they are.
void KeepTypedTexts(QSettings& s) {
    for (const QString& key : s.allKeys()) {
        if (s.value(key).typeId() != QMetaType::QStringList) continue;
        QString text;
        if (RawIniText(s.fileName(), key, text)) s.setValue(key, text);
    }
}

} // namespace

QString UserStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           kStoreFile;
}

QString MachineStorePath() {
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString first;
    for (const QString& d : dirs) {
        if (d == user) continue;
        const QString candidate = d + QLatin1Char('/') + kStoreFile;
        if (first.isEmpty()) first = candidate;
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return first.isEmpty() ? QStringLiteral("/etc/xdg/") + kStoreFile : first;
}

bool ReadRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName, int32_t viewFlags,
                       RegValue& rValue) {
    rValue = RegValue();
    auto s = OpenStore(root);
    if (!EnterKey(*s, keyPath, false)) return false;
    const QString name = ExistingValueName(*s, valueName);
    if (name.isEmpty()) return false;
    const QVariant v = s->value(name);
    switch (v.typeId()) {
    case QMetaType::QByteArrayList:
        // Lists are written in a form of their own, so that lists of no or one text stay lists.
        rValue.type = REG_MULTI_SZ;
        for (const QByteArray& text : v.value<QByteArrayList>())
            rValue.texts << QString::fromUtf8(text);
        break;
    case QMetaType::QStringList:
        rValue.type = REG_SZ;
        if (!RawIniText(s->fileName(), s->group() + QLatin1Char('/') + name, rValue.text))
            rValue.text = v.toStringList().join(QLatin1Char(','));
        break;
    case QMetaType::QByteArray:
        rValue.type = REG_BINARY;
        rValue.bytes = v.toByteArray();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        rValue.type = REG_DWORD;
        rValue.number = int32_t(v.toLongLong());
        break;
    default:
        // INI text does not keep the kind: whole numbers written as numbers come back as text.
        rValue.type = REG_SZ;
        rValue.text = v.toString();
        break;
    }
    return true;
}

bool WriteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName,
                        const RegValue& value) {
    if (root != RegRoot::CurrentUser) return false;
    QVariant v;
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        v = value.text;
        break;
    case REG_DWORD:
        v = value.number;
        break;
    case REG_MULTI_SZ: {
        QByteArrayList texts;
        for (const QString& text : value.texts)
            texts << text.toUtf8();
        v = QVariant::fromValue(texts);
        break;
    }
    case REG_BINARY:
        v = value.bytes;
        break;
    default:
        return false;
    }
    auto s = OpenStore(root);
    if (!s->isWritable()) return false;
    KeepTypedTexts(*s);
    EnterKey(*s, keyPath, true);
    const QString existing = ExistingValueName(*s, valueName);
    s->setValue(existing.isEmpty() ? StoredName(valueName) : existing, v);
    return Flush(*s);
}

bool DeleteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName) {
    if (root != RegRoot::CurrentUser) return false;
    auto s = OpenStore(root);
    KeepTypedTexts(*s);
    if (!EnterKey(*s, keyPath, false)) return true;
    const QString existing = ExistingValueName(*s, valueName);
    if (existing.isEmpty()) return true;
    s->remove(existing);
    return Flush(*s);
}

bool EnumRegistrySubKeys(RegRoot root, const QString& keyPath, QStringList& rSubKeys) {
    rSubKeys.clear();
    auto s = OpenStore(root);
    if (!EnterKey(*s, keyPath, false)) return false;
    rSubKeys = s->childGroups();
    return true;
}

namespace {
// The stored value as a Value for the conversions; arrays have no single value.
bool ReadAsValue(RegRoot root, const QString& keyPath, const QString& valueName, int32_t viewFlags,
                 Value& rValue) {
    RegValue v;
    if (!ReadRegistryValue(root, keyPath, valueName, viewFlags, v)) return false;
    switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        rValue = Value(v.text);
        return true;
    case REG_DWORD:
        rValue = Value(v.number);
        return true;
    default:
        rValue = Value::null();
        return true;
    }
}
} // namespace

QString GetRegistryValue_String(RegRoot root, const QString& keyPath, const QString& valueName,
                                const QString& defaultValue, int32_t viewFlags) {
    Value v;
    if (!ReadAsValue(root, keyPath, valueName, viewFlags, v)) return defaultValue;
    return mErrorHandling::ToStringOrDefault(v, defaultValue);
}

int32_t GetRegistryValue_Long(RegRoot root, const QString& keyPath, const QString& valueName,
                              int32_t defaultValue) {
    Value v;
    if (!ReadAsValue(root, keyPath, valueName, 0, v)) return defaultValue;
    return mErrorHandling::ToLongOrDefault(v, defaultValue);
}

int32_t GetRegistryValue_LongRanged(RegRoot root, const QString& keyPath, const QString& valueName,
                                    int32_t lowest, int32_t highest, int32_t defaultValue) {
    const int32_t n = GetRegistryValue_Long(root, keyPath, valueName, defaultValue);
    return (n < lowest || n > highest) ? defaultValue : n;
}

bool GetRegistryValue_Boolean(RegRoot root, const QString& keyPath, const QString& valueName,
                              bool defaultValue) {
    const QString t = GetRegistryValue_String(root, keyPath, valueName, QStringLiteral("*")).toLower();
    if (t == QLatin1String("*")) return defaultValue;
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("-1"),
                                    QStringLiteral("yes"), QStringLiteral("y")};
    static const QStringList no = {QStringLiteral("false"), QStringLiteral("0"), QString(),
                                   QStringLiteral("no"), QStringLiteral("n")};
    if (yes.contains(t)) return true;
    if (no.contains(t)) return false;
    return defaultValue;
}

bool SetRegistryValue_String(RegRoot root, const QString& keyPath, const QString& valueName,
                             const QString& text) {
    RegValue v;
    v.type = REG_SZ;
    v.text = text;
    return WriteRegistryValue(root, keyPath, valueName, v);
}

bool SetRegistryValue_Long(RegRoot root, const QString& keyPath, const QString& valueName, int32_t number) {
    RegValue v;
    v.type = REG_DWORD;
    v.number = number;
    return WriteRegistryValue(root, keyPath, valueName, v);
}

bool SetRegistryValue_Boolean(RegRoot root, const QString& keyPath, const QString& valueName, bool flag) {
    return SetRegistryValue_Long(root, keyPath, valueName, flag ? 1 : 0);
}

} // namespace mRegistryTools
