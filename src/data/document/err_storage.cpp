/*
 * Stores validation errors (cell, row and table) in the ErrStorage table of the working database's
 * second database. It also keeps an in-memory picture of them: for each row, how many row errors
 * it has and how many errors each of its cells has. This lets the grid ask whether a row or cell
 * has errors without running a query, while texts are read from the table only when asked for.
 * Initialize() must run before any other use, or rs() raises error 91. A rollback of that database
 * marks the picture stale, and EnsureMarks() reads it again from the table. A MarksStep records,
 * through Touch(), what each row's marks were before a step changed them, so that if the step
 * fails and the table cannot be read again, those marks can be put back. Every change to the error
 * count emits OnErrorsCountChanged unless LockNotifications is set.
 */
#include "data/document/err_storage.h"

#include "data/engine/db_engine_cursor.h"
#include "data/engine/working_database.h"
#include "shared/conversions.h"
#include "shared/program_error.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace {

using mErrorHandling::ToLongOrDefault;

// A missing value, or one that is not a number, reads as 0.
int32_t LongField(const dbe::TableCursor& rs, const QString& name) { return ToLongOrDefault(rs.GetValue(name), 0); }

const QString kSrcType = QStringLiteral("SrcType");
const QString kRowId = QStringLiteral("RowID");
const QString kColNum = QStringLiteral("ColNum");
const QString kErrText = QStringLiteral("ErrText");

}  // namespace

ErrStorage::ErrStorage(WorkingDataBase* workingDataBase, QObject* parent)
    : QObject(parent), m_wdb(workingDataBase) {}

ErrStorage::~ErrStorage() = default;

// The database given at construction, or else the one mxUtils::WDB() returns.
WorkingDataBase& ErrStorage::wdb() { return m_wdb ? *m_wdb : mxUtils::WDB(); }

dbe::TableCursor& ErrStorage::rs() {
    if (!m_rs) mErrorHandling::Raise(91, QString(), QStringLiteral("Хранилище ошибок не инициализировано."));
    return *m_rs;
}

void ErrStorage::Initialize() {
    VM_PROC_BEGIN
    VM_STEP(100);
    WorkingDataBase& w = wdb();
    // Fixes the database in m_wdb, because the rollback handler below dereferences m_wdb.
    m_wdb = &w;
    // The old cursor is released before the new one is opened on the same table.
    m_rs.reset();
    m_rs = w.OpenRs_ErrStorage_ByErrPos();
    VM_STEP(110);
    // Starts from an empty table, so the counters, IDs and marks can all start from zero.
    w.ClearErrStorage();
    m_count = 0;
    m_lastId = 0;
    m_rows.clear();
    InvalidateCache();
    VM_STEP(120);
    // A rollback of the working database may take stored errors back. The table is read again
    // once the rollback is over: inside it (a failure being raised) the file may still refuse.
    m_stale = false;
    m_kept = Kept();
    m_rollbackSubscription = w.SecondDataBase().OnRollback([this] {
        m_stale = true;
        // Outside a rollback that failure caused, the marks are read at once. Inside one, the
        // reread is queued so that it runs after the rollback has finished.
        if (!m_wdb->SecondDataBase().RollingBackOnFailure())
            Refresh();
        else
            QMetaObject::invokeMethod(this, [this] { Refresh(); }, Qt::QueuedConnection);
    });
    VM_PROC_END("ErrStorage", "Initialize")
}

void ErrStorage::AddError(int32_t srcType, int32_t rowId, int32_t colNum, const QString& text) {
    // Rereads stale marks first, so the increment below lands on the current picture and not on
    // one that a later reread would replace.
    EnsureMarks();
    ++m_lastId;
    dbe::TableCursor& r = rs();
    r.AddNew();
    r.SetValue(QStringLiteral("ID"), Value(m_lastId));
    r.SetValue(kSrcType, Value(srcType));
    r.SetValue(kRowId, Value(rowId));
    r.SetValue(kColNum, Value(colNum));
    r.SetValue(kErrText, Value(text));
    // If storing the row fails, the pending row is cancelled and the error is passed on, so the
    // marks and the count do not change.
    try {
        r.Update();
    } catch (...) {
        r.CancelUpdate();
        throw;
    }
    Mark(srcType, rowId, colNum, 1);
    InvalidateCache();
    ChangeErrorsCountBy(1);
}

