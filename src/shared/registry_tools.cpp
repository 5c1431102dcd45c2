#include "shared/registry_tools.h"

#include "shared/conversions.h"
#include "shared/file_look.h"
#include "shared/settings_file.h"
#include "shared/utf8_text.h"

#include <QStandardPaths>
#include <QStringTokenizer>

#include <memory>

namespace mRegistryTools {

namespace {

using iniText::IniDocument;

const QString kStoreFile = QStringLiteral("Quorixa/registry.ini");
// The registry's unnamed default value.
const QString kDefaultValueName = QStringLiteral("(Default)");

// A store opened for reading; the current user's reads see the writes of an open batch.
class Store {
public:
    explicit Store(RegRoot root) {
        if (root == RegRoot::CurrentUser) m_document = mSettingsFile::PendingDocument();
        if (m_document) return;
        m_read = mSettingsFile::Read(root == RegRoot::CurrentUser ? UserStorePath() : MachineStorePath());
        m_document = m_read.get();
        if (root == RegRoot::ClassesRoot) m_base = QStringLiteral("HKEY_CLASSES_ROOT");
    }
    // Null when the file could not be read.
    const IniDocument* Document() const { return m_document; }
    const QString& Base() const { return m_base; }

private:
    std::shared_ptr<const IniDocument> m_read;
    const IniDocument* m_document = nullptr;
    QString m_base;
};

QString ChildPath(const QString& aGroup, const QString& aName) {
    return aGroup.isEmpty() ? aName : aGroup + QLatin1Char('/') + aName;
}

// The group of keyPath below aBase, each part matched to an existing one without regard to case.
// With create=false a missing part gives false; with create=true it is taken as spelled.
bool EnterKey(const IniDocument& d, const QString& aBase, const QString& keyPath, bool create, QString& rGroup) {
    rGroup = aBase;
    for (const QStringView part : QStringTokenizer(keyPath, u'\\', Qt::SkipEmptyParts)) {
        QString name = d.MatchGroup(rGroup, part.toString());
        if (name.isEmpty() && !create) return false;
        if (name.isEmpty()) name = part.toString();
        rGroup = ChildPath(rGroup, name);
    }
    return true;
}

QString StoredName(const QString& valueName) {
    return valueName.isEmpty() ? kDefaultValueName : valueName;
}

// The value's key as a read that was not taken notes it: its parts, letter case folded.
QString FoldedKey(const QString& keyPath, const QString& valueName) {
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts << StoredName(valueName);
    return parts.join(QLatin1Char('/')).toCaseFolded();
}

// The settings' file format parts names at "/" (and keys at "\"): a value (or a key) named with
// either would be written under other names and never read back under its own.
bool NameHoldsSeparator(const QString& keyPath, const QString& valueName) {
    return valueName.contains(QLatin1Char('/')) || valueName.contains(QLatin1Char('\\')) ||
           keyPath.contains(QLatin1Char('/'));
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
        // One the system will not say is there may be: it is the one read (its refused read gives
        // the defaults), never passed over for one further down.
        if (!fileLook::Through(candidate).IsAbsent()) return candidate;
    }
    return first.isEmpty() ? QStringLiteral("/etc/xdg/") + kStoreFile : first;
}

bool ReadRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName, int32_t viewFlags,
                       RegValue& rValue) {
    rValue = RegValue();
    const Store s(root);
    const IniDocument* d = s.Document();
    const bool user = root == RegRoot::CurrentUser;
    if (!d) {
        // The reader gets its default: never to be stored over what the file holds.
        if (user) mSettingsFile::NoteUnread(FoldedKey(keyPath, valueName));
        return false;
    }
    if (user && mSettingsFile::HasUnreadKeys()) mSettingsFile::NoteRead(FoldedKey(keyPath, valueName));
    QString group;
    if (!EnterKey(*d, s.Base(), keyPath, false, group)) return false;
    const QString name = d->MatchKey(group, StoredName(valueName));
    if (name.isEmpty()) return false;
    const iniText::IniValue& v = *d->Find(ChildPath(group, name));
    switch (v.value.typeId()) {
    case QMetaType::QByteArrayList:
        // Lists are written in a form of their own, so that lists of no or one text stay lists.
        rValue.type = REG_MULTI_SZ;
        for (const QByteArray& text : v.value.value<QByteArrayList>())
            rValue.texts << utf8::ToQString(text.constData(), text.size());
        break;
    case QMetaType::QByteArray:
        rValue.type = REG_BINARY;
        rValue.bytes = v.value.toByteArray();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        rValue.type = REG_DWORD;
        rValue.number = int32_t(v.value.toLongLong());
        break;
    default:
        // INI text does not keep the kind: whole numbers written as numbers come back as text. A
        // list typed by hand ("--geometry=1,2 %f") is the text it was typed as.
        rValue.type = REG_SZ;
        rValue.text = v.IsList() ? v.listText : v.value.toString();
        break;
    }
    return true;
}

bool WriteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName,
                        const RegValue& value) {
    if (root != RegRoot::CurrentUser) return false;
    if (NameHoldsSeparator(keyPath, valueName))
        return mSettingsFile::RefuseWrite(
            QStringLiteral("Параметр настроек \"%1\" раздела \"%2\" не записан: в именах параметров и разделов не "
                           "может быть знака \"/\", а в имени параметра и знака \"\\\".")
                .arg(valueName, keyPath));
    if (mSettingsFile::HasUnreadKeys() && !mSettingsFile::MayWrite(FoldedKey(keyPath, valueName))) return false;
    QVariant v;
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // Half a surrogate pair as the rest of the program stores it.
        v = utf8::AsStored(value.text);
        break;
    case REG_DWORD:
        v = value.number;
        break;
    case REG_MULTI_SZ: {
        QByteArrayList texts;
        for (const QString& text : value.texts)
            texts << utf8::FromQString(text);
        v = QVariant::fromValue(texts);
        break;
    }
    case REG_BINARY:
        v = value.bytes;
        break;
    default:
        return false;
    }
    return mSettingsFile::Edit([&](IniDocument& d) {
        QString group;
        EnterKey(d, QString(), keyPath, true, group);
        const QString existing = d.MatchKey(group, StoredName(valueName));
        return d.Set(ChildPath(group, existing.isEmpty() ? StoredName(valueName) : existing), v);
    });
}

bool DeleteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName) {
    if (root != RegRoot::CurrentUser) return false;
    // A value the file does not hold needs no write; a file that could not be read is read by the
    // write again, which tells why.
    const auto existing = [&](const IniDocument& d) {
        QString group;
        if (!EnterKey(d, QString(), keyPath, false, group)) return QString();
        const QString name = d.MatchKey(group, StoredName(valueName));
        return name.isEmpty() ? QString() : ChildPath(group, name);
    };
    {
        const Store s(root);
        if (s.Document() && existing(*s.Document()).isEmpty()) return true;
    }
    return mSettingsFile::Edit([&](IniDocument& d) {
        const QString key = existing(d);
        if (!key.isEmpty()) d.Remove(key);
        return true;
    });
}

bool EnumRegistrySubKeys(RegRoot root, const QString& keyPath, QStringList& rSubKeys) {
    rSubKeys.clear();
    const Store s(root);
    QString group;
    if (!s.Document() || !EnterKey(*s.Document(), s.Base(), keyPath, false, group)) return false;
    rSubKeys = s.Document()->ChildGroups(group);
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
    case REG_BINARY:
        // Bytes typed by hand ("@ByteArray(x)") read as their text.
        rValue = Value(utf8::ToQString(v.bytes.constData(), v.bytes.size()));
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
