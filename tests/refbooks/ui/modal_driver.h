#pragma once
// Drives a modal dialog that the code under test opens itself: aWhileOpen runs once a dialog of type
// Form is the active modal widget, then the dialog is closed if it is still open (the close box:
// a cancel). Returns at once; the dialog is driven from the event loop of its exec().
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace modaldriver {

template <class Form>
void WhenOpen(std::function<void(Form&)> aWhileOpen, int aTriesLeft = 200) {
    QTimer::singleShot(5, [aWhileOpen = std::move(aWhileOpen), aTriesLeft]() mutable {
        Form* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!form) {
            if (aTriesLeft > 0) WhenOpen<Form>(std::move(aWhileOpen), aTriesLeft - 1);
            return;
        }
        aWhileOpen(*form);
        if (form->isVisible()) form->close();
    });
}

}  // namespace modaldriver
