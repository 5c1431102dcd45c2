#pragma once
// Waiting in a test for what it needs (a state, a window, another process), with a deadline: the test
// goes on the moment the thing is there, and fails with a message when it never comes, instead of
// sleeping a fixed time and hoping.
#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <memory>

namespace testsupport {

// How long a test waits before it gives up: far longer than anything takes on a loaded machine, far
// shorter than Qt Test's own watchdog.
inline constexpr std::chrono::milliseconds kLongestWait{60000};

// A deadline on the wall clock. A run that speeds the monotonic clock up (to shake out tests that
// assume an order of events) must not cut the wait short; the event loop's timers read that clock.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds aWait = kLongestWait)
        : m_wait(aWait), m_end(std::chrono::system_clock::now() + aWait) {}
    bool Passed() const { return std::chrono::system_clock::now() >= m_end; }
    // The wait in whole seconds, for messages.
    long long Seconds() const { return std::chrono::duration_cast<std::chrono::seconds>(m_wait).count(); }

private:
    std::chrono::milliseconds m_wait;
    std::chrono::system_clock::time_point m_end;
};

// Handles events until aDone() holds: true then, false when the deadline passed first.
template <class Done>
[[nodiscard]] bool WaitFor(Done aDone, const Deadline& aDeadline = Deadline()) {
    while (!aDone()) {
        if (aDeadline.Passed()) return aDone();
        QTest::qWait(5);
    }
    return true;
}

// Handles events until the calls and events queued before this one have run (what a key or a click
// left to run after it returns); false when the deadline passed first.
[[nodiscard]] inline bool WaitForQueued(const Deadline& aDeadline = Deadline()) {
    const auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return WaitFor([&reached] { return *reached; }, aDeadline);
}

}  // namespace testsupport
