#pragma once
// "Печать документа": printing needs a print module that is not there. The download button shows
// only when the setting "DownloadAddress" of its key names an address.
#include <QDialog>

class QPushButton;

class NoTaxdocForm : public QDialog {
    Q_OBJECT
public:
    // "DownloadAddress" under "Software\Quorixa\Velmora\NoTaxdocForm"; empty by default.
    static QString DownloadAddress();

    explicit NoTaxdocForm(QWidget* parent = nullptr);
    static void Execute(QWidget* aOwner = nullptr);

    QPushButton* theDownload;
    QPushButton* theClose;
};
