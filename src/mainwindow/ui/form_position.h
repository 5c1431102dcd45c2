#pragma once
// The stored position of a dialog or form ("Left", "Top", "WindowState" under its settings key),
// between the form and the rules of window_placement.h.
#include <QString>

class QWidget;

namespace formposition {

// Moves the form to its stored place, centred on the main screen by default (also when the stored
// place lies outside every screen), and maximises it when it was stored so. Call once its size is set.
void Restore(QWidget& aForm, const QString& aKeyPath);
// Stores the position of a visible form: nothing while hidden or minimised, only the state when
// maximised.
void Store(QWidget& aForm, const QString& aKeyPath);

}  // namespace formposition
