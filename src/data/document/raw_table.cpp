/*
 * Keeps the document's rows as identifiers in display order in m_ids, of which only the first
 * m_rowsCount entries count. Cell values sit in a RawRowsStore keyed by identifier, and an
 * ErrStorage is keyed by the same identifiers. Reads go through one cached row (m_rowCache for
 * m_currentRow). Adding rows first creates the records in a store transaction and then splices
 * their identifiers into m_ids. Deleting rows runs in a TableWriteBatch that destroys the records,
 * compacts m_ids and clears the removed rows' errors. A failed read marks the rows unsure and
 * keeps its cause.
 */
#include "data/document/raw_table.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table_store.h"
#include "data/document/table_batch.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr int kFirstCapacity = 1024;
constexpr int kColumnProgressEvery = 128;
}  // namespace

RawTable::RawTable(QObject* parent) : QObject(parent) {
    // Connected to its own signals, so every count or rebind announcement records the count it
    // announced in m_rowsAnnounced.
    const auto announced = [this] { m_rowsAnnounced = m_rowsCount; };
    connect(this, &RawTable::OnRowsCountChanged, this, announced);
    connect(this, &RawTable::OnRebind, this, announced);
}

RawTable::~RawTable() = default;

RawRowsStore& RawTable::Store() {
    if (!m_store) {
        auto store = std::make_unique<RawRowsStore>();
        // The first Store() call makes the error store too, but only when none exists yet.
        if (!m_errStorage) m_errStorage = MakeErrStorage();
        m_store = std::move(store);
    }
    return *m_store;
}

std::unique_ptr<ErrStorage> RawTable::MakeErrStorage() {
    auto errors = std::make_unique<ErrStorage>();
    connect(errors.get(), &ErrStorage::OnErrorsCountChanged, this,
            &RawTable::ErrStorage_OnErrorsCountChanged);
    errors->Initialize();
    return errors;
}

void RawTable::Initialize() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A store made now comes with an empty error store of its own.
    const bool madeBefore = m_store != nullptr;
    Store().Clear();
    VM_STEP(110);
    m_lastRowId = 0;
    ++m_tableStamp;
    m_rowsUnsure = false;
    m_unreadCause = ProgramError::Shortage::Failure;
    m_unreadFault.reset();
    m_unreadId = 0;
    // Assigning a fresh vector releases the capacity, which clear() would keep.
    m_ids = std::vector<int32_t>();
    m_rowsCount = 0;
    m_colsCount = RawRow::kColsCount;
    DropCurrentRow();
    TouchDealNumbers();
    VM_STEP(120);
    // The new error store's Initialize empties the table without raising an event, and the old one
    // is destroyed as it is replaced.
    if (madeBefore) m_errStorage = MakeErrStorage();
    VM_STEP(130);
    m_modified = false;
    // Emitted even when m_modified was already false, unlike SetModified.
    emit OnModifiedChanged();
    VM_PROC_END("RawTable", "Initialize")
}

void RawTable::ErrStorage_OnErrorsCountChanged() { emit OnErrorsCountChanged(); }

bool RawTable::ReadRowsAgain() noexcept {
    if (!m_rowsUnsure) return true;
    // Any exception ends as false, so this never throws.
    try {
        EnsureStoredRows();
    } catch (...) {
        // A quiet try tells nobody: what it would say is no outcome of the next failure reported.
        mErrorHandling::TakeNotedOutcome();
        return false;
    }
    return true;
}

void RawTable::SetModified(bool aValue) {
    if (m_modified == aValue) return;
    m_modified = aValue;
    emit OnModifiedChanged();
}

int RawTable::RowNumToRowID(int aRow) const {
    // Outside 1..m_rowsCount the result is 0, which no record has, since identifiers start at 1.
    return aRow >= 1 && aRow <= m_rowsCount ? m_ids[size_t(aRow - 1)] : 0;
}

int RawTable::RowIDToRowNum(int aRowID) const {
    if (aRowID <= 0) return 0;
    const auto end = m_ids.begin() + m_rowsCount;
    // A linear search over the live identifiers only. Example: with [5, 9], identifier 9 is at
    // index 1, so it is row 2.
    const auto it = std::find(m_ids.begin(), end, aRowID);
    return it == end ? 0 : int(it - m_ids.begin()) + 1;
}

