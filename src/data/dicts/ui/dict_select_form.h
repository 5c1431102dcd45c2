#pragma once
// The dictionary picker: a modal dialog listing one classifier (code and name). Typing anywhere in it
// narrows the list to the entries whose code or name contains the typed text; Backspace takes the last
// character back. OK, Enter or a double click picks the current entry, Esc or Cancel picks nothing.
#include "data/dicts/dicts_list_model.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

class DictSelectForm : public QDialog {
    Q_OBJECT
public:
    // Shows the picker for a dictionary kind (1..7) and returns the chosen code, or the empty text when
    // the user cancelled or the picker failed (the failure is reported to the user).
    static QString Execute(int aDictType, QWidget* aParent = nullptr);

    // Loads the kind's classifier (raises when it cannot be read); a kind outside 1..7 gives an empty list.
    explicit DictSelectForm(int aDictType, QWidget* aParent = nullptr);

    // Code of the current row, or the empty text when no row is current.
    QString GetCurrentCode() const;
    const QString& filterText() const { return m_model.filterText(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillDict();
    void SetFilter(const QString& text);
    void RefreshDict();
    bool Form_KeyPress(QKeyEvent* event);
    void theOK_Click();
    void theDict_DblClick();

    int m_dictType;
    mxDicts::DictListModel m_model;
    QLineEdit* m_filter = nullptr;
    QTableView* m_dict = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
