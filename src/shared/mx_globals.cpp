/*
 * Builds the program's version text, "major.minor.patch", from the numbers the build configuration
 * defines.
 */
#include "shared/mx_globals.h"

#include "shared/version_config.h"

namespace mxGlobals {

QString GetVersion() {
    return QStringLiteral("%1.%2.%3").arg(VELMORA_VERSION_MAJOR).arg(VELMORA_VERSION_MINOR).arg(VELMORA_VERSION_PATCH);
}

}  // namespace mxGlobals
