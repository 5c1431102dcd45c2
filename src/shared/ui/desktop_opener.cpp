#include "shared/ui/desktop_opener.h"

#include <QDesktopServices>

// Returns whether the desktop could open url.
bool QtDesktopOpener::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }
