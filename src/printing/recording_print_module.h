#pragma once
// A print module that prints nothing and records what it was asked, for tests of the printing
// commands. Every module the factory makes writes into one shared log, since a command makes one to
// see that printing can go on and another to print.
#include "printing/print_module.h"

#include <QStringList>

#include <memory>

struct PrintCallLog {
    // One entry per call: "SetTemplatesFolder|<folder>", "SetParameter|<name>|<value>",
    // "PrintFile|<file>|<flag>", "PrintFilePages|<file>|<pages>|<printer>|<flag>".
    QStringList calls;
    // Modules made so far.
    int created = 0;
    // Whether the file handed to the last print call existed then, and its bytes.
    bool printedFileExisted = false;
    QByteArray printedContent;
    // When not empty, the print calls raise the module's error with this description.
    QString failPrintWith;
};

class RecordingPrintModule : public IPrintModule {
public:
    explicit RecordingPrintModule(std::shared_ptr<PrintCallLog> aLog);

    void SetTemplatesFolder(const QString& aFolder) override;
    void SetParameter(const QString& aName, const QString& aValue) override;
    void PrintFile(const QString& aFile, int32_t aFlag) override;
    void PrintFilePages(const QString& aFile, const QString& aPages, const QString& aPrinter, int32_t aFlag) override;

    // A factory of modules writing into aLog.
    static mxPrintModule::Factory FactoryFor(std::shared_ptr<PrintCallLog> aLog);

private:
    void Print(const QString& aFile, const QString& aEntry);

    std::shared_ptr<PrintCallLog> m_log;
};
