#pragma once
#include "shared/ui_service.h"

// Message boxes and the mouse pointer on the real screen.
class QtUiService : public UiService {
public:
    MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override;
    void setBusyCursor(bool busy) override;
};
