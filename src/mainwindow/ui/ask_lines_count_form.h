#pragma once
// "How many rows": the number of rows to add or insert, checked before the dialog closes.
#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class AskLinesCountForm : public QDialog {
    Q_OBJECT
public:
    explicit AskLinesCountForm(QWidget* parent = nullptr);

    // The number entered, or 0 when the user cancelled or closed the dialog.
    static int32_t Execute(const QString& aQuestion, QWidget* aOwner = nullptr);
    // Test seam: while set, Execute answers with it instead of showing the dialog.
    static std::function<int32_t(const QString& aQuestion)> TestAnswer;

    // OK: closes only when the entry passes the checks.
    void theOK_Click();
    void theCancel_Click();
    // The entry as a number once OK was accepted, else 0.
    int32_t Result() const;

    QLabel* theQuestion;
    QLineEdit* theNumber;
    QPushButton* theOK;
    QPushButton* theCancel;
    bool ModalResult = false;
};
