#pragma once
// "Округление сумм": which amount fields the rounding of every row takes. The six choices are
// stored (settings "RoundSum300" ... "RoundSum140") when the user runs it, and read back when the
// dialog opens (a choice never stored shows ticked).
#include "shared/settings_reading.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

class RoundSumFrm : public QDialog {
    Q_OBJECT
public:
    explicit RoundSumFrm(QWidget* parent = nullptr);

    // True after "Выполнить" (the choices are then stored); false on "Отмена", Escape and the close box.
    static bool Execute(QWidget* aOwner = nullptr);
    // Test seam: while set, Execute answers with it instead of showing the dialog.
    static std::function<bool()> TestAnswer;

    void Form_Load();
    // "Выполнить" is enabled while at least one box is ticked.
    void RefreshOKButton();
    // Stores the six choices; a failed write is told and the dialog stays open, and so are choices
    // shown as defaults because the stored ones could not be read.
    void theOK_Click();
    void theCancel_Click();

    QLabel* theLabel;
    // In the order 300, 301, 310, 311, 130, 140 (amountRounding::kFields).
    std::array<QCheckBox*, 6> theChkRoundSum{};
    QPushButton* theOK;
    QPushButton* theCancel;
    bool ModalResult = false;

private:
    // Why the stored choices could not be read at Form_Load (said then; OK stores nothing).
    mSettingsFile::Unread fUnread;
};
