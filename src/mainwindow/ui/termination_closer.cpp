#include "mainwindow/ui/termination_closer.h"

#include "mainwindow/ui/table_editor_frm.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

// How often a command at work is looked at again.
constexpr int kBusyRetryMs = 100;

}  // namespace

TerminationCloser::TerminationCloser(TableEditorFrm& aWindow, QObject* parent) : QObject(parent), m_window(aWindow) {}

void TerminationCloser::Request() {
    if (m_running) return;
    m_running = true;
    Step();
}

void TerminationCloser::StepLater(int aMilliseconds) {
    QTimer::singleShot(aMilliseconds, this, [this] { Step(); });
}

void TerminationCloser::Step() {
    // An open menu runs a loop of its own over the window that opened it.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        const QPointer<QWidget> open(popup);
        popup->close();
        if (open && open->isVisible()) break;
    }
    // The top window over the main one closes as its close box closes it; its loop, and the command
    // waiting on it, end once this step returns.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &m_window) {
        const QPointer<QWidget> open(modal);
        modal->close();
        if (open && open->isVisible()) {
            m_running = false;
            return;
        }
        StepLater(0);
        return;
    }
    if (m_window.IsBusy()) {
        StepLater(kBusyRetryMs);
        return;
    }
    m_window.close();
    m_running = false;
}
