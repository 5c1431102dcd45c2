#pragma once
// The hourglass for the length of a scope, the previous pointer back afterwards (also after an error).
#include "shared/ui_service.h"

class BusyPointer {
public:
    BusyPointer() : m_was(UiService::instance().busyCursor()) { UiService::instance().setBusyCursor(true); }
    ~BusyPointer() { UiService::instance().setBusyCursor(m_was); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool m_was;
};
