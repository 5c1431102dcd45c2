#pragma once
// The program's own print module: reads a notification file (mxNotificationPrint) and prints a
// readable form of it page by page, each page on the template "1110025_5.01000_01.tif" of the
// templates folder: on a printer through QPrinter, into a PDF file (the print dialog's "Print to
// file", or the module's own file) through our PDF writer. PrintFile (flag 0) asks in the system's
// print dialog, with the default printer chosen; PrintFilePages (flag 1) prints the listed pages on
// the named printer without asking, or into a PDF file it asks for (mxPrintModule::kPdfOutput).
#include "printing/print_module.h"

#include <QPageRanges>
#include <QString>

class NotificationPages;

class OwnPrintModule : public IPrintModule {
public:
    // With aPdfFile, every print goes into that PDF file without a dialog (tests, benchmarks).
    explicit OwnPrintModule(QString aPdfFile = QString());

    void SetTemplatesFolder(const QString& aFolder) override;
    void SetParameter(const QString& aName, const QString& aValue) override;
    void PrintFile(const QString& aFile, int32_t aFlag) override;
    void PrintFilePages(const QString& aFile, const QString& aPages, const QString& aPrinter, int32_t aFlag) override;

    // "1,3,5-10" as page ranges; blanks are allowed, an empty list means every page. False for a
    // list that is no such list.
    static bool ParsePages(const QString& aPages, QPageRanges& rRanges);

    // Pages the last print laid out and printed.
    int PagesLaidOut() const { return m_laidOut; }
    int PagesPrinted() const { return m_printed; }

private:
    void Print(const QString& aFile, const QString& aPrinter, const QPageRanges& aPages, bool aDialog);
    // Reads the file into the pages; a file it cannot read raises its description.
    void Lay(const QString& aFile, NotificationPages& rLayout);

    QString m_pdfFile;
    QString m_templatesFolder;
    QString m_recipient;
    int m_laidOut = 0;
    int m_printed = 0;
};

// Puts the program's module and its "not installed" window (NoTaxdocForm) in place for the printing
// commands; called once by main.cpp.
void RegisterPrintModule();
