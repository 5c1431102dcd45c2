#pragma once
// The main window's progress pump (mainwindow/grid/progress_pump.h) as a test sets it: the window's
// pending events run at every progress change of a command (each reading of the pump's clock more
// than its interval past the last), or never (a clock that stands), whatever the machine's clock
// does meanwhile.
#include "mainwindow/grid/progress_pump.h"
#include "mainwindow/ui/table_editor_frm.h"

#include <cstdint>
#include <memory>

namespace testsupport {

enum class Pumping { Never, AtEveryChange };

inline void SetPumping(TableEditorFrm& rWindow, Pumping aPumping) {
    const uint32_t step = aPumping == Pumping::AtEveryChange ? ProgressPump::kIntervalMs + 1 : 0;
    rWindow.fPump = std::make_shared<ProgressPump>([now = uint32_t(0), step]() mutable { return now += step; });
}

}  // namespace testsupport
