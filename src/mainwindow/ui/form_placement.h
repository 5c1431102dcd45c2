#pragma once
// A resizable form's stored placement under its own settings key (Software\Quorixa\Velmora\<Form>):
// restored when it loads, stored when it closes, by the rules of windowplacement (a placement on no
// present screen opens at the default place; minimised or hidden stores nothing).
#include <QString>

class QWidget;

namespace formplacement {

// Moves and sizes the form as stored (or at the default place) and maximises it when stored so.
void Restore(QWidget& aForm, const QString& aKeyPath);
// Stores the placement of a visible form.
void Store(const QWidget& aForm, const QString& aKeyPath);

}  // namespace formplacement
