/*
 * Reads a stored whole-number option; any exception the settings read throws gives aDefault
 * instead.
 */
#include "processing/program_options.h"

#include "shared/common_helper.h"
#include "shared/settings_keys.h"

namespace programOptions {

int32_t Read(const QString& aName, int32_t aDefault) {
    try {
        return CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(), aName, Value(aDefault));
    } catch (...) {
        return aDefault;
    }
}

}  // namespace programOptions