void ErrStorage::AddCellError(int32_t aRowID, int32_t aColNum, const QString& aErrText) {
    VM_PROC_BEGIN
    AddError(kCellError, aRowID, aColNum, aErrText);
    VM_PROC_END("ErrStorage", "AddCellError")
}

void ErrStorage::AddRowError(int32_t aRowID, const QString& aErrText) {
    VM_PROC_BEGIN
    AddError(kRowError, aRowID, 0, aErrText);
    VM_PROC_END("ErrStorage", "AddRowError")
}

void ErrStorage::AddTableError(const QString& aErrText) {
    VM_PROC_BEGIN
    AddError(kTableError, 0, 0, aErrText);
    VM_PROC_END("ErrStorage", "AddTableError")
}

// Table errors are counted but have no marks: MarkIn ignores them, and they touch no row.
void ErrStorage::Mark(int32_t srcType, int32_t rowId, int32_t colNum, int32_t delta) {
    if (srcType == kCellError || srcType == kRowError) Touch(rowId);
    MarkIn(m_rows, srcType, rowId, colNum, delta);
}

void ErrStorage::Touch(int32_t aRowId) {
    // Nothing to record when no step is active, or when the whole picture is already kept.
    if (!m_kept.active || m_kept.whole) return;
    if (aRowId == 0) {
        // The step replaces the picture: what it started from is the picture with its changes
        // undone, i.e. the rows kept so far as they were, the others as they are now.
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (!m_kept.rows.contains(it.key())) m_kept.rows.insert(it.key(), it.value());
        // Entries saying "the row had no marks" are dropped because a whole-picture restore clears
        // m_rows first, so such rows need no entry to end up absent.
        m_kept.rows.removeIf([](const auto& aKept) { return !aKept.value(); });
        m_kept.whole = true;
        return;
    }
    if (m_kept.rows.contains(aRowId)) return;
    const auto it = m_rows.constFind(aRowId);
    // The first touch of a row keeps its marks from before this step; nullopt means the row had
    // none, so a restore removes it.
    m_kept.rows.insert(aRowId, it == m_rows.constEnd() ? std::nullopt : std::optional<RowMarks>(*it));
}

void ErrStorage::MarkIn(QHash<int32_t, RowMarks>& rRows, int32_t srcType, int32_t rowId, int32_t colNum, int32_t delta) {
    if (srcType != kCellError && srcType != kRowError) return;
    // Creates an empty entry for a new row; the check at the end removes it again if it stays
    // empty.
    RowMarks& m = rRows[rowId];
    if (srcType == kRowError) {
        m.rowErrors = std::max(0, m.rowErrors + delta);
    } else {
        // For example, two errors added to column 13 give the pair (13, 2). Two removals bring it
        // to 0 and erase the pair, and if the row then has no row errors the row leaves the hash.
        // A removal for a column with no pair does nothing.
        auto it = std::find_if(m.cells.begin(), m.cells.end(), [colNum](const auto& c) { return c.first == colNum; });
        if (it == m.cells.end()) {
            if (delta > 0) m.cells.emplace_back(colNum, delta);
        } else if ((it->second += delta) <= 0) {
            m.cells.erase(it);
        }
    }
    if (m.empty()) rRows.remove(rowId);
}

bool ErrStorage::CellHasErrors(int32_t aRowID, int32_t aColNum) const {
    const auto it = m_rows.constFind(aRowID);
    if (it == m_rows.constEnd()) return false;
    return std::any_of(it->cells.begin(), it->cells.end(), [aColNum](const auto& c) { return c.first == aColNum; });
}

bool ErrStorage::RowHasErrors(int32_t aRowID) {
    // Caches the answer for one row, because the grid asks about the same row many times in a row.
    // Every change to the marks calls InvalidateCache(), which drops this cached answer.
    if (m_cacheValid && m_cacheRowId == aRowID) return m_cacheResult;
    m_cacheResult = m_rows.contains(aRowID);
    m_cacheRowId = aRowID;
    m_cacheValid = true;
    return m_cacheResult;
}

bool ErrStorage::HasAnyErrors() const { return m_count > 0; }

void ErrStorage::InvalidateCache() { m_cacheValid = false; }

