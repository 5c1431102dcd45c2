#pragma once
// The clock behind the main window's progress display: pending window messages run at most once
// per second of a long operation. The tick source is a 32-bit millisecond counter that wraps (like
// the system's tick count), injectable so tests can move time.
#include <cstdint>
#include <functional>

class ProgressPump {
public:
    using TickSource = std::function<uint32_t()>;
    static constexpr uint32_t kIntervalMs = 1000;

    explicit ProgressPump(TickSource aTicks = SystemTicks);

    // A progress display starts: the second counts from now.
    void Start();
    // True (and the second counts afresh) when more than kIntervalMs passed since the start or the
    // last pump, measured modulo 2^32; exactly kIntervalMs is not enough.
    bool Due();
    uint32_t LastPumpTick() const { return m_lastPumpTick; }

    // Milliseconds of a monotonic clock, cut to 32 bits.
    static uint32_t SystemTicks();
    // The bar's value 0..100 for a rate 0..1, halves going to the even neighbour.
    static int32_t Percent(double aRate);

private:
    TickSource m_ticks;
    uint32_t m_lastPumpTick = 0;
};
