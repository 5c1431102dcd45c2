#pragma once
// The deal subject card: one record of DHObjs on a modal card: the subject's name (up to 512
// characters, line breaks kept), its type ("1 - товар", "2 - работа, услуга", "3 - иной объект
// гражданских прав" or none) and its ТН ВЭД, ОКПД2, ОКВЭД2 and ОКЕИ codes in code boxes with their
// classifier pickers. The type decides which codes apply: goods take ТН ВЭД and ОКПД2, works and other
// objects ОКВЭД2; a code box that does not apply is disabled and struck through, and emptied when the
// user leaves the type list. It works on the six texts the caller hands over and writes nothing to
// the database.
//
//   QStringList values(6);
//   if (DHObjsBlankForm::Execute(values, "Добавление предмета сделки")) store(values);
#include "refbooks/ui/refbook_card.h"

class QComboBox;

class DHObjsBlankForm : public RefBookCard {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("DHObjsBlankForm");
    static constexpr int kValues = 6;
    static constexpr int kNameLength = 512;

    // Shows a new card for rArray (Name, ObjType, TNVED, OKP, OKVED, OKEI; missing ones empty) with
    // aTitle as its caption when given. True after OK, rArray then holding the six values read back
    // (the type as its code, the codes cut to their fields: ТН ВЭД 10, ОКПД2 6 and ОКЕИ 3 characters of
    // the trimmed text, ОКВЭД2 its first word); false otherwise, rArray unchanged.
    static bool Execute(QStringList& rArray, const QString& aTitle = QString(), QWidget* aParent = nullptr);

    explicit DHObjsBlankForm(QWidget* aParent = nullptr);

private:
    QxLabelBoxAndButton* CodeBox(int aIndex) const;
    // The type rule: which code boxes apply to the selected type.
    void theComboBox1B_020_Click();
    // Leaving the type list empties the code boxes that do not apply.
    void theComboBox1B_020_LostFocus();

    QComboBox* m_type = nullptr;
};
