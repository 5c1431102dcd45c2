#include "shared/registry_tools.h"

#include "shared/conversions.h"
#include "shared/file_look.h"
#include "shared/settings_file.h"
#include "shared/utf8_text.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace mRegistryTools {

namespace {

const QString kStoreFile = QStringLiteral("Quorixa/registry.ini");
// The registry's unnamed default value.
const QString kDefaultValueName = QStringLiteral("(Default)");

// A store opened for reading; the current user's reads see the writes of an open batch.
class Store {
public:
    explicit Store(RegRoot root) {
        if (root == RegRoot::CurrentUser) m_settings = mSettingsFile::PendingCopy();
        if (m_settings) return;
        const QString path = root == RegRoot::CurrentUser ? UserStorePath() : MachineStorePath();
        m_owned = mSettingsFile::OpenForReading(path);
        m_settings = m_owned.get();
        if (root == RegRoot::ClassesRoot) m_settings->beginGroup(QStringLiteral("HKEY_CLASSES_ROOT"));
    }
    ~Store() {
        if (!m_owned)
            while (!m_settings->group().isEmpty())
                m_settings->endGroup();
    }
    QSettings& operator*() const { return *m_settings; }
    QSettings* operator->() const { return m_settings; }

private:
    std::unique_ptr<QSettings> m_owned;
    QSettings* m_settings = nullptr;
};

Store OpenStore(RegRoot root) {
    return Store(root);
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

// The settings library parts names at "/" and "\": a value (or a key) named with either would be
// written under other names and never read back under its own.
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
            rValue.texts << utf8::ToQString(text.constData(), text.size());
        break;
    case QMetaType::QStringList: {
        rValue.type = REG_SZ;
        int unread = 0;
        if (!mSettingsFile::RawIniText(s->fileName(), s->group() + QLatin1Char('/') + name, rValue.text, &unread)) {
            // The text as typed is not known: none rather than another one.
            if (unread != 0) {
                rValue = RegValue();
                return false;
            }
            rValue.text = v.toStringList().join(QLatin1Char(','));
        }
        break;
    }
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
    if (NameHoldsSeparator(keyPath, valueName))
        return mSettingsFile::RefuseWrite(
            QStringLiteral("Параметр настроек \"%1\" раздела \"%2\" не записан: в именах параметров и разделов не "
                           "может быть знака \"/\", а в имени параметра и знака \"\\\".")
                .arg(valueName, keyPath));
    QVariant v;
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // Half a surrogate pair as the rest of the program stores it: the settings library would
        // drop one at the end of a text.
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
    return mSettingsFile::Edit([&](QSettings& s) {
        EnterKey(s, keyPath, true);
        const QString existing = ExistingValueName(s, valueName);
        s.setValue(existing.isEmpty() ? StoredName(valueName) : existing, v);
        return true;
    });
}

bool DeleteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName) {
    if (root != RegRoot::CurrentUser) return false;
    {
        auto s = OpenStore(root);
        if (!EnterKey(*s, keyPath, false) || ExistingValueName(*s, valueName).isEmpty()) return true;
    }
    return mSettingsFile::Edit([&](QSettings& s) {
        if (!EnterKey(s, keyPath, false)) return true;
        const QString existing = ExistingValueName(s, valueName);
        if (!existing.isEmpty()) s.remove(existing);
        return true;
    });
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
