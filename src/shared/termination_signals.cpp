/*
 * Turns SIGTERM and SIGHUP into the Qt signal requested. The process handler writes each signal
 * number as one byte into a non-blocking socket pair, and a QSocketNotifier on the other end calls
 * Read on the event loop, which emits once per byte.
 */
#include "shared/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pair[2] = {-1, -1}; // [0] written by the handler, [1] read by the notifier
constexpr int kSignals[] = {SIGTERM, SIGHUP};

void OnSignal(int aSignal) {
    // write may change errno, and the handler can interrupt code that is about to read it.
    const int saved = errno;
    const char number = char(aSignal);
    (void)::write(g_pair[0], &number, 1);
    errno = saved;
}

void Handle(int aSignal, void (*aHandler)(int)) {
    struct sigaction action {};
    action.sa_handler = aHandler;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(aSignal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // Without the pair the handlers are never installed and the destructor does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) != 0) return;
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Read(); });
    for (int s : kSignals)
        Handle(s, OnSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier) return;
    // Default handling comes back before the pair closes, so the handler never writes to a closed
    // descriptor.
    for (int s : kSignals)
        Handle(s, SIG_DFL);
    delete m_notifier;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

void TerminationSignals::Read() {
    char numbers[16];
    for (;;) {
        const ssize_t n = ::read(g_pair[1], numbers, sizeof numbers);
        // The end is non-blocking, so an emptied pair ends the loop with -1 instead of waiting.
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i)
            emit requested(int(numbers[i]));
    }
}
