#include "shared/ui/focus_crossing.h"

#include <QApplication>
#include <QWidget>

namespace focuscrossing {

namespace {

// A null widget (focus gone from the application) counts as outside.
bool Inside(const QWidget& aControl, const QWidget* aWidget) {
    return aWidget && (aWidget == &aControl || aControl.isAncestorOf(aWidget));
}

}  // namespace

void Watch(QWidget& aControl, std::function<void(Crossing)> aOnCrossing) {
    // With aControl as the context object, the connection also ends when the control is destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, &aControl,
                     [&aControl, onCrossing = std::move(aOnCrossing)](QWidget* aOld, QWidget* aNow) {
                         const bool wasInside = Inside(aControl, aOld);
                         const bool isInside = Inside(aControl, aNow);
                         // A move between two children leaves both flags equal, so nothing is
                         // called.
                         if (wasInside != isInside) onCrossing(isInside ? Crossing::Entered : Crossing::Left);
                     });
}

// Removes every focusChanged connection whose context is aControl.
void Unwatch(QWidget& aControl) { QObject::disconnect(qApp, &QApplication::focusChanged, &aControl, nullptr); }

}  // namespace focuscrossing
