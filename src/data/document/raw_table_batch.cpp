// Bulk writes of the document: whole rows, runs of cells, and one transaction around many writes
// (paste, clear).
#include "data/document/raw_table.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table_store.h"
#include "data/document/utf8_row.h"
#include "data/engine/working_database.h"
#include "shared/program_error.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>

void RawTable::SetRow(int aRow, const RawRow& aValues) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aRow < 1 || aRow > m_rowsCount) return;
    Store().WriteRow(m_ids[size_t(aRow - 1)], aValues);
    TouchDealNumbers();
    // The cached row is read again when next needed.
    if (aRow == m_currentRow) DropCurrentRow();
    VM_STEP(110);
    SetModified(true);
    VM_PROC_END("RawTable", "SetRow")
}

void RawTable::SetCells(int aRow, int aFirstCol, const QString* aValues, int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aRow < 1 || aRow > m_rowsCount || aCount <= 0) return;
    Store().WriteCells(m_ids[size_t(aRow - 1)], aFirstCol, aValues, aCount);
    if (aFirstCol <= 1 && aFirstCol + aCount > 1) TouchDealNumbers();
    if (aRow == m_currentRow) DropCurrentRow();
    VM_STEP(110);
    SetModified(true);
    VM_PROC_END("RawTable", "SetCells")
}

bool RawTable::GetRowUtf8(int aRow, Utf8Row& rRow) {
    VM_PROC_BEGIN
    if (aRow < 1 || aRow > m_rowsCount) return false;
    RawRowsStore& store = Store();
    try {
        if (!store.WalkTo(m_ids[size_t(aRow - 1)])) return false;
    } catch (...) {
        NoteReadFailed(aRow);
        throw;
    }
    std::array<std::string_view, Utf8Row::kColsCount> cells;
    store.WalkCells(cells.data());
    rRow.Assign(cells.data(), m_colsCount);
    return true;
    VM_PROC_END("RawTable", "GetRowUtf8")
}

bool RawTable::GetRowUtf8(int aRow, const std::vector<int>& aCols, Utf8Row& rRow) {
    VM_PROC_BEGIN
    if (aRow < 1 || aRow > m_rowsCount) return false;
    RawRowsStore& store = Store();
    try {
        if (!store.WalkFieldsTo(m_ids[size_t(aRow - 1)], aCols)) return false;
    } catch (...) {
        NoteReadFailed(aRow);
        throw;
    }
    // Only the cells read are filled: the others stay empty, as Clear leaves them.
    rRow.Clear();
    for (const int c : aCols)
        if (c >= 1 && c <= m_colsCount) rRow.SetCell(c, store.WalkedField(c));
    rRow.CurrColNum = m_colsCount + 1;
    return true;
    VM_PROC_END("RawTable", "GetRowUtf8")
}

void RawTable::EndRowWalk() {
    if (m_store) m_store->EndWalk();
}

namespace {

class StoreAsideRows : public RawTable::AsideRows {
public:
    StoreAsideRows(std::unique_ptr<RawRowsStore::AsideWalk> aWalk, const std::vector<int32_t>& aIds, int aCount,
                   int aCols)
        : m_walk(std::move(aWalk)), m_ids(aIds), m_count(aCount), m_cols(aCols) {}
    bool GetRowUtf8(int aRow, Utf8Row& rRow) override {
        if (aRow < 1 || aRow > m_count || !m_walk->To(m_ids[size_t(aRow - 1)])) return false;
        std::array<std::string_view, Utf8Row::kColsCount> cells;
        m_walk->Cells(cells.data());
        rRow.Assign(cells.data(), m_cols);
        return true;
    }

private:
    std::unique_ptr<RawRowsStore::AsideWalk> m_walk;
    const std::vector<int32_t>& m_ids;
    const int m_count;
    const int m_cols;
};

}  // namespace

std::unique_ptr<RawTable::AsideRows> RawTable::OpenAsideRows(const std::vector<int>& aCols) {
    std::unique_ptr<RawRowsStore::AsideWalk> walk = Store().OpenAsideWalk(aCols);
    if (!walk) return nullptr;
    return std::make_unique<StoreAsideRows>(std::move(walk), m_ids, m_rowsCount, m_colsCount);
}

int RawTable::BeginBatch() { return Store().Begin(); }

void RawTable::EndBatch(int aLevel) { Store().Commit(aLevel); }

