#pragma once
// Drives a modal dialog that the code under test opens itself: aWhileOpen runs once a dialog of type
// Form is the active modal widget, then the dialog is closed if it is still open (the close box:
// a cancel). Returns at once; the dialog is driven from the event loop of its exec(). A test that
// probes for a dialog that should not open calls CancelPending() before it ends (or from cleanup()),
// so the probe neither outlives the variables it writes nor closes the next test's dialog.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace modaldriver {

inline int& Generation() {
    static int generation = 0;
    return generation;
}

// Drops every probe still waiting for its dialog.
inline void CancelPending() { ++Generation(); }

template <class Form>
void WhenOpen(std::function<void(Form&)> aWhileOpen, int aTriesLeft = 200, int aGeneration = Generation()) {
    QTimer::singleShot(5, [aWhileOpen = std::move(aWhileOpen), aTriesLeft, aGeneration]() mutable {
        if (aGeneration != Generation()) return;
        Form* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        // Keys and focus changes need the dialog active, which the window system grants a moment later.
        if (!form || (!form->isActiveWindow() && aTriesLeft > 0)) {
            if (aTriesLeft > 0) WhenOpen<Form>(std::move(aWhileOpen), aTriesLeft - 1, aGeneration);
            return;
        }
        aWhileOpen(*form);
        if (form->isVisible()) form->close();
    });
}

}  // namespace modaldriver
