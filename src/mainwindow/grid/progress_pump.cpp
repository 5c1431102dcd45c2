/*
 * Times the progress display's message pumps and turns rates into bar percentages.
 */
#include "mainwindow/grid/progress_pump.h"

#include <QElapsedTimer>

#include <cmath>

ProgressPump::ProgressPump(TickSource aTicks) : m_ticks(std::move(aTicks)) {}

void ProgressPump::Start() { m_lastPumpTick = m_ticks(); }

bool ProgressPump::Due() {
    const uint32_t now = m_ticks();
    // Unsigned subtraction survives the wrap: last 4294967000, now 704 gives 1000, not yet due.
    if (uint32_t(now - m_lastPumpTick) <= kIntervalMs) return false;
    m_lastPumpTick = now;
    return true;
}

uint32_t ProgressPump::SystemTicks() {
    // The clock starts on the first call, so ticks count from then.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return uint32_t(uint64_t(clock.elapsed()));
}

int32_t ProgressPump::Percent(double aRate) {
    // The default rounding mode sends halves to the even neighbour.
    const double v = std::nearbyint(aRate * 100.0);
    // Non-finite results give 0; others clamp to the int32 range, not 0..100.
    if (!std::isfinite(v)) return 0;
    return int32_t(std::fmax(-2147483648.0, std::fmin(2147483647.0, v)));
}
