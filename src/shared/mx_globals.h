#pragma once
#include <QString>

namespace mxGlobals {

// major.minor.revision of the program, as the build sets it.
QString GetVersion();

}  // namespace mxGlobals