bool RawTable::MoveToRow(int aRow) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The check on aRow > 0 keeps m_currentRow 0 (no cached row) from ever counting as a hit.
    if (aRow == m_currentRow && aRow > 0) return true;
    if (aRow < 1 || aRow > m_rowsCount) return false;
    VM_STEP(110);
    DropCurrentRow();
    try {
        // When the store answers false (no such record), the result is false and the rows stay
        // sure; only an exception marks them unsure before it is rethrown.
        if (!Store().ReadRow(m_ids[size_t(aRow - 1)], m_rowCache)) return false;
    } catch (...) {
        NoteReadFailed(aRow);
        throw;
    }
    // m_currentRow is set only after a successful read, so a failed read never leaves a stale row
    // current.
    m_currentRow = aRow;
    return true;
    VM_PROC_END("RawTable", "MoveToRow")
}

void RawTable::NoteReadFailed(int aRow) {
    // Whatever failed (the disk, a damaged page), the row's values are not known: no view shows
    // them as empty.
    m_unreadId = RowNumToRowID(aRow);
    KeepUnreadCause();
    // Only the first failure emits OnRowsUnread; later failures only update the identifier and the
    // cause.
    if (m_rowsUnsure) return;
    m_rowsUnsure = true;
    DropCurrentRow();
    emit OnRowsUnread();
}

void RawTable::KeepUnreadCause() {
    ProgramError e = mErrorHandling::CurrentError();
    m_unreadCause = e.shortage();
    // A plain failure keeps the whole error for a later report, while a disk shortage keeps only
    // its kind.
    if (m_unreadCause == ProgramError::Shortage::None)
        m_unreadFault = std::move(e);
    else
        m_unreadFault.reset();
}

QString RawTable::GetCell(int aRow, int aCol) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Column 0 is the row number itself and reads nothing.
    if (aCol == 0) return QString::number(aRow);
    // A bad column, or a row that is out of range or missing, gives the empty text, but a failed
    // read still throws.
    if (aCol < 0 || aCol > m_colsCount || !MoveToRow(aRow)) return QString();
    return m_rowCache.Cell(aCol);
    VM_PROC_END("RawTable", "GetCell")
}

bool RawTable::GetRow(int aRow, RawRow& rRow) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!MoveToRow(aRow)) return false;
    rRow = m_rowCache;
    return true;
    VM_PROC_END("RawTable", "GetRow")
}

void RawTable::SetCell(int aRow, int aCol, const QString& aValue) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Writes outside the table are ignored and leave the table unmodified.
    if (aCol <= 0 || aCol > m_colsCount || aRow < 1 || aRow > m_rowsCount) return;
    VM_STEP(110);
    // One keyed write; the cached row follows when it is this one, holding what the store reads back.
    if (!Store().WriteCell(m_ids[size_t(aRow - 1)], aCol, aValue)) return;
    // utf8::AsStored makes the cache hold what a reread from the store would give.
    if (aRow == m_currentRow) m_rowCache.SetCell(aCol, utf8::AsStored(aValue));
    if (aCol == 1) TouchDealNumbers();
    VM_STEP(120);
    SetModified(true);
    VM_PROC_END("RawTable", "SetCell")
}

// Identifier array -------------------------------------------------------------------------------

void RawTable::Grow() { GrowBy(1); }

void RawTable::GrowBy(int64_t aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const int64_t needed = int64_t(m_rowsCount) + aCount;
    if (needed > std::numeric_limits<int32_t>::max()) mErrorHandling::Raise(6, QString(), QStringLiteral("Overflow"));
    if (needed > int64_t(m_ids.size())) {
        // Doubling from 1024. Example: an empty array needing 3 slots gets 1024; 1024 slots
        // needing 1500 become 2048. The result is capped at the int32 maximum.
        int64_t capacity = m_ids.empty() ? kFirstCapacity : int64_t(m_ids.size()) * 2;
        while (capacity < needed) capacity *= 2;
        m_ids.resize(size_t(std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max())));
    }
    // The new slots count as rows now, so callers must fill them with identifiers, as AddNewLines
    // and InsertNewLines do.
    m_rowsCount = int(needed);
    TouchDealNumbers();
    VM_PROC_END("RawTable", "GrowBy")
}

std::vector<int32_t> RawTable::CreateRecordForRow(int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    std::vector<int32_t> ids;
    ids.reserve(size_t(aCount));
    RawRowsStore& store = Store();
    // The level from Begin pairs the later Commit or Rollback with this transaction.
    const int level = store.Begin();
    try {
        for (int i = 0; i < aCount; ++i) {
            VM_STEP(110);
            // Identifiers are taken from m_lastRowId, which a rollback does not lower, so they are
            // not reused.
            store.InsertEmptyRow(++m_lastRowId);
            ids.push_back(m_lastRowId);
        }
        VM_STEP(120);
        store.Commit(level);
    } catch (...) {
        // Records that no row will count are not kept.
        try {
            // A failing rollback is swallowed so that the original exception is the one rethrown.
            store.Rollback(level);
        } catch (...) {
        }
        throw;
    }
    return ids;
    VM_PROC_END("RawTable", "CreateRecordForRow")
}

