#pragma once
// "Заполнение заданной колонки данными по указанным правилам": the conditions and the columns to
// fill, each a rule list; the rules can be saved to a rules file and filled from one. "Выполнить"
// hands both lists back for the fill.
#include "processing/col_oper_item.h"

#include <QDialog>

class ColOperList;
class QGroupBox;
class QPushButton;
class QWidget;

class GroupSRFrom : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally: true after "Выполнить" with the operations and the conditions;
    // otherwise false with both left alone (also after a failure, which is reported).
    static bool Execute(TColOperItems& rOpers, TColOperItems& rConds, QWidget* aParent = nullptr);

    explicit GroupSRFrom(QWidget* aParent = nullptr);

    // Both lists start with one row on column 1; the dialog is laid out and put at its stored place.
    void Prepare();
    // True once "Выполнить" passed the checks.
    bool Result() const { return fResult; }

    // The frames fitted to their lists, the buttons below them, the dialog to its contents and inside
    // the available area of its screen: the lists' rows share the height the screen leaves them.
    void RecalcSize();
    bool Validate();
    void RestorePersistent();
    void StorePersistent();

    void theOpen_Click();
    void theSaveAs_Click();
    void theOK_Click();
    void theCancel_Click();

    ColOperList* theConds = nullptr;
    ColOperList* theOpers = nullptr;

protected:
    // Escape, "Отмена" and the close box all end here, while the dialog is still shown.
    void reject() override;

private:
    QGroupBox* theCondsFrame = nullptr;
    QGroupBox* theOpersFrame = nullptr;
    QWidget* theButtons = nullptr;
    QPushButton* theOpen = nullptr;
    QPushButton* theSaveAs = nullptr;
    QPushButton* theOK = nullptr;
    QPushButton* theCancel = nullptr;
    bool fResult = false;
    bool fFitting = false;  // within RecalcSize
};