void ErrStorage::CollectErrors(int32_t srcType, int32_t rowId, int32_t colNum, ErrItems& rItems) {
    dbe::TableCursor& r = rs();
    QList<Value> keys{Value(srcType), Value(rowId)};
    if (colNum > 0) keys << Value(colNum);
    // Seeks the first record equal to type and row, plus the column when one is given, in the
    // shared cursor's index order. The loop walks forward until the type or row changes, or, when
    // a column is given, until the column changes.
    r.Seek(QStringLiteral("="), keys);
    if (r.NoMatch()) return;
    while (!r.Eof() && LongField(r, kSrcType) == srcType && LongField(r, kRowId) == rowId) {
        const int32_t col = LongField(r, kColNum);
        if (colNum > 0 && col != colNum) break;
        // A row error gets ColNum 0 in its item even when the stored value is different.
        rItems.append(ErrItem{srcType, srcType == kCellError ? col : 0, r.GetText(kErrText)});
        r.MoveNext();
    }
}

ErrItems ErrStorage::RowErrorsOf(int32_t rowId, std::optional<int32_t> colNum, bool cellErrors, bool rowErrors) {
    EnsureMarks();
    ErrItems items;
    const auto it = m_rows.constFind(rowId);
    if (it == m_rows.constEnd()) return items;  // nothing stored for the row: no query
    // The marks decide whether any query is needed. Cell errors are listed before row errors.
    const bool anyCell = colNum ? CellHasErrors(rowId, *colNum) : !it->cells.empty();
    if (cellErrors && anyCell) CollectErrors(kCellError, rowId, colNum.value_or(0), items);
    if (rowErrors && it->rowErrors > 0) CollectErrors(kRowError, rowId, 0, items);
    return items;
}

ErrItems ErrStorage::GetCellErrors(int32_t aRowID, int32_t aColNum, bool aIncludeRowErrors) {
    VM_PROC_BEGIN
    return RowErrorsOf(aRowID, aColNum, true, aIncludeRowErrors);
    VM_PROC_END("ErrStorage", "GetCellErrors")
}

ErrItems ErrStorage::GetRowErrors(int32_t aRowID, bool aIncludeAllCellErrors) {
    VM_PROC_BEGIN
    return RowErrorsOf(aRowID, std::nullopt, aIncludeAllCellErrors, true);
    VM_PROC_END("ErrStorage", "GetRowErrors")
}

void ErrStorage::ClearAllArrors() {
    VM_PROC_BEGIN
    VM_STEP(100);
    wdb().ClearErrStorage();
    VM_STEP(110);
    // Records the whole picture before clearing it, so that a failing step can restore it.
    Touch(0);
    m_rows.clear();
    // The table is now empty and agrees with the empty picture, so a reread pending from a
    // rollback is no longer needed.
    m_stale = false;
    InvalidateCache();
    SetErrorsCount(0);
    VM_PROC_END("ErrStorage", "ClearAllArrors")
}

int32_t ErrStorage::DeleteErrorsOfRow(int32_t rowId) {
    EnsureMarks();
    // A row with no marks has nothing stored, so no query is run. Only cell and row errors are
    // deleted; table errors are stored with row 0.
    if (!m_rows.contains(rowId)) return 0;
    const int64_t n = wdb().SecondDataBase().Execute(
        QStringLiteral("DELETE FROM ErrStorage WHERE SrcType IN (1, 2) AND RowID = ?1"), {Value(rowId)});
    Touch(rowId);
    m_rows.remove(rowId);
    // Returns the number of records the database deleted. The error count is not changed here; the
    // callers change it.
    return int32_t(n);
}

void ErrStorage::ClearErrorsInRow(int32_t aRowID) {
    VM_PROC_BEGIN
    VM_STEP(100);
    InvalidateCache();
    VM_STEP(110);
    const int32_t removed = DeleteErrorsOfRow(aRowID);
    VM_STEP(120);
    // One count change per removed error, as if they went one by one.
    for (int32_t i = 0; i < removed; ++i) ChangeErrorsCountBy(-1);
    VM_PROC_END("ErrStorage", "ClearErrorsInRow")
}

void ErrStorage::ClearErrorsInRows(const QList<int32_t>& aRowIDs) {
    VM_PROC_BEGIN
    VM_STEP(100);
    InvalidateCache();
    int32_t removed = 0;
    {
        // All rows are deleted in one transaction, followed by one count change for the whole
        // batch.
        dbe::Transaction tx(wdb().SecondDataBase());
        VM_STEP(110);
        for (int32_t id : aRowIDs) removed += DeleteErrorsOfRow(id);
        tx.Commit();
    }
    VM_STEP(120);
    if (removed > 0) ChangeErrorsCountBy(-removed);
    VM_PROC_END("ErrStorage", "ClearErrorsInRows")
}

