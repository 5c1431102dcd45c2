#pragma once
// The error store of the document: errors of one cell, of a whole row, or of the table, kept in
// the table ErrStorage of the working database and keyed by row identifier and column.
//
// The grid asks RowHasErrors/CellHasErrors for every cell it paints: both answer from an index in
// memory that every change of the store keeps in step with the table, never with a query. A
// rollback of the working database marks the index stale, and it is read again once the rollback has
// finished: at once after a rollback asked for, after a failed step, or when control is back in the
// event loop after one SQLite made on a failure (the files may refuse until then); before any other
// use of the store too. A reading that fails leaves it stale. OnErrorsCountChanged follows every change of the
// count, synchronously, unless LockNotifications is set; a bulk check sets it for its length and
// announces the result itself.
#include "data/document/err_item.h"
#include "shared/program_error.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class WorkingDataBase;
namespace dbe {
class TableCursor;
}

class ErrStorage : public QObject {
    Q_OBJECT
public:
    enum SrcType : int32_t { kCellError = 1, kRowError = 2, kTableError = 3 };

    // Works on the given working database, or on mxUtils::WDB() when there is none.
    explicit ErrStorage(WorkingDataBase* workingDataBase = nullptr, QObject* parent = nullptr);
    ~ErrStorage() override;

    // While set, changes of the count raise no event.
    bool LockNotifications = false;
    // Raises the count's event as it is now (a bulk run that unlocks after a failure: the count its
    // undoing restored went unannounced).
    void AnnounceErrorsCount() { emit OnErrorsCountChanged(); }

    // Opens the store's recordset and empties the table; raises no event.
    void Initialize();

    void AddCellError(int32_t aRowID, int32_t aColNum, const QString& aErrText);
    void AddRowError(int32_t aRowID, const QString& aErrText);
    void AddTableError(const QString& aErrText);

    // The cell has at least one cell error (row and table errors do not count).
    bool CellHasErrors(int32_t aRowID, int32_t aColNum) const;
    // The row has a cell error or a row error.
    bool RowHasErrors(int32_t aRowID);
    bool HasAnyErrors() const;
    int32_t ErrorsCount() const { return m_count; }
    void InvalidateCache();

    // The cell's errors, then (when asked) the row's errors.
    ErrItems GetCellErrors(int32_t aRowID, int32_t aColNum, bool aIncludeRowErrors);
    // When asked, all cell errors of the row in ascending column order, then the row's errors.
    ErrItems GetRowErrors(int32_t aRowID, bool aIncludeAllCellErrors);

    void ClearAllArrors();
    // Removes the cell and row errors of one row; each removed error changes the count by one.
    void ClearErrorsInRow(int32_t aRowID);
    // The same for many rows (deleted rows), in one transaction and with one count change.
    void ClearErrorsInRows(const QList<int32_t>& aRowIDs);

    // After a rollback: the marks and their count read again from the table (false, still stale,
    // when it cannot be read now). EnsureMarks does it when they are stale and raises the reading's
    // failure.
    bool Refresh();
    void EnsureMarks();
    bool IsStale() const { return m_stale; }
    // Why the marks could not be read the last time they were tried (the disk's kind of refusal).
    ProgramError::Shortage UnreadCause() const { return m_unreadCause; }
    // A step that may fail keeps the picture it starts from: after the failure the marks are read
    // again, or, while they cannot be, the kept picture is shown (what the table holds once the
    // rollback is complete) and stays stale. DropKeptMarks once the step is done.
    void KeepMarks();
    void DropKeptMarks();
    void AfterFailedStep();
    // The same for a change of the marks alone (a check) while it lives, unless a table step keeps
    // the picture already: Done once the change has lasted.
    class MarksStep {
    public:
        explicit MarksStep(ErrStorage& aStore);
        ~MarksStep();
        MarksStep(const MarksStep&) = delete;
        MarksStep& operator=(const MarksStep&) = delete;
        void Done() { m_done = true; }

    private:
        ErrStorage& m_store;
        bool m_own;
        bool m_done = false;
    };

    // Every stored error in index order: cell errors by row and column, then row errors, then
    // table errors.
    void ForEachError(const std::function<void(int32_t srcType, int32_t rowId, int32_t colNum, const QString& text)>& fn);

signals:
    void OnErrorsCountChanged();

private:
    // What the table holds for one row: the number of row errors, and per column the number of
    // cell errors (few columns per row, so a short list).
    struct RowMarks {
        int32_t rowErrors = 0;
        std::vector<std::pair<int32_t, int32_t>> cells;
        bool empty() const { return rowErrors == 0 && cells.empty(); }
    };

    WorkingDataBase& wdb();
    dbe::TableCursor& rs();
    void AddError(int32_t srcType, int32_t rowId, int32_t colNum, const QString& text);
    // Deletes the cell and row errors of a row from the table and the index; gives how many went.
    int32_t DeleteErrorsOfRow(int32_t rowId);
    // Appends the stored errors of one kind of a row (of one column when colNum > 0), in index order.
    void CollectErrors(int32_t srcType, int32_t rowId, int32_t colNum, ErrItems& rItems);
    // The cell errors of one column (or of all columns), then the row errors, as asked.
    ErrItems RowErrorsOf(int32_t rowId, std::optional<int32_t> colNum, bool cellErrors, bool rowErrors);
    void Mark(int32_t srcType, int32_t rowId, int32_t colNum, int32_t delta);
    static void MarkIn(QHash<int32_t, RowMarks>& rRows, int32_t srcType, int32_t rowId, int32_t colNum, int32_t delta);
    void ChangeErrorsCountBy(int32_t delta);
    void SetErrorsCount(int32_t count);

    WorkingDataBase* m_wdb;
    std::unique_ptr<dbe::TableCursor> m_rs;
    std::shared_ptr<void> m_rollbackSubscription;
    int32_t m_count = 0;
    int32_t m_lastId = 0;
    QHash<int32_t, RowMarks> m_rows;  // rows with cell or row errors
    bool m_stale = false;  // a rollback may have changed the table since m_rows was read
    ProgramError::Shortage m_unreadCause = ProgramError::Shortage::Failure;
    // The picture a step started from, kept as what the step changed of it: the old marks of each
    // row it touched (none for a row that had none), or the whole picture once the step replaced it
    // (a clearing, a reading). A copy of all marks at each step would cost a large table's edits.
    struct Kept {
        bool active = false;
        bool whole = false;
        int32_t count = 0;
        QHash<int32_t, std::optional<RowMarks>> rows;
    } m_kept;
    // Before m_rows changes for row aRowId (or as a whole, aRowId 0).
    void Touch(int32_t aRowId);
    bool m_cacheValid = false;
    int32_t m_cacheRowId = 0;
    bool m_cacheResult = false;
};