// A step that cannot last whole: when the database gave its transaction up on a refusal of the
// disk that was caught on the way (a view reading the table in the middle of the step), that
// refusal is what the user is told.
void RawTable::RaiseStepLost() {
    if (const ProgramError* lost = Store().TransactionLostBy(); lost && lost->shortage() != ProgramError::Shortage::None) {
        ProgramError e = *lost;
        if (e.operation().isEmpty()) e.setShortage(e.shortage(), e.shortageFolder(), mErrorHandling::CurrentOperation());
        throw e;
    }
    mErrorHandling::Raise(51, QString(), QStringLiteral("Часть действия не выполнена, действие отменено."));
}

// Said where the rows could not be read back: what the grid shows meanwhile and, when the disk
// refused them, that nothing is lost and what the next reading waits for, in the words of what
// refused the last one.
QString RawTable::RowsUnsureText() const {
    if (m_unreadCause == ProgramError::Shortage::None) {
        mWorkingDamage::DamagedTable table = DamagedBy(QString());
        table.rowsUnread = true;
        return QStringLiteral("Строки таблицы не удаётся прочитать из рабочих данных программы: их ячейки показаны "
                              "серыми, без значений, и таблицу нельзя сохранить, выгрузить, напечатать или "
                              "скопировать.\r\n") +
               mWorkingDamage::DamageLeftText(table);
    }
    return QStringLiteral("Строки таблицы после сбоя не удаётся прочитать из рабочих данных программы: их ячейки "
                          "показаны серыми, без значений. Значения не потеряны: таблица будет прочитана снова, как "
                          "только ") +
           mErrorHandling::WhenRefusalEnds(m_unreadCause) +
           QStringLiteral(", а до тех пор её нельзя сохранить, выгрузить, напечатать или скопировать.");
}

mWorkingDamage::DamagedTable RawTable::DamagedBy(const QString& aFile) const {
    mWorkingDamage::DamagedTable table;
    // The marks' file (beside them the export's working tables) holds none of the rows.
    table.rowsDamaged = QFileInfo(aFile).fileName() != WorkingDataBase::kSecondFileName;
    // Rows the disk refused are not lost: they read again when it answers.
    const bool byDisk = m_unreadCause != ProgramError::Shortage::None;
    table.rowsUnread = m_rowsUnsure && !byDisk;
    table.rowsWaiting = m_rowsUnsure && byDisk;
    table.hasFile = !FileName.isEmpty();
    table.modified = m_modified;
    return table;
}

void RawTable::ReadRowsAfterDamage(const QString& aFile) noexcept {
    if (m_rowsUnsure || !DamagedBy(aFile).rowsDamaged) return;
    try {
        // Through the connection: rows its cache still holds read on, and a save writes them.
        (void)Store().StoredIds();
    } catch (...) {
        // Shown unread now; a view that cannot follow reads the table again at its next paint.
        NoteReadFailed(0);
    }
}

void RawTable::RequireRowsListRead() {
    try {
        (void)Store().StoredIdsInFile();
    } catch (...) {
        NoteReadFailed(0);
        throw;
    }
}

int RawTable::BeginStep() {
    if (m_stepDepth > 0) {
        // Writes joined to a step the database already gave up would each last on their own.
        if (!Store().InTransaction(m_stepLevel)) {
            m_stepBroken = true;
            RaiseStepLost();
        }
        ++m_stepDepth;
        return 0;
    }
    // A step starts from what the files hold: rows or marks left unread by a failure are read now.
    Store();
    EnsureStoredRows();
    m_errStorage->EnsureMarks();
    RowsState before = KeepRowsState();
    // The views show the rows as the step finds them.
    m_rowsAnnounced = m_rowsCount;
    const int level = BeginBatch();
    m_errStorage->KeepMarks();
    m_stepBefore = std::move(before);
    m_stepBroken = false;
    m_stepLevel = level;
    m_stepDepth = 1;
    return level;
}

void RawTable::CommitStep(int aToken) {
    if (m_stepDepth > 0) --m_stepDepth;
    if (aToken == 0) return;
    const RowsState before = std::exchange(m_stepBefore, RowsState());
    try {
        // A part of the step failed and was passed over on the way, or the database gave the
        // step's transaction up: the rest must not last alone.
        if (std::exchange(m_stepBroken, false) || !Store().InTransaction(aToken)) RaiseStepLost();
        EndBatch(aToken);
    } catch (...) {
        CancelBatch(aToken, before);
        throw;
    }
    m_errStorage->DropKeptMarks();
}