void ErrStorage::ForEachError(
    const std::function<void(int32_t srcType, int32_t rowId, int32_t colNum, const QString& text)>& fn) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Opens a cursor of its own, so the shared cursor's position is not moved. Errors come in the
    // order of that index.
    auto walk = wdb().OpenRs_ErrStorage_ByErrPos();
    VM_STEP(110);
    for (; !walk->Eof(); walk->MoveNext())
        fn(LongField(*walk, kSrcType), LongField(*walk, kRowId), LongField(*walk, kColNum), walk->GetText(kErrText));
    VM_PROC_END("ErrStorage", "ForEachError")
}

bool ErrStorage::Refresh() {
    // Returns false only when a reread was needed and failed. The marks then stay stale, so the
    // next EnsureMarks() tries again.
    if (!m_stale) return true;
    try {
        EnsureMarks();
    } catch (...) {
        return false;
    }
    return true;
}

void ErrStorage::EnsureMarks() {
    // Before Initialize() there is no cursor, and nothing is read.
    if (!m_stale || !m_rs) return;
    // Read whole before anything changes: a reading that fails leaves the picture as it was.
    QHash<int32_t, RowMarks> read;
    int32_t count = 0;
    try {
        auto all = wdb().SecondDataBase().OpenSelect(QStringLiteral("SELECT SrcType, RowID, ColNum FROM ErrStorage"));
        for (; !all->Eof(); all->MoveNext()) {
            MarkIn(read, ToLongOrDefault(all->GetValue(0), 0), ToLongOrDefault(all->GetValue(1), 0),
                   ToLongOrDefault(all->GetValue(2), 0), 1);
            ++count;
        }
    } catch (...) {
        // Keeps a short description of why the reread failed before passing the failure on.
        m_unreadCause = mErrorHandling::CurrentError().shortage();
        throw;
    }
    // The new picture replaces the whole old one, so a running step keeps the whole old picture
    // first.
    Touch(0);
    m_rows.swap(read);
    m_stale = false;
    InvalidateCache();
    // Announced even when the count is the same: a failed step may have announced another meanwhile
    // (a check clears the marks before it finds them again).
    SetErrorsCount(count);
}

// The fields are active, whole, count and rows: a step starts with the current count and no rows
// kept yet.
void ErrStorage::KeepMarks() { m_kept = {true, false, m_count, {}}; }

void ErrStorage::DropKeptMarks() { m_kept = Kept(); }

// Only the outermost step owns the record; a nested step finds it active and leaves it alone, so
// that the outer step decides what happens.
ErrStorage::MarksStep::MarksStep(ErrStorage& aStore) : m_store(aStore), m_own(!aStore.m_kept.active) {
    if (m_own) m_store.KeepMarks();
}

ErrStorage::MarksStep::~MarksStep() {
    if (!m_own) return;
    // A step marked done keeps its changes and only drops the record. Any other ending goes to
    // AfterFailedStep().
    if (m_done) {
        m_store.DropKeptMarks();
        return;
    }
    try {
        m_store.AfterFailedStep();
    } catch (...) {
        // A view that cannot follow now reads the marks at its next use.
    }
}

// The record is taken out first, so the step ends even when the marks cannot be restored.
void ErrStorage::AfterFailedStep() {
    Kept kept = std::exchange(m_kept, Kept());
    // If the marks are not stale, or the table could be read again, the picture is already right
    // and nothing is restored. Old marks are put back only when a rollback made them stale and the
    // reread failed.
    if (Refresh() || !kept.active) return;
    // After a whole-picture change, only the rows in the record existed before the step; every row
    // not listed had no marks.
    if (kept.whole) m_rows.clear();
    for (auto it = kept.rows.cbegin(); it != kept.rows.cend(); ++it) {
        if (it.value())
            m_rows.insert(it.key(), *it.value());
        else
            m_rows.remove(it.key());
    }
    InvalidateCache();
    // Restores the count from when the step began, which also emits the notification.
    SetErrorsCount(kept.count);
}

// Used for single adds and removals; SetErrorsCount below replaces the count after a reread or a
// restore.
void ErrStorage::ChangeErrorsCountBy(int32_t delta) {
    m_count += delta;
    if (!LockNotifications) emit OnErrorsCountChanged();
}

void ErrStorage::SetErrorsCount(int32_t count) {
    m_count = count;
    if (!LockNotifications) emit OnErrorsCountChanged();
}
