/*
 * Maps the product's settings and the values dialogs remember onto the settings store of
 * mRegistryTools. Each product getter or setter picks the root from machineWide, puts subKey under
 * kProductKey, and passes the rest of the call on unchanged. Every dialog procedure is a product
 * setting call with machineWide false and the sub-key kDialogValuesKey, then the dialog's name, so
 * remembered values are always per user.
 */
#include "shared/registry_params.h"

namespace mZvRegistryParams {

namespace {
// The one separator between the parts of a key path.
const QLatin1Char kSep('\\');

// True gives the machine-wide root; false gives the current user's.
RegRoot RootOf(bool machineWide) {
    return machineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

QString ProductKey(const QString& subKey) {
    return ConcatenateRegistryKeys(QString::fromLatin1(kProductKey), subKey);
}

QString DialogSubKey(const QString& dialogName) {
    return ConcatenateRegistryKeys(QString::fromLatin1(kDialogValuesKey), dialogName);
}
} // namespace

// An empty first returns second untouched. Otherwise at most one "\" is dropped from each side of
// the join: "A\" and "\B" give "A\B", but "A\\" and "B" give "A\\B". An empty second leaves a
// trailing "\": "A" and "" give "A\".
QString ConcatenateRegistryKeys(const QString& first, const QString& second) {
    if (first.isEmpty()) return second;
    QString head = first;
    if (head.endsWith(kSep)) head.chop(1);
    QString tail = second;
    if (tail.startsWith(kSep)) tail.remove(0, 1);
    return head + kSep + tail;
}

QString GetProductSetting_String(bool machineWide, const QString& subKey, const QString& valueName,
                                 const QString& defaultValue) {
    return mRegistryTools::GetRegistryValue_String(RootOf(machineWide), ProductKey(subKey), valueName,
                                                   defaultValue, 0);
}

void SetProductSetting_String(bool machineWide, const QString& subKey, const QString& valueName,
                              const QString& text) {
    mRegistryTools::SetRegistryValue_String(RootOf(machineWide), ProductKey(subKey), valueName, text);
}

int32_t GetProductSetting_Long(bool machineWide, const QString& subKey, const QString& valueName,
                               int32_t defaultValue) {
    return mRegistryTools::GetRegistryValue_Long(RootOf(machineWide), ProductKey(subKey), valueName,
                                                 defaultValue);
}

void SetProductSetting_Long(bool machineWide, const QString& subKey, const QString& valueName,
                            int32_t number) {
    mRegistryTools::SetRegistryValue_Long(RootOf(machineWide), ProductKey(subKey), valueName, number);
}

bool GetProductSetting_Boolean(bool machineWide, const QString& subKey, const QString& valueName,
                               bool defaultValue) {
    return mRegistryTools::GetRegistryValue_Boolean(RootOf(machineWide), ProductKey(subKey), valueName,
                                                    defaultValue);
}

void SetProductSetting_Boolean(bool machineWide, const QString& subKey, const QString& valueName, bool flag) {
    mRegistryTools::SetRegistryValue_Boolean(RootOf(machineWide), ProductKey(subKey), valueName, flag);
}

QString GetDialogValueSetting_String(const QString& dialogName, const QString& valueName,
                                     const QString& defaultValue) {
    return GetProductSetting_String(false, DialogSubKey(dialogName), valueName, defaultValue);
}

void SetDialogValueSetting_String(const QString& dialogName, const QString& valueName, const QString& text) {
    SetProductSetting_String(false, DialogSubKey(dialogName), valueName, text);
}

void SetDialogValueSetting_Long(const QString& dialogName, const QString& valueName, int32_t number) {
    SetProductSetting_Long(false, DialogSubKey(dialogName), valueName, number);
}

int32_t GetDialogValueSetting_LongRanged(const QString& dialogName, const QString& valueName, int32_t lowest,
                                         int32_t highest, int32_t defaultValue) {
    // The range is checked only after the read, against what it returned. With the range 1..10, a
    // stored 15 gives defaultValue, and so does a missing value. The default is returned even when
    // it lies outside the range itself.
    const int32_t n = GetProductSetting_Long(false, DialogSubKey(dialogName), valueName, defaultValue);
    return (n < lowest || n > highest) ? defaultValue : n;
}

bool GetDialogValueSetting_Boolean(const QString& dialogName, const QString& valueName, bool defaultValue) {
    return GetProductSetting_Boolean(false, DialogSubKey(dialogName), valueName, defaultValue);
}

void SetDialogValueSetting_Boolean(const QString& dialogName, const QString& valueName, bool flag) {
    SetProductSetting_Boolean(false, DialogSubKey(dialogName), valueName, flag);
}

bool IsDevelopmentModeByRegistry() {
    // Read from the machine-wide root at a fixed key of its own, not under kProductKey. A missing
    // or unreadable value gives false.
    return mRegistryTools::GetRegistryValue_Boolean(HKEY_LOCAL_MACHINE,
                                                    QStringLiteral("SOFTWARE\\Quorixa Development\\Corvane2"),
                                                    QStringLiteral("DevelopmentMode"), false);
}

bool IsRunningInIde() {
    // The program always runs as its own executable; callers look for their files beside it.
    return false;
}

} // namespace mZvRegistryParams
