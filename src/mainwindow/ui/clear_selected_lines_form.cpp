/*
 * Asks what to do with selected whole rows. When the TestAnswer seam is set, Execute returns its
 * value. Otherwise Execute builds the form, lets SetRowsCount replace the placeholder texts with
 * ones that fit the count, and runs the form modally. The delete and clear buttons store their
 * code in fResult and accept. Cancel, Esc and the close box reject, which leaves fResult at
 * kCancel.
 */
#include "mainwindow/ui/clear_selected_lines_form.h"

#include "shared/mx_utils.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Empty until a test sets it.
std::function<int32_t(int32_t)> ClearSelectedLinesForm::TestAnswer;

// The question beside its picture, the three answers below it, one under the other and equally wide.
ClearSelectedLinesForm::ClearSelectedLinesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Очистить выделенные строки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    // The icon side is 480 twips converted to pixels and is used for both width and height, so the
    // icon scales with the screen's units.
    const int picture = screenunits::TwipsToPixelsX(480);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(picture, picture));
    // Placeholder only; Execute calls SetRowsCount before the form is shown.
    theMessage = new QLabel(QStringLiteral("Выделено 3 строки. Что необходимо сделать?"), this);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    theMessage->setFont(font);
    theMessage->setWordWrap(true);
    theMessage->setMinimumWidth(screenunits::TwipsToPixelsX(5595));
    theDeleteRows = new QPushButton(QStringLiteral("Удалить выделенные строки"), this);
    theClearRows = new QPushButton(QStringLiteral("Очистить выделенные строки, не удаляя их"), this);
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, Qt::AlignTop);
    layout->addWidget(theMessage, 0, 1);
    auto* answers = new QVBoxLayout;
    for (QPushButton* b : {theDeleteRows, theClearRows, theCancel}) {
        // All three answers get the same minimum height, 555 twips in pixels, and the vertical
        // layout gives them one width.
        b->setMinimumHeight(screenunits::TwipsToPixelsY(555));
        answers->addWidget(b);
    }
    layout->addLayout(answers, 1, 1);
    // SetFixedSize sizes the dialog to its layout's hint, so texts changed by SetRowsCount resize
    // it while the user cannot.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(theDeleteRows, &QPushButton::clicked, this, [this] {
        fResult = kDelete;
        accept();
    });
    connect(theClearRows, &QPushButton::clicked, this, [this] {
        fResult = kClear;
        accept();
    });
    // Esc and the close box reject: the result stays 0.
    connect(theCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Exactly 1 gets the singular texts. Every other count, including 0 or a negative one, goes
// through DeclineNumber, which is given the count and three word forms to choose from.
void ClearSelectedLinesForm::SetRowsCount(int32_t aRowsCount) {
    if (aRowsCount == 1) {
        theMessage->setText(QStringLiteral("Что необходимо сделать с выделенной строкой?"));
        theClearRows->setText(QStringLiteral("Очистить строку, не удаляя ее."));
        theDeleteRows->setText(QStringLiteral("Удалить строку"));
    } else {
        theMessage->setText(QStringLiteral("Выделено ") +
                            mxUtils::DeclineNumber(aRowsCount, QStringLiteral("строка"), QStringLiteral("строки"),
                                                   QStringLiteral("строк")) +
                            QStringLiteral(". Что необходимо сделать?"));
        theClearRows->setText(QStringLiteral("Очистить выделенные строки, не удаляя их."));
        theDeleteRows->setText(QStringLiteral("Удалить выделенные строки"));
    }
}

int32_t ClearSelectedLinesForm::Execute(int32_t aRowsCount, QWidget* aOwner) {
    // The seam is checked first, so no form is built and the count goes straight to the test
    // function.
    if (TestAnswer) return TestAnswer(aRowsCount);
    int32_t result = kCancel;
    VM_PROC_BEGIN
    VM_STEP(100);
    ClearSelectedLinesForm form(aOwner);
    form.SetRowsCount(aRowsCount);
    // Reset to kCancel so that any reject returns 0.
    form.fResult = kCancel;
    form.exec();
    result = form.fResult;
    VM_PROC_REPORT("ClearSelectedLinesForm", "Execute")
    return result;
}