void RawTable::CancelStep(int aToken) noexcept {
    if (m_stepDepth > 0) --m_stepDepth;
    if (aToken == 0) {
        m_stepBroken = true;
        return;
    }
    m_stepBroken = false;
    const RowsState before = std::exchange(m_stepBefore, RowsState());
    CancelBatch(aToken, before);
}

RawTable::RowsState RawTable::KeepRowsState() const {
    return {std::vector<int32_t>(m_ids.begin(), m_ids.begin() + m_rowsCount), m_modified};
}

void RawTable::SetRowIds(const std::vector<int32_t>& aIds) {
    const int count = int(aIds.size());
    if (m_ids.size() < aIds.size()) m_ids.resize(aIds.size());
    std::copy(aIds.begin(), aIds.end(), m_ids.begin());
    std::fill(m_ids.begin() + count, m_ids.begin() + std::max(count, m_rowsCount), 0);
    m_rowsCount = count;
    if (!aIds.empty()) m_lastRowId = std::max(m_lastRowId, *std::max_element(aIds.begin(), aIds.end()));
}

void RawTable::CancelBatch(int aLevel, const RowsState& aBefore) noexcept {
    try {
        Store().Rollback(aLevel);
    } catch (...) {
        // The rollback failed half-way: SQLite puts the files back at their next use, from their
        // journals. Until then they cannot be read, which the reading below finds out.
    }
    DropCurrentRow();
    TouchDealNumbers();
    // Neither the rows nor the marks are put back from memory: both are read from the files.
    try {
        TakeStoredRows(aBefore, ReadStoredIds());
    } catch (...) {
        // The rows cannot be read now: they stay as the step found them, to be read again before
        // the next step or save, and the table file is not written meanwhile.
        SetRowIds(aBefore.Ids);
        SetModified(aBefore.Modified);
        m_rowsUnsure = true;
        KeepUnreadCause();
        mErrorHandling::NoteOutcome(RowsUnsureText());
    }
    try {
        m_errStorage->AfterFailedStep();
        TellViewsOfRows();
    } catch (...) {
        // A view that cannot follow now reads the table again at its next paint, the marks at
        // their next use.
    }
}

std::vector<int32_t> RawTable::ReadStoredIds() {
    std::vector<int32_t> stored = Store().StoredIds();
    // The row whose read the disk refused is read too: the list of records may come back while the
    // cells do not.
    if (m_unreadId != 0) {
        RawRow probe;
        Store().ReadRow(m_unreadId, probe);
        m_unreadId = 0;
    }
    return stored;
}

void RawTable::TakeStoredRows(const RowsState& aShown, const std::vector<int32_t>& aStored) {
    m_rowsUnsure = false;
    std::vector<int32_t> shown(aShown.Ids);
    std::sort(shown.begin(), shown.end());
    if (shown == aStored) {
        SetRowIds(aShown.Ids);
        SetModified(aShown.Modified);
        return;
    }
    // The file holds other records than the rows shown: those it still holds keep their order,
    // its others follow in the order they were stored, and the table is told to have changed.
    std::vector<int32_t> rows;
    rows.reserve(aStored.size());
    for (const int32_t id : aShown.Ids)
        if (std::binary_search(aStored.begin(), aStored.end(), id)) rows.push_back(id);
    for (const int32_t id : aStored)
        if (!std::binary_search(shown.begin(), shown.end(), id)) rows.push_back(id);
    SetRowIds(rows);
    TouchDealNumbers();
    SetModified(true);
    mErrorHandling::NoteOutcome(QStringLiteral(
        "Таблица изменена не так, как до действия: в ней показаны строки, которые хранятся в рабочих данных "
        "программы (%1 вместо %2).").arg(rows.size()).arg(aShown.Ids.size()));
}

void RawTable::EnsureStoredRows() {
    if (!m_rowsUnsure) return;
    const RowsState shown = KeepRowsState();
    // Raises while the file still cannot be read, saying what the table shows meanwhile.
    std::vector<int32_t> stored;
    try {
        stored = ReadStoredIds();
    } catch (...) {
        KeepUnreadCause();
        mErrorHandling::NoteOutcome(RowsUnsureText());
        throw;
    }
    DropCurrentRow();
    TakeStoredRows(shown, stored);
    TellViewsOfRows();
}

void RawTable::TellViewsOfRows() {
    if (m_rowsAnnounced != m_rowsCount)
        emit OnRowsCountChanged();
    else
        emit OnRowsContentChanged();
}
