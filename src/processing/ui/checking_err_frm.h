#pragma once
// The result box of a data check that found errors: go to the first row with errors (1) or close (0).
#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;

class CheckingErrFrm : public QDialog {
    Q_OBJECT
public:
    explicit CheckingErrFrm(QWidget* parent = nullptr);

    // Shows the box modally with the count; 1 to go to the first error row, 0 otherwise.
    static int32_t Execute(int32_t aErrorsCount, QWidget* aOwner = nullptr);

    // The box opened by Execute, while it is open (for tests).
    static CheckingErrFrm* Current();

    void SetErrorsCount(int32_t aErrorsCount);
    int32_t Result = 0;

    QLabel* theMessage;
    QPushButton* theMoveToFirstError;
    QPushButton* theClose;
};
