#pragma once
// "Титульный лист": the dialog editing the taxpayer record, the notification's title page.
#include <QDialog>

class OrgData;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;

class OrgDataForm : public QDialog {
    Q_OBJECT
public:
    explicit OrgDataForm(QWidget* parent = nullptr);

    // Set before Execute: the start-up call, which honours "DontShowOnStart".
    bool StartMode = false;

    // True after OK, the record then holding the dialog's values, which OK has stored in the
    // settings (an OK that cannot store them says so and the dialog stays open); false on Cancel,
    // on closing and when the start-up showing is switched off.
    bool Execute(OrgData& aRecord);

    void Distribute(const OrgData& aRecord);
    void AssembleTo(OrgData& aRecord) const;

    // The settings key and value name of the start-up switch.
    static QString DontShowOnStartKey();
    static bool DontShowOnStart();

private:
    QLineEdit* AddText(QGroupBox* frame, QGridLayout* grid, const QString& label, const QString& name,
                       bool aBesidePrevious = false, int aSpan = 1);
    QComboBox* AddList(QGroupBox* frame, QGridLayout* grid, const QString& label, const QString& name);
    void theCheck_Click();
    bool theOK_Store();

    bool ModalResult = false;
    OrgData* m_record = nullptr; // the record of the running Execute
    QScrollArea* theFields = nullptr;  // every field, above the buttons

public:
    QLineEdit* theOrgName = nullptr;
    QLineEdit* theInn = nullptr;
    QLineEdit* theKpp = nullptr;
    QLineEdit* theOcato = nullptr;
    QLineEdit* theOcved = nullptr;
    QLineEdit* thePhone = nullptr;
    QLineEdit* theEmail = nullptr;
    QComboBox* theReorgForm = nullptr;
    QLineEdit* theReorgInn = nullptr;
    QLineEdit* theReorgKpp = nullptr;
    QLineEdit* theEndImns = nullptr;
    QLineEdit* theMiddleImns = nullptr;
    QComboBox* theInPlace = nullptr;
    QLineEdit* theEndImnsName = nullptr;
    QComboBox* theSignerType = nullptr;
    QLineEdit* theSigSurname = nullptr;
    QLineEdit* theSigName = nullptr;
    QLineEdit* theSigPatronymic = nullptr;
    QLineEdit* theAgentOrg = nullptr;
    QLineEdit* theAgentDoc = nullptr;
    QLineEdit* theRepYear = nullptr;
    QLineEdit* theCorrNumber = nullptr;
    QCheckBox* theDontShowOnStart = nullptr;
    QPushButton* theCheck = nullptr;
    QPushButton* theOK = nullptr;
    QPushButton* theCancel = nullptr;
};