void RawTable::DestroyRecords(const std::vector<int32_t>& aIds) {
    VM_PROC_BEGIN
    VM_STEP(100);
    DropCurrentRow();
    Store().DeleteRows(aIds);
    VM_PROC_END("RawTable", "DestroyRecords")
}

void RawTable::ClearErrorsOfRows(const std::vector<int32_t>& aIds) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // With no errors at all, RowHasErrors is not asked once per removed row.
    if (!m_errStorage || m_errStorage->ErrorsCount() == 0) return;
    QList<int32_t> withErrors;
    for (int32_t id : aIds)
        if (id && m_errStorage->RowHasErrors(id)) withErrors.append(id);
    VM_STEP(110);
    if (!withErrors.isEmpty()) m_errStorage->ClearErrorsInRows(withErrors);
    VM_PROC_END("RawTable", "ClearErrorsOfRows")
}

// Rows ------------------------------------------------------------------------------------------

void RawTable::AddNewLines(int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aCount <= 0) return;
    // The records are made before the array grows, so a failed creation leaves m_ids and the count
    // untouched.
    const std::vector<int32_t> ids = CreateRecordForRow(aCount);
    VM_STEP(110);
    const int oldCount = m_rowsCount;
    GrowBy(aCount);
    std::copy(ids.begin(), ids.end(), m_ids.begin() + oldCount);
    VM_STEP(120);
    SetModified(true);
    emit OnRowsCountChanged();
    VM_PROC_END("RawTable", "AddNewLines")
}

void RawTable::InsertNewLines(int aBeforeRowNum, int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aCount <= 0 || aBeforeRowNum <= 0) return;
    // A position past the last row appends instead.
    if (aBeforeRowNum > m_rowsCount) {
        AddNewLines(aCount);
        return;
    }
    VM_STEP(110);
    const std::vector<int32_t> ids = CreateRecordForRow(aCount);
    const int oldCount = m_rowsCount;
    GrowBy(aCount);
    VM_STEP(120);
    int32_t* a = m_ids.data();
    // Example: 5 rows, insert 3 before row 2. Rows 2..5 move to rows 5..8, and the new identifiers
    // take rows 2..4.
    std::memmove(a + aBeforeRowNum - 1 + aCount, a + aBeforeRowNum - 1, size_t(oldCount - aBeforeRowNum + 1) * sizeof(int32_t));
    std::copy(ids.begin(), ids.end(), m_ids.begin() + (aBeforeRowNum - 1));
    // Row numbers from the insertion point on now name other rows, so the cached row is dropped.
    DropCurrentRow();
    VM_STEP(130);
    SetModified(true);
    emit OnRowsCountChanged();
    VM_PROC_END("RawTable", "InsertNewLines")
}

void RawTable::DeleteRows(int aRowNum, int aCount, bool aDontNotify) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aRowNum <= 0 || aRowNum > m_rowsCount || aCount <= 0) return;
    // The count is clipped to the rows there are. Example: 10 rows, from row 8, count 5 → 3.
    aCount = std::min(aCount, m_rowsCount - aRowNum + 1);
    VM_STEP(110);
    // The rows, their records and their errors go together or not at all.
    TableWriteBatch batch(*this);
    int32_t* a = m_ids.data();
    const std::vector<int32_t> removed(a + aRowNum - 1, a + aRowNum - 1 + aCount);
    DestroyRecords(removed);
    VM_STEP(120);
    const int behind = m_rowsCount - (aRowNum - 1 + aCount);
    std::memmove(a + aRowNum - 1, a + aRowNum - 1 + aCount, size_t(behind) * sizeof(int32_t));
    // The vacated tail slots are zeroed, so identifiers past the count read as 0.
    std::fill(a + m_rowsCount - aCount, a + m_rowsCount, 0);
    m_rowsCount -= aCount;
    TouchDealNumbers();
    ClearErrorsOfRows(removed);
    VM_STEP(130);
    SetModified(true);
    batch.Commit();
    // aDontNotify lets the caller send the count event itself.
    if (!aDontNotify) emit OnRowsCountChanged();
    VM_PROC_END("RawTable", "DeleteRows")
}

