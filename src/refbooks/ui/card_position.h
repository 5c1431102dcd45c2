#pragma once
// Where a reference-book card opens: its "Left" and "Top" (twips) under the card's settings key,
// stored after every showing and restored before the next. A card with no stored place, or one that
// would lie on no present screen, opens where Qt puts a new dialog (over its owner). Shared by the
// territorial parameters, person and organisation cards.
//
//   cardposition::Restore(*this, SettingsKeys::Sub("DH070100BlankForm"));   // before exec()
//   cardposition::Store(*this, SettingsKeys::Sub("DH070100BlankForm"));     // after it
#include <QString>

class QWidget;

namespace cardposition {

// Moves the card to its stored place; never raises (a failing read leaves the card where it is).
void Restore(QWidget& aCard, const QString& aKeyPath);
// Stores the card's place (a failed write is not reported: the card then opens at its old place).
void Store(const QWidget& aCard, const QString& aKeyPath);

}  // namespace cardposition
