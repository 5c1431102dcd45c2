#pragma once
// Settings the program shares with the product family, and the values dialogs remember
// from one use to the next. Stateless procedures over the settings store (registry_tools.h):
// reads give the caller's default, writes fail without a word.
#include "shared/registry_tools.h"

#include <QString>
#include <cstdint>

namespace mZvRegistryParams {

// The family's key, under the current user or (machineWide) the machine-wide store.
inline constexpr const char* kProductKey = "SOFTWARE\\Quorixa\\Corvane2";
// Below the product key; one sub-key per dialog, always per user.
inline constexpr const char* kDialogValuesKey = "DialogValues";

// Joins two key paths with exactly one "\" between them (one trailing and one leading "\" dropped).
QString ConcatenateRegistryKeys(const QString& first, const QString& second);

QString GetProductSetting_String(bool machineWide, const QString& subKey, const QString& valueName,
                                 const QString& defaultValue);
void SetProductSetting_String(bool machineWide, const QString& subKey, const QString& valueName,
                              const QString& text);
int32_t GetProductSetting_Long(bool machineWide, const QString& subKey, const QString& valueName,
                               int32_t defaultValue);
void SetProductSetting_Long(bool machineWide, const QString& subKey, const QString& valueName,
                            int32_t number);
bool GetProductSetting_Boolean(bool machineWide, const QString& subKey, const QString& valueName,
                               bool defaultValue);
void SetProductSetting_Boolean(bool machineWide, const QString& subKey, const QString& valueName, bool flag);

// Remembered dialog values: per user, under the product key, "DialogValues", then the dialog's name.
QString GetDialogValueSetting_String(const QString& dialogName, const QString& valueName,
                                     const QString& defaultValue);
void SetDialogValueSetting_String(const QString& dialogName, const QString& valueName, const QString& text);
void SetDialogValueSetting_Long(const QString& dialogName, const QString& valueName, int32_t number);
// Integers are only read with their range: a stored value outside lowest..highest gives the default.
int32_t GetDialogValueSetting_LongRanged(const QString& dialogName, const QString& valueName, int32_t lowest,
                                         int32_t highest, int32_t defaultValue);
bool GetDialogValueSetting_Boolean(const QString& dialogName, const QString& valueName, bool defaultValue);
void SetDialogValueSetting_Boolean(const QString& dialogName, const QString& valueName, bool flag);

// The machine-wide "DevelopmentMode" flag (shows the main window's "debug" tool).
bool IsDevelopmentModeByRegistry();
// Whether the program runs inside its development environment; there is none to detect here.
bool IsRunningInIde();

} // namespace mZvRegistryParams
