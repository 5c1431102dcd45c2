#pragma once
// The person card: one participating natural person (lines 3_020 to 3_260 of the notification: activity,
// INN, full name, birth, citizenship, identity document, Russian address, address abroad) on a modal
// card of 25 controls: pick-only lists for the activity, citizenship, document kind and kind of
// address, code boxes for the two countries (ОКСМ) and the region, text boxes limited to their fields.
// Element i of the array belongs to line 3_(020 + 10 i); the card reads and writes no database.
//
//   QStringList person(25);
//   if (DHPartsBlankNpForm::Execute(person, "Добавление сведений о физическом лице")) store(person);
//
// A list selects the entry whose code (first word) equals the element's first word, else its empty
// entry, and gives back its code. Nothing fills or clears another field.
#include "refbooks/ui/refbook_card.h"

class DHPartsBlankNpForm : public RefBookCard {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("DHPartsBlankNpForm");
    static constexpr int kValues = 25;

    // Shows a new card for rArray (25 texts, missing ones empty) with aTitle as its caption when given
    // (else "Сведения о физическом лице"). True after OK, rArray then holding the 25 values read back;
    // false otherwise, rArray unchanged.
    static bool Execute(QStringList& rArray, const QString& aTitle = QString(), QWidget* aParent = nullptr);

    explicit DHPartsBlankNpForm(QWidget* aParent = nullptr);
};
