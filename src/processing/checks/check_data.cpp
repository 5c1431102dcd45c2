// The data check: every row against the form's column rules, then the links between rows.
#include "processing/data_processor.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/row_block_reader.h"
#include "data/document/utf8_row.h"
#include "data/engine/working_database.h"
#include "processing/checks/link_collector.h"
#include "shared/common_calc.h"
#include "shared/memory_release.h"
#include "shared/program_error.h"

#include <optional>

namespace {

const QString kCheckDataModule = QStringLiteral("DataProcessor");
constexpr int32_t kErrorLimit = 10000;
// Rows between progress reports of the row pass (StepIsDone).
constexpr int kCheckProgressStep = 128;

}  // namespace

void DataProcessor::CheckData() {
    VM_PROC_BEGIN
    VM_STEP(100);
    emit OnProgressStart(QStringLiteral("Проверка данных..."));
    emit OnProgressChange(0);
    VM_STEP(110);
    fProgressTotal = Table->RowsCount() * 3;
    fProgressDone = 0;
    // Rows a failure left unread are read first: the check reads what the table holds.
    Table->RequireRowsRead();
    VM_STEP(120);
    ErrStorage& store = *Table->errStorage();
    // Every finding of the run is written in one transaction, with the clearing of the old ones: a
    // run that fails leaves the errors as they were, and shows them so while the file cannot be read.
    ErrStorage::MarksStep marksStep(store);
    dbe::Transaction transaction(mxUtils::WDB().SecondDataBase());
    store.ClearAllArrors();
    store.LockNotifications = true;
    try {
        VM_STEP(130);
        fErrorLimitReached = false;
        VM_STEP(140);
        // One ordered walk over the rows, each read once as UTF-8 cells that the rules read views
        // of; the links are gathered while each row is at hand and checked after the row pass.
        const int32_t rows = Table->RowsCount();
        fLinks = std::make_shared<LinkCollector>(rows);
        bool readFromFile = false;
        {
            // The next rows are read while these are checked, in long blocks: every hand-over of a
            // block costs the reader a wake-up.
            // Readers aside: the findings are written meanwhile.
            RowBlockReader reader(*Table, 1, rows, 8 * kCheckProgressStep, &DataProcessor::MakeRowValues, {}, true);
            readFromFile = reader.ReadsAside();
            bool stop = false;
            while (!stop) {
                const RowBlockReader::Block* block = reader.Next();
                if (!block) break;
                for (int i = 0; i < block->Count && !stop; ++i) {
                    const int32_t r = block->FirstRow + i;
                    HoldRowCells(r, &block->Rows[size_t(i)], &block->Prepared[size_t(i)]);
                    IntCheckRow(r);
                    fCurrRow = r;
                    fLinks->AddRow(*this);
                    // Progress events and the limit's message may reach the table: the reader stops
                    // where it is while they run.
                    const int32_t done = fProgressDone + 1;
                    std::optional<ReaderPause> pause;
                    if (done % kCheckProgressStep == 0 || done >= fProgressTotal || store.ErrorsCount() > kErrorLimit)
                        pause.emplace(reader);
                    StepIsDone();
                    stop = ExceededLimitOfNumberErrors();
                }
            }
            HoldRowCells(0, nullptr);
        }
        Table->EndRowWalk();
        VM_STEP(150);
        CheckLinks();
        VM_STEP(155);
        // Rows read from the connection's cache may be gone from the file (a damaged page): findings
        // over rows that no longer read are not kept, and the check tells the damage instead. Their
        // list is read where the cache cannot answer, since the window's reads (a paint the progress
        // let run) keep the pages they use cached. The readers aside read every row from the file
        // through connections of their own.
        if (!readFromFile) Table->RequireRowsListRead();
        VM_STEP(160);
        transaction.Commit();
        marksStep.Done();
    } catch (...) {
        ReleaseRunState(true);
        store.LockNotifications = false;
        throw;
    }
    ReleaseRunState(true);
    VM_STEP(170);
    store.LockNotifications = false;
    emit OnProgressStop();
    emit OnErrorsChanged();
    VM_PROC_END(kCheckDataModule, QStringLiteral("CheckData"))
}

