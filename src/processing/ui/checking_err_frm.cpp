/*
 * Builds and runs the modal box that reports a data check's error count, with one button that
 * accepts it with Result 1 and one that rejects it with Result 0. Execute creates the form on the
 * stack and fills in the count. It then records the form in a guarded pointer so Current can reach
 * it while exec runs, and reads Result once exec returns. Any exception along the way is reported
 * with the last step reached, and the call then returns 0.
 */
#include "processing/ui/checking_err_frm.h"

#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// QPointer turns null when the form it holds is destroyed, so Current returns null once Execute's
// local form is gone.
QPointer<CheckingErrFrm> g_current;

}  // namespace

CheckingErrFrm::CheckingErrFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("CheckingErrFrm"));
    setWindowTitle(QStringLiteral("Проверка данных"));

    theMessage = new QLabel(this);
    theMessage->setObjectName(QStringLiteral("theMessage"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    theMessage->setFont(font);
    theMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    theMessage->setWordWrap(true);

    theMoveToFirstError = new QPushButton(QStringLiteral("Перейти к первой ошибочной строке"), this);
    theMoveToFirstError->setObjectName(QStringLiteral("theMoveToFirstError"));
    theMoveToFirstError->setDefault(true);
    theClose = new QPushButton(QStringLiteral("Закрыть"), this);
    theClose->setObjectName(QStringLiteral("theClose"));
    // Escape rejects the dialog, which leaves the result 0.
    connect(theMoveToFirstError, &QPushButton::clicked, this, [this] {
        Result = 1;
        accept();
    });
    connect(theClose, &QPushButton::clicked, this, [this] {
        Result = 0;
        reject();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(theMoveToFirstError);
    buttons->addWidget(theClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(theMessage, 1);
    layout->addLayout(buttons);
    // As designed, grown where the texts need more in the system's fonts.
    theMessage->setMinimumSize(screenunits::TwipsToPixelsX(5800), screenunits::TwipsToPixelsY(1200));
    // The fixed-size constraint sizes the dialog to its layout's hint and keeps the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CheckingErrFrm::SetErrorsCount(int32_t aErrorsCount) {
    theMessage->setText(QStringLiteral("Проверка проведена.\r\n\r\nНайдено ошибок: ") + QString::number(aErrorsCount));
}

CheckingErrFrm* CheckingErrFrm::Current() { return g_current.data(); }

int32_t CheckingErrFrm::Execute(int32_t aErrorsCount, QWidget* aOwner) {
    // The step passed to ReportError: 0 while the form is built and filled, 100 from exec on.
    int vmStatement_ = 0;
    int32_t result = 0;
    try {
        CheckingErrFrm form(aOwner);
        form.SetErrorsCount(aErrorsCount);
        g_current = &form;
        vmStatement_ = 100;
        form.exec();  // centred on its owner; the close box leaves the result 0
        // Result stays 0 unless the first-error button was clicked, because Escape and the close
        // box reject without setting it.
        result = form.Result;
    } catch (...) {
        mErrorHandling::ReportError(QStringLiteral("CheckingErrFrm"), QStringLiteral("Execute"), vmStatement_);
    }
    return result;
}
