#pragma once
// The focus entering or leaving a control made of several widgets as a whole: a move between the
// control's own widgets crosses nothing. The control hears of it through QApplication::focusChanged
// until its destructor calls Unwatch, before its children go: the child holding the focus loses it
// as it goes, and that news must not reach a control (or its host) that is half destroyed.
//
//   focuscrossing::Watch(*this, [this](focuscrossing::Crossing c) {
//       if (c == focuscrossing::Crossing::Left) emit LostFocus();
//   });
#include <functional>

class QWidget;

namespace focuscrossing {

enum class Crossing { Entered, Left };

// Calls aOnCrossing whenever the focus enters or leaves aControl (itself or any child of it).
void Watch(QWidget& aControl, std::function<void(Crossing)> aOnCrossing);
// No more calls for aControl.
void Unwatch(QWidget& aControl);

}  // namespace focuscrossing
