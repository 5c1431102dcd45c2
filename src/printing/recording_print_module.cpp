/*
 * Implements a test print module that records each call as one line in a PrintCallLog shared by
 * every module its factory makes. Both print calls go through Print. Print records the entry,
 * notes whether the file could be opened at that moment and keeps its bytes. It then raises the
 * module error when failPrintWith is set, so a failed print still leaves the call and the file in
 * the log.
 */
#include "printing/recording_print_module.h"

#include "shared/program_error.h"

#include <QFile>

RecordingPrintModule::RecordingPrintModule(std::shared_ptr<PrintCallLog> aLog) : m_log(std::move(aLog)) {
    // Counts every module made, so a test can see that a command made one for the check and
    // another to print.
    ++m_log->created;
}

void RecordingPrintModule::SetTemplatesFolder(const QString& aFolder) {
    m_log->calls << QStringLiteral("SetTemplatesFolder|") + aFolder;
}

void RecordingPrintModule::SetParameter(const QString& aName, const QString& aValue) {
    m_log->calls << QStringLiteral("SetParameter|%1|%2").arg(aName, aValue);
}

void RecordingPrintModule::PrintFile(const QString& aFile, int32_t aFlag) {
    Print(aFile, QStringLiteral("PrintFile|%1|%2").arg(aFile).arg(aFlag));
}

void RecordingPrintModule::PrintFilePages(const QString& aFile, const QString& aPages, const QString& aPrinter,
                                          int32_t aFlag) {
    Print(aFile, QStringLiteral("PrintFilePages|%1|%2|%3|%4").arg(aFile, aPages, aPrinter).arg(aFlag));
}

void RecordingPrintModule::Print(const QString& aFile, const QString& aEntry) {
    m_log->calls << aEntry;
    QFile file(aFile);
    // The file is read during the call, because the printing command deletes its exported file
    // once it returns.
    m_log->printedFileExisted = file.open(QIODevice::ReadOnly);
    m_log->printedContent = m_log->printedFileExisted ? file.readAll() : QByteArray();
    if (!m_log->failPrintWith.isEmpty())
        mErrorHandling::Raise(mxPrintModule::kPrintModuleError, QStringLiteral("RecordingPrintModule"),
                              m_log->failPrintWith);
}

mxPrintModule::Factory RecordingPrintModule::FactoryFor(std::shared_ptr<PrintCallLog> aLog) {
    // The factory holds its own shared pointer to the log, keeping the log alive while the factory
    // exists.
    return [aLog] { return std::make_unique<RecordingPrintModule>(aLog); };
}
