#pragma once
#include "shared/processes.h"

// Opens documents, folders and web pages with the desktop's programs.
class QtDesktopOpener : public DesktopOpener {
public:
    bool openUrl(const QUrl& url) override;
};
