#pragma once
// "Печать отдельных страниц документа": the printer and the pages to print, remembered between runs
// as the dialog values "PrinterName" and "PagesList" of "VLM_PrintPagesForm". The page list is not
// judged here: the print module reads it.
#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class PrintPagesForm : public QDialog {
    Q_OBJECT
public:
    static inline const QString kDialogName = QStringLiteral("VLM_PrintPagesForm");
    static inline const QString kPrinterName = QStringLiteral("PrinterName");
    static inline const QString kPagesList = QStringLiteral("PagesList");

    explicit PrintPagesForm(QWidget* parent = nullptr);

    // Shows the dialog modally; true after "Печать" with the printer (or the PDF output,
    // mxPrintModule::kPdfOutput) and the pages in the outputs, false after "Отмена".
    static bool Execute(QWidget* aOwner, QString& rPrinterName, QString& rPagesList);

    // Where the installed printers' names come from: the system's list unless a test set another
    // (an empty function puts the system's back).
    static void SetPrinterSource(std::function<QStringList()> aSource);

    // The installed printers in the system's order, then the PDF output.
    void FillPrinters();
    void RestorePersistent();
    void StorePersistent();
    bool Validate();

    QComboBox* thePrinters;
    QLineEdit* thePages;
    QPushButton* theOK;
    QPushButton* theCancel;
    bool fConfirmed = false;
};
