#pragma once
// "Объединение одинаковых предметов сделок": the explanation and the choice of the date that a
// joined group of rows takes (the rule is kept in the taxpayer record as UnionDateAlg).
#include <QDialog>

#include <cstdint>
#include <functional>

class OrgData;
class QLabel;
class QPushButton;
class QRadioButton;

class UnionOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit UnionOptionsForm(QWidget* parent = nullptr);

    // Shows the rule of aRecord; OK stores the chosen rule in the settings (the dialog stays open
    // when that fails), writes it into aRecord and gives true. Cancel or closing: false, aRecord as it was.
    static bool Execute(OrgData& aRecord, QWidget* aOwner = nullptr);
    // Test seam: while set, Execute hands it the filled form instead of showing it; true presses
    // OK, false Cancel.
    static std::function<bool(UnionOptionsForm& aForm)> TestAnswer;

    void DistributeData(const OrgData& aRecord);
    void AssembleDataTo(OrgData& rRecord) const;
    // 1 latest deal date, 2 end of the reporting period; another value selects neither.
    void SetUnionDateAlg(int32_t aValue);
    int32_t GetUnionDateAlg() const;

    void theOK_Click();
    void theCancel_Click();

    QLabel* theExplanation;
    QRadioButton* theLastDate;
    QRadioButton* thePeriodEndDate;
    QPushButton* theOK;
    QPushButton* theCancel;
    bool ModalResult = false;
    const OrgData* ShownRecord = nullptr;  // the record shown, while Execute runs
};
