#pragma once
// The territorial parameters card: one record of DH070100 (lines 070 to 100 of a deal subject) on a
// modal card of six code boxes (ОКСМ, region and delivery-terms codes, each with its classifier
// picker, shown as "code – name", red when the classifier lacks the code) and four text boxes.
// It works on the ten texts the caller hands over and writes nothing to the database.
//
//   QStringList values(10);
//   if (DH070100BlankForm::Execute(values, "Добавление территориальных параметров 070-100")) store(values);
//
// Keys: Page Down moves to OK; Enter presses a focused button and nothing else; Esc does nothing. The
// card stores its "Left" and "Top" after every showing.
#include "refbooks/ui/refbook_card.h"

class DH070100BlankForm : public RefBookCard {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("DH070100BlankForm");
    static constexpr int kValues = 10;

    // Shows a new card for rArray (texts in DH070100 field order, missing ones empty) with aTitle as its
    // caption when given. True after OK, rArray then holding the ten values read back (code boxes as
    // their trimmed text cut to the field's width); false otherwise, rArray unchanged.
    static bool Execute(QStringList& rArray, const QString& aTitle = QString(), QWidget* aParent = nullptr);

    explicit DH070100BlankForm(QWidget* aParent = nullptr);
};
