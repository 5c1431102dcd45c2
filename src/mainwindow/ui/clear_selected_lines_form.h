#pragma once
// Whole rows selected and Delete pressed: empty the rows, delete them, or do nothing.
#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

class ClearSelectedLinesForm : public QDialog {
    Q_OBJECT
public:
    enum Result : int32_t { kCancel = 0, kClear = 1, kDelete = 2 };

    explicit ClearSelectedLinesForm(QWidget* parent = nullptr);

    // 0 cancel, 1 clear the rows' cells, 2 delete the rows.
    static int32_t Execute(int32_t aRowsCount, QWidget* aOwner = nullptr);
    // Test seam: while set, Execute answers with it instead of showing the dialog.
    static std::function<int32_t(int32_t aRowsCount)> TestAnswer;

    // The texts of the label and the two action buttons for a number of rows.
    void SetRowsCount(int32_t aRowsCount);

    QLabel* Image1;
    QLabel* theMessage;
    QPushButton* theDeleteRows;
    QPushButton* theClearRows;
    QPushButton* theCancel;
    int32_t fResult = kCancel;
};
