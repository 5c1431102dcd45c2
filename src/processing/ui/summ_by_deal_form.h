#pragma once
// The confirmation of the sums per deal, with the choice of a backup copy first (kept in the
// taxpayer record as ChkSummByDeal: 0 clear, 1 ticked, 2 greyed).
#include <QDialog>

#include <cstdint>
#include <functional>

class OrgData;
class QCheckBox;
class QPushButton;

class SummByDealForm : public QDialog {
    Q_OBJECT
public:
    explicit SummByDealForm(QWidget* parent = nullptr);

    // OK stores ChkSummByDeal and OptSummByDeal in the settings (the dialog stays open when that
    // fails), writes them into aRecord and gives true; Cancel or closing: false, aRecord as it was.
    static bool Execute(OrgData& aRecord, QWidget* aOwner = nullptr);
    // Test seam: while set, Execute hands it the filled form instead of showing it; true presses
    // OK, false Cancel.
    static std::function<bool(SummByDealForm& aForm)> TestAnswer;

    void DistributeData(const OrgData& aRecord);
    void AssembleDataTo(OrgData& rRecord) const;
    // The stored option, which has no control: written back as 2 when it was 2, else as 1.
    void SetOptSummByDeal(int32_t aValue) { m_optSummByDeal = aValue; }
    int32_t GetOptSummByDeal() const { return m_optSummByDeal == 2 ? 2 : 1; }

    void theOK_Click();
    void theCancel_Click();

    QCheckBox* theChkSummByDeal;
    QPushButton* theOK;
    QPushButton* theCancel;
    bool ModalResult = false;
    const OrgData* ShownRecord = nullptr;  // the record shown, while Execute runs

private:
    int32_t m_optSummByDeal = 1;
};
