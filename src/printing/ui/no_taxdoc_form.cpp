/*
 * Shows a dialog saying that printing needs a print module that is not installed. It has a Close
 * button and a download button. The download address is read from the user's settings once, when
 * the dialog is built. An empty address hides the download button; otherwise a click opens the
 * address as a web page. Execute shows the dialog modally and returns once it is closed.
 */
#include "printing/ui/no_taxdoc_form.h"

#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/registry_tools.h"
#include "shared/settings_keys.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QString NoTaxdocForm::DownloadAddress() {
    // Trimming makes a value of blanks count as no address.
    return mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, SettingsKeys::Sub(QStringLiteral("NoTaxdocForm")),
                                                   QStringLiteral("DownloadAddress"), QString())
        .trimmed();
}

NoTaxdocForm::NoTaxdocForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("NoTaxdocForm"));
    setWindowTitle(QStringLiteral("Печать документа"));

    auto* picture = new QLabel(this);
    // The icon takes the style's message-box icon size, so it matches standard message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(QStringLiteral("Для печати документа необходим модуль печати ГНИВЦ. В настоящий момент "
                                           "этот модуль не установлен.\n\nИмеется возможность загрузить этот модуль "
                                           "с сайта Корвана-2W."),
                            this);
    text->setObjectName(QStringLiteral("theText"));
    text->setWordWrap(true);
    // The wrapped text gets at least 400 pixels of width to wrap into.
    text->setMinimumWidth(400);
    text->setStyleSheet(QStringLiteral("color: navy"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    text->setFont(font);

    theDownload = new QPushButton(QStringLiteral("Загрузить модуль печати"), this);
    theDownload->setObjectName(QStringLiteral("theDownload"));
    theClose = new QPushButton(QStringLiteral("Закрыть"), this);
    theClose->setObjectName(QStringLiteral("theClose"));
    // Close is the default button, so Enter closes the dialog and opens nothing.
    theClose->setDefault(true);
    const QString address = DownloadAddress();
    theDownload->setVisible(!address.isEmpty());
    // The address is captured by value, so a click opens the value read while the dialog was
    // built.
    connect(theDownload, &QPushButton::clicked, this, [address] {
        VM_PROC_BEGIN
        mZvShellAndWeb::OpenWebPage(address);
        VM_PROC_REPORT(QStringLiteral("NoTaxdocForm"), QStringLiteral("theDownload_Click"))
    });
    connect(theClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(theDownload);
    buttons->addWidget(theClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void NoTaxdocForm::Execute(QWidget* aOwner) {
    VM_PROC_BEGIN
    NoTaxdocForm form(aOwner);
    form.exec();
    VM_PROC_REPORT(QStringLiteral("NoTaxdocForm"), QStringLiteral("Execute"))
}
