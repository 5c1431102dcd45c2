#include "mainwindow/ui/clear_selected_lines_form.h"

#include "shared/mx_utils.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using screenunits::TwipsToPixelsX;
using screenunits::TwipsToPixelsY;

std::function<int32_t(int32_t)> ClearSelectedLinesForm::TestAnswer;

namespace {
QRect TwipsRect(int x, int y, int w, int h) {
    return QRect(TwipsToPixelsX(x), TwipsToPixelsY(y), TwipsToPixelsX(w), TwipsToPixelsY(h));
}
}  // namespace

ClearSelectedLinesForm::ClearSelectedLinesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Очистить выделенные строки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixelsX(6840), TwipsToPixelsY(3150));

    Image1 = new QLabel(this);
    Image1->setGeometry(TwipsRect(240, 240, 480, 480));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(Image1->size()));
    theMessage = new QLabel(QStringLiteral("Выделено 3 строки. Что необходимо сделать?"), this);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    theMessage->setFont(font);
    theMessage->setWordWrap(true);
    theMessage->setGeometry(TwipsRect(960, 360, 5595, 495));
    theDeleteRows = new QPushButton(QStringLiteral("Удалить выделенные строки"), this);
    theDeleteRows->setGeometry(TwipsRect(1020, 1080, 4995, 555));
    theClearRows = new QPushButton(QStringLiteral("Очистить выделенные строки, не удаляя их"), this);
    theClearRows->setGeometry(TwipsRect(1020, 1740, 4995, 555));
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    theCancel->setGeometry(TwipsRect(1020, 2400, 4995, 555));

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
    if (TestAnswer) return TestAnswer(aRowsCount);
    int32_t result = kCancel;
    VM_PROC_BEGIN
    VM_STEP(100);
    ClearSelectedLinesForm form(aOwner);
    form.SetRowsCount(aRowsCount);
    form.fResult = kCancel;
    form.exec();
    result = form.fResult;
    VM_PROC_REPORT("ClearSelectedLinesForm", "Execute")
    return result;
}
