#pragma once
// Direct access to the settings store that stands in for the registry.
//
// A key path ("Software\Quorixa\Velmora") is a chain of INI groups; like the registry, key
// and value names match without regard to letter case. The current user's keys live in
// $XDG_CONFIG_HOME/Quorixa/registry.ini; machine-wide keys (and the classes root) are read from
// Quorixa/registry.ini in the system configuration folders and are never written.
// Failures are never raised: reads give the caller's default, writes and listings give false (the cause
// of a failed write: mSettingsFile::LastWriteError(); a dialog storing many values wraps them in one
// mSettingsFile::Batch, shared/settings_file.h).
#include "shared/value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };
inline constexpr RegRoot HKEY_CLASSES_ROOT = RegRoot::ClassesRoot;
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
inline constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;

// Stored value types, numbered as the registry numbers them.
enum RegType : int32_t { REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4, REG_MULTI_SZ = 7 };

// A value as read from or written to the store.
struct RegValue {
    RegType type = REG_NONE;
    QString text;           // REG_SZ, REG_EXPAND_SZ
    int32_t number = 0;     // REG_DWORD
    QStringList texts;      // REG_MULTI_SZ
    QByteArray bytes;       // REG_BINARY
};

namespace mRegistryTools {

QString GetRegistryValue_String(RegRoot root, const QString& keyPath, const QString& valueName,
                                const QString& defaultValue, int32_t viewFlags = 0);
int32_t GetRegistryValue_Long(RegRoot root, const QString& keyPath, const QString& valueName, int32_t defaultValue);
int32_t GetRegistryValue_LongRanged(RegRoot root, const QString& keyPath, const QString& valueName,
                                    int32_t lowest, int32_t highest, int32_t defaultValue);
bool GetRegistryValue_Boolean(RegRoot root, const QString& keyPath, const QString& valueName, bool defaultValue);

bool SetRegistryValue_String(RegRoot root, const QString& keyPath, const QString& valueName, const QString& text);
bool SetRegistryValue_Long(RegRoot root, const QString& keyPath, const QString& valueName, int32_t number);
bool SetRegistryValue_Boolean(RegRoot root, const QString& keyPath, const QString& valueName, bool flag);

bool ReadRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName, int32_t viewFlags,
                       RegValue& rValue);
bool WriteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName, const RegValue& value);
// Removes one value (false when it could not be removed; a missing value counts as removed).
bool DeleteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName);
bool EnumRegistrySubKeys(RegRoot root, const QString& keyPath, QStringList& rSubKeys);

// The files behind the roots.
QString UserStorePath();
QString MachineStorePath();

}  // namespace mRegistryTools