void RawTable::CompactRows(int aFrom, const std::vector<uint8_t>& aDelete) {
    VM_PROC_BEGIN
    VM_STEP(100);
    std::vector<int32_t> removed;
    // aDelete is indexed by row number, with slot 0 unused, as the callers build it.
    for (int r = aFrom; r <= m_rowsCount; ++r)
        if (aDelete[size_t(r)]) removed.push_back(m_ids[size_t(r - 1)]);
    // The rows, their records and their errors go together or not at all.
    TableWriteBatch batch(*this);
    DestroyRecords(removed);
    VM_STEP(110);
    // Rows before aFrom keep their places. Example: rows 1..5, aFrom 2, deleting 2 and 4 leaves
    // rows 1, 3 and 5, so the count is 3.
    int kept = aFrom - 1;
    for (int r = aFrom; r <= m_rowsCount; ++r)
        if (!aDelete[size_t(r)]) m_ids[size_t(kept++)] = m_ids[size_t(r - 1)];
    std::fill(m_ids.begin() + kept, m_ids.begin() + m_rowsCount, 0);
    m_rowsCount = kept;
    TouchDealNumbers();
    ClearErrorsOfRows(removed);
    VM_STEP(120);
    SetModified(true);
    batch.Commit();
    emit OnRowsCountChanged();
    VM_PROC_END("RawTable", "CompactRows")
}

void RawTable::DeleteRowRanges(const QList<QPair<int, int>>& aRanges) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_rowsCount <= 0) return;
    std::vector<uint8_t> marks(size_t(m_rowsCount) + 1, 0);
    int first = std::numeric_limits<int>::max();
    bool any = false;
    for (const auto& range : aRanges) {
        // A range ending past the last row raises error 9 before anything is deleted. A start
        // below 1 is clamped, and a range whose start exceeds its end marks nothing.
        if (range.second > m_rowsCount)
            mErrorHandling::Raise(9, QString(), QStringLiteral("Subscript out of range"));
        for (int r = std::max(range.first, 1); r <= range.second; ++r) {
            marks[size_t(r)] = 1;
            any = true;
        }
        // first may exceed the row count when only empty ranges lie low, which the check below
        // turns into no deletion.
        first = std::min(first, std::max(range.first, 1));
    }
    if (!any || first > m_rowsCount) return;
    VM_STEP(110);
    CompactRows(first, marks);
    VM_PROC_END("RawTable", "DeleteRowRanges")
}

void RawTable::DeleteRowsByFlags(const QByteArray& aFlags) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Byte 0 of the flags is ignored, as are flags beyond the last row. Example: 4 bytes give rows
    // 1..3.
    const int n = std::min(int(aFlags.size()) - 1, m_rowsCount);
    std::vector<uint8_t> marks(size_t(m_rowsCount) + 1, 0);
    bool any = false;
    for (int r = 1; r <= n; ++r)
        if (aFlags.at(r)) {
            marks[size_t(r)] = 1;
            any = true;
        }
    if (!any) return;
    VM_STEP(110);
    CompactRows(1, marks);
    VM_PROC_END("RawTable", "DeleteRowsByFlags")
}

void RawTable::ClearErrors() {
    // Without an error store there is nothing to clear.
    if (m_errStorage) m_errStorage->ClearAllArrors();
}

// Columns ---------------------------------------------------------------------------------------

void RawTable::ShiftColumns(int aColNum, bool aInsert) {
    // An out-of-range column or an empty table does nothing, not even a progress event.
    if (aColNum < 1 || aColNum > m_colsCount || m_rowsCount <= 0) return;
    TouchDealNumbers();
    emit OnProgressStart(aInsert ? QStringLiteral("Вставка столбца...") : QStringLiteral("Удаление столбца..."));
    {
        // Every record belongs to a row: the shift runs over the records by identifier, a slice per
        // progress step, inside the database; the slices last together or not at all.
        TableWriteBatch batch(*this);
        DropCurrentRow();
        const int32_t last = m_lastRowId;
        // Slices of 128 identifiers. Example: with last 300 the slices are 1–128, 129–256 and
        // 257–300. Progress is reported at 128 and 256 only, so the last slice sends none before
        // the stop.
        for (int32_t from = 1; from <= last; from += kColumnProgressEvery) {
            const int32_t to = std::min<int32_t>(last, from + kColumnProgressEvery - 1);
            Store().ShiftFields(aColNum, aInsert, from, to);
            if (to % kColumnProgressEvery == 0) emit OnProgressChange(double(to) / last);
        }
        batch.Commit();
    }
    // The cache is dropped again after the batch, so no row read before the commit stays cached.
    DropCurrentRow();
    emit OnProgressStop();
    SetModified(true);
    emit OnRowsContentChanged();
}

void RawTable::DeleteColumn(int aColNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    ShiftColumns(aColNum, false);
    VM_PROC_END("RawTable", "DeleteColumn")
}

void RawTable::InsertColumn(int aBeforeColNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    ShiftColumns(aBeforeColNum, true);
    VM_PROC_END("RawTable", "InsertColumn")
}
