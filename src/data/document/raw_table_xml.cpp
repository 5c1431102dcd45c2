// Reading a notification XML file back into the document.
#include "data/files/notification_xml_reader.h"
#include "data/taxpayer/org_data.h"
#include "data/document/raw_table.h"
#include "data/document/raw_table_progress.h"
#include "data/document/raw_table_store.h"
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
    // The rows are replaced only once the file has proved to be a notification, all in one transaction.
    std::optional<RawRowsStore::Batch> batch;
    bool started = false;
    bool storeFailed = false;
    handler.fOnNotificationStart = [&] {
        batch.emplace(*m_store);
        // A clearing that fails leaves the document as it was.
        ClearRowsAndErrors(true);
        started = true;
        emit OnClearErrors();
        emit OnRebind();
    };
    handler.fOnDealRows = [&](std::span<const Utf8Row> rows) {
        for (const Utf8Row& row : rows) {
            if (AppendRow(row)) continue;
            // A refused write may have undone the whole batch: keep only the rows still stored.
            if (!batch->IsOpen()) {
                m_rowsCount = 0;
                DropCurrentRow();
            }
            rErrorMessage = StoreFailureMessage(m_lastRowId);
            storeFailed = true;
            mErrorHandling::Raise(SAXContentHandler::kErrQuietStop, QString(), rErrorMessage);
        }
    };
    handler.fOnProgress = [this](double aRate) { emit OnProgressChange(aRate); };
    // A load that ends half-way leaves a changed document behind.
    const auto endHalfWay = [&] {
        m_modified = true;
        emit OnModifiedChanged();
        emit OnRebind();
    };

    VM_STEP(120);
    QString readMessage;
    bool read = false;
    try {
        read = handler.RunParsing(aFileName, readMessage);
    } catch (...) {
        batch.reset();
        if (started) endHalfWay();
        throw;
    }
    if (batch) {
        try {
            batch->Commit();
        } catch (const ProgramError& e) {
            // The rows of a commit that failed are gone with it.
            m_rowsCount = 0;
            DropCurrentRow();
            if (!storeFailed) rErrorMessage = StoreFailureMessage(m_lastRowId, e.number());
            storeFailed = true;
        }
        batch.reset();
    }
    VM_STEP(130);
    if (!read || storeFailed) {
        emit OnProgressStop();
        if (!started) {
            rErrorMessage = readMessage;
            return false;
        }
        // The rows read before the fault stay; the half-read title page is not stored.
        if (!storeFailed) rErrorMessage = readMessage + QStringLiteral(" Титульный лист не изменён.");
        endHalfWay();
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
