// Reading a notification XML file back into the document.
#include "data/files/notification_xml_reader.h"
#include "data/taxpayer/org_data.h"
#include "data/document/raw_table.h"
#include "data/document/raw_table_progress.h"
#include "data/document/raw_table_store.h"
#include "data/document/table_batch.h"
#include "data/document/utf8_row.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"

#include <optional>

bool RawTable::LoadFromXMLFile(const QString& aFileName, QString& rErrorMessage) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_titlePageMessage.clear();
    if (!BeginLoad(aFileName, rErrorMessage)) return false;
    ProgressStopOnError stopOnError(*this);
    VM_STEP(110);
    SAXContentHandler handler;
    // The rows are replaced only once the file has proved to be a notification, as one step: the
    // file's rows are stored after the document's own, which go (with every error mark) at the end;
    // a load the working data refuses leaves the document as it was.
    std::optional<TableWriteBatch> step;
    int rowsBefore = 0;
    bool storeFailed = false;
    handler.fOnNotificationStart = [&] {
        step.emplace(*this);
        rowsBefore = m_rowsCount;
    };
    handler.fOnDealRows = [&](std::span<const Utf8Row> rows) {
        for (const Utf8Row& row : rows) {
            if (AppendRow(row)) continue;
            storeFailed = true;
            mErrorHandling::Raise(SAXContentHandler::kErrQuietStop, QString(), QString());
        }
    };
    handler.fOnProgress = [this](double aRate) { emit OnProgressChange(aRate); };

    VM_STEP(120);
    QString readMessage;
    bool read = false;
    try {
        read = handler.RunParsing(aFileName, readMessage);
    } catch (...) {
        // The document stays as it was: the error is told, not half a file.
        step.reset();
        throw;
    }
    VM_STEP(130);
    if (storeFailed) {
        step->Cancel();
        emit OnProgressStop();
        return RefusedLoad(Store().LastInsertError(), rErrorMessage);
    }
    if (step) {
        // A file that breaks off keeps the rows read before the fault and leaves the title page alone.
        DropLeadingRows(rowsBefore);
        ClearErrors();
        m_modified = !read;
        if (!CommitLoad(*step, rErrorMessage)) return false;
        emit OnClearErrors();
    }
    if (!read) {
        emit OnProgressStop();
        if (!step) {
            rErrorMessage = readMessage;
            return false;
        }
        rErrorMessage = readMessage + QStringLiteral(" Титульный лист не изменён.");
        emit OnModifiedChanged();
        emit OnRebind();
        return false;
    }
    VM_STEP(140);
    // Only a taxpayer part of the file replaces the stored title page; one that cannot be stored
    // leaves it as it was, and the loaded rows stay.
    if (handler.TaxpayerPartRead() && !mxUtils::SaveOrgData(handler.fOrgData))
        m_titlePageMessage = mSettingsFile::NotStoredMessage();
    emit OnProgressStop();
    m_modified = false;
    emit OnModifiedChanged();
    emit OnRebind();
    return true;
    VM_PROC_END("RawTable", "LoadFromXMLFile")
}
