#pragma once
// The organisation card: one participating organisation (lines 2_020 to 2_090: Russian or foreign,
// country by ОКСМ, name, INN, KPP, and for a foreign one its registration number, taxpayer code and
// address abroad) as 8 texts in the field order of DHPartsLp. Leaving the resident list on
// "1 - российская организация" while the country is empty puts "643" there (shown bare until the
// country box itself is left). The card reads and writes no database.
//
//   QStringList org(8);
//   if (DHPartsBlankLpForm::Execute(org, "Добавление сведений об организации")) store(org);
#include "refbooks/ui/refbook_card.h"

class CodeListBox;
class QxLabelBoxAndButton;

class DHPartsBlankLpForm : public RefBookCard {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("DHPartsBlankLpForm");
    static constexpr int kValues = 8;

    // Shows a new card for rArray (8 texts, missing ones empty) with aTitle as its caption when given
    // (else "Сведения об организации"). True after OK, rArray then holding the 8 values read back;
    // false otherwise, rArray unchanged.
    static bool Execute(QStringList& rArray, const QString& aTitle = QString(), QWidget* aParent = nullptr);

    explicit DHPartsBlankLpForm(QWidget* aParent = nullptr);

private:
    void ArrangeControls();
    void theComboBox2_020_LostFocus();

    CodeListBox* m_resident = nullptr;
    QxLabelBoxAndButton* m_country = nullptr;
};
