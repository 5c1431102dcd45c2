#pragma once
// "Настройки": the program options of cell edits (copying deal values, rounding amounts, re-checking
// the row), of the XML export (numbering participants) and of the working database (long or short
// fields, in effect from the next start). Written on OK only.
#include "shared/settings_reading.h"

#include <QDialog>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

class OptionsFrm : public QDialog {
    Q_OBJECT
public:
    explicit OptionsFrm(QWidget* parent = nullptr);

    // Shows the dialog modally.
    static void Execute(QWidget* aOwner = nullptr);
    // Test seam: while set, Execute calls it instead of showing the dialog.
    static std::function<void()> TestAnswer;

    // The controls from the stored options; a value a control cannot show leaves that control at
    // its default, and so do options that could not be read (said when the dialog opens; its OK then
    // stores nothing).
    void Form_Load();
    // The warning under the field options turns red while the choice differs from the mode the
    // working database runs with.
    void SetColorLabel();
    void theChkAutoEdit1A_Click();
    void cmdDefault_Click();
    // Stores the six options in one write; a failure is told and the dialog stays open.
    void theOK_Click();
    void theCancel_Click();

    // The caption shown beside a choice (its own text stays empty so that long captions wrap).
    static QString CaptionOf(const QAbstractButton* aChoice);

    QTabWidget* theTabs;
    QCheckBox* theChkAutoEdit1A;
    QCheckBox* theChkAutoEdit1AOnlyNeighbor;
    QCheckBox* theChkAutoRoundSum;
    QCheckBox* theChkAutoReCheckRow;
    QRadioButton* theOptUnbrokenNumberParts;
    QRadioButton* theOptIndividualNumberParts;
    QRadioButton* theOptNotModifiedNumberParts;
    QRadioButton* theOptMostMemo;
    QRadioButton* theOptMostText;
    QLabel* theLabel1;
    QPushButton* cmdDefault;
    QPushButton* theOK;
    QPushButton* theCancel;

protected:
    // Escape is not bound to "Отмена".
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    void SetDefaults();
    // Why the stored options could not be read at Form_Load (shown then; OK stores nothing).
    mSettingsFile::Unread fUnread;
    // The adjacent-rows box (and its caption) usable exactly while "AutoEdit1A" is ticked.
    void RefreshNeighbourEnabled();
    QButtonGroup* fNumbering;
    QButtonGroup* fFields;
};
