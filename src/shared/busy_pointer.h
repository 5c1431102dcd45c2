#pragma once
// The pointer for the length of a scope, the previous one back afterwards (also after an error): the
// hourglass while the program works, or the arrow while a form or a box waits for the user.
//
//   const BusyPointer busy;                            // the hourglass
//   const BusyPointer arrow(BusyPointer::kArrow);      // the arrow
//   const BusyPointer kept = BusyPointer::AsItIs();    // unchanged now; as it was again at the end
#include "shared/ui_service.h"

class BusyPointer {
public:
    enum Shape { kHourglass, kArrow };

    explicit BusyPointer(Shape aShape = kHourglass) : m_was(UiService::instance().busyCursor()) {
        UiService::instance().setBusyCursor(aShape == kHourglass);
    }
    // Leaves the pointer as it is; the scope may change it, its end puts it back.
    static BusyPointer AsItIs() { return BusyPointer(Kept{}); }
    ~BusyPointer() { UiService::instance().setBusyCursor(m_was); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    struct Kept {};
    explicit BusyPointer(Kept) : m_was(UiService::instance().busyCursor()) {}

    bool m_was;
};
