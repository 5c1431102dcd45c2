#pragma once
// The print module: lays out a notification XML file on the form's pages and prints them. The
// printing commands (print_document.cpp) make exactly these calls, in this order: the templates
// folder, the recipient parameter, then one print call. Every call returns only when the module is
// done with the file and raises the program error with a description when it fails.
//
// The program's own module (printing/ui/own_print_module.h) needs Qt Print Support, so the widget
// library provides it and main.cpp registers it here; tests register a recording fake.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class IPrintModule {
public:
    virtual ~IPrintModule() = default;

    // The folder holding the page template kTemplateFileName.
    virtual void SetTemplatesFolder(const QString& aFolder) = 0;
    virtual void SetParameter(const QString& aName, const QString& aValue) = 0;
    // aFlag 0: the system print dialog with the default printer chosen; Cancel there prints nothing.
    virtual void PrintFile(const QString& aFile, int32_t aFlag) = 0;
    // aFlag 1: the named printer, no dialog (kPdfOutput: the PDF file asked for); aPages lists pages
    // and ranges ("1,3,5-10").
    virtual void PrintFilePages(const QString& aFile, const QString& aPages, const QString& aPrinter,
                                int32_t aFlag) = 0;
};

namespace mxPrintModule {

inline const QString kTemplateFileName = QStringLiteral("1110025_5.01000_01.tif");
inline const QString kRecipientParameter = QStringLiteral("Наименование налогового органа-получателя");
// The printer name that sends the pages into a PDF file, which the module asks for: the page dialog
// lists it after the installed printers, so chosen pages go where the whole print can, on a machine
// without a printer queue too. No print queue can bear this name (queue names hold no blanks).
inline const QString kPdfOutput = QStringLiteral("Печать в файл (PDF)");
// The number of the program error a module raises.
inline constexpr int kPrintModuleError = 1110;

using Factory = std::function<std::unique_ptr<IPrintModule>()>;

// What the program has of a print module: how to make one, and the window that says there is none.
struct Registration {
    Factory create;
    std::function<void()> showMissing;
};

// Replaces the registration (empty slots: no module, nothing shown); gives back the previous one.
Registration Register(Registration aRegistration);
// A new module, or nullptr when none is registered or it cannot start (its factory failed).
std::unique_ptr<IPrintModule> Create();
// Tells the user that printing needs a module that is not there.
void ShowMissing();

// The folder handed to the module and searched for the template: the program folder unless a test
// set another (empty text puts the program folder back).
QString TemplatesFolder();
void SetTemplatesFolder(const QString& aFolder);

}  // namespace mxPrintModule