void DataProcessor::RecheckRow(int32_t aRowNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The row's old errors go with the new findings, or stay.
    ErrStorage::MarksStep marksStep(*Table->errStorage());
    dbe::Transaction transaction(mxUtils::WDB().SecondDataBase());
    Table->errStorage()->ClearErrorsInRow(Table->RowNumToRowID(aRowNum));
    VM_STEP(110);
    Utf8Row row;
    try {
        HoldRow(aRowNum, row);
        IntCheckRow(aRowNum);
    } catch (...) {
        ReleaseRunState(false);
        throw;
    }
    ReleaseRunState(false);
    transaction.Commit();
    marksStep.Done();
    VM_PROC_END(kCheckDataModule, QStringLiteral("RecheckRow"))
}

void DataProcessor::HoldRow(int32_t aRowNum, Utf8Row& rRow) {
    // A row the table cannot give reads as empty cells, as GetCell reads it.
    if (!Table->GetRowUtf8(aRowNum, rRow)) rRow.Clear();
    HoldRowCells(aRowNum, &rRow);
}

void DataProcessor::ReleaseRunState(bool aReturnMemory) {
    HoldRowCells(0, nullptr);
    Table->EndRowWalk();
    fLinks.reset();
    // What a whole check built for itself goes back to the system, not only to the allocator.
    if (aReturnMemory) {
        mxUtils::WDB().ReleaseCachedPages();
        mxMemory::ReturnFreeMemory();
    }
}

void DataProcessor::IntCheckRow(int32_t aRowNum) {
    VM_PROC_BEGIN
    fCurrRow = aRowNum;
    VM_STEP(100);
    CheckDealColumns();
    VM_STEP(110);
    CheckObjectColumns();
    VM_STEP(120);
    CheckParticipantColumns();
    VM_PROC_END(kCheckDataModule, QStringLiteral("IntCheckRow"))
}

bool DataProcessor::ExceededLimitOfNumberErrors() {
    VM_PROC_BEGIN
    if (Table->errStorage()->ErrorsCount() > kErrorLimit && !fErrorLimitReached) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Количество обнаруженных ошибок превысило 10 000.\r\n"
                                                  " Процесс проверки данных прерван."),
                                   QStringLiteral("Проверка данных"));
        fErrorLimitReached = true;
    }
    return fErrorLimitReached;
    VM_PROC_END(kCheckDataModule, QStringLiteral("ExceededLimitOfNumberErrors"))
}

void DataProcessor::CheckLinks() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The rows the row pass did not read (none after a full pass) are read now.
    if (!ExceededLimitOfNumberErrors()) CollectLinks();
    VM_STEP(110);
    CheckDealLinks();
    VM_STEP(120);
    CheckPartLinks();
    VM_PROC_END(kCheckDataModule, QStringLiteral("CheckLinks"))
}

void DataProcessor::CollectLinks() {
    VM_PROC_BEGIN
    const int32_t rows = Table->RowsCount();
    if (!fLinks) fLinks = std::make_shared<LinkCollector>();
    Utf8Row row;
    for (int32_t r = fLinks->RowsCollected() + 1; r <= rows; ++r) {
        HoldRow(r, row);
        fCurrRow = r;
        fLinks->AddRow(*this);
    }
    HoldRowCells(0, nullptr);
    VM_PROC_END(kCheckDataModule, QStringLiteral("CollectLinks"))
}

void DataProcessor::WalkRowsForLinks(const std::function<void(int32_t)>& aRecordRow) {
    const int32_t rows = Table->RowsCount();
    for (int32_t r = 1; r <= rows; ++r) {
        if (ExceededLimitOfNumberErrors()) break;
        fCurrRow = r;
        aRecordRow(r);
        StepIsDone();
    }
}

void DataProcessor::CheckDealLinks() {
    VM_PROC_BEGIN
    const std::vector<LinkCollector::DealFinding>& findings = fLinks->Deals;
    size_t next = 0;
    // Every later row of a deal answers to the deal's first row.
    WalkRowsForLinks([&](int32_t r) {
        for (; next < findings.size() && findings[next].row == r; ++next) {
            const QString msg =
                QStringLiteral("Значение должно совпадать со значением в строке %1.").arg(findings[next].firstRow);
            for (const int32_t c : findings[next].cols) LogCellErrorAt(msg, c);
        }
    });
    VM_PROC_END(kCheckDataModule, QStringLiteral("CheckDealLinks"))
}

void DataProcessor::CheckPartLinks() {
    VM_PROC_BEGIN
    const std::vector<LinkCollector::PartFinding>& findings = fLinks->Parts;
    size_t next = 0;
    WalkRowsForLinks([&](int32_t r) {
        for (; next < findings.size() && findings[next].row == r; ++next) LogRowError(findings[next].text);
    });
    VM_PROC_END(kCheckDataModule, QStringLiteral("CheckPartLinks"))
}
