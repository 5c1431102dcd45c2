#pragma once
// The stored place of a dialog or form under its own settings key, between the form and the rules of
// window_placement.h: a fixed-size dialog or card keeps its position ("Left", "Top", "WindowState"),
// a resizable form its whole placement ("Left", "Top", "Width", "Height", "WindowState").
#include <QPoint>
#include <QString>

#include <optional>

class QWidget;

namespace formposition {

// Moves the form to its stored place, centred on the main screen by default (also when the stored
// place lies outside every screen), and maximises it when it was stored so. Call once its size is set;
// the form, frame included, lies inside the available area of its screen (screenarea::PlaceFrameInside).
void Restore(QWidget& aForm, const QString& aKeyPath);
// Where Restore puts the top-left corner of the form's frame before keeping it inside the screen, for a
// form that takes its final size only when it shows; nothing where the form goes to the middle.
std::optional<QPoint> StoredPlace(const QWidget& aForm, const QString& aKeyPath);
// Stores the position of a visible form: nothing while hidden or minimised, only the state when
// maximised.
void Store(QWidget& aForm, const QString& aKeyPath);

// A resizable form: moves and sizes it as stored (15 % of the screen in, 70 % of it large by default,
// also when the stored placement lies on no present screen), inside the available area of its screen
// and no larger, and maximises it when stored so.
void RestorePlacement(QWidget& aForm, const QString& aKeyPath);
// Stores a visible form's placement: nothing while hidden or minimised, only the state when maximised
// (its last normal placement stays).
void StorePlacement(const QWidget& aForm, const QString& aKeyPath);

}  // namespace formposition
