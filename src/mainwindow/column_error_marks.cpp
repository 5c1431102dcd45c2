/*
 * Rewrites a table's stored errors when a column is inserted or deleted, so cell errors keep
 * pointing at the same values. Shift copies every error, clears the store and re-adds the errors
 * inside one transaction on the second database, with notifications locked. It then signals once
 * if the error count changed.
 */
#include "mainwindow/column_error_marks.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/db_engine.h"
#include "data/engine/working_database.h"
#include "shared/program_error.h"

#include <vector>

namespace {

struct StoredError {
    int32_t src;
    int32_t row;
    int32_t col;
    QString text;
};

// aDelta +1 for an insert before aColumn, -1 for deleting aColumn.
void Shift(RawTable& aTable, int aColumn, int aDelta) {
    ErrStorage* store = aTable.errStorage();
    // A missing store, an empty store or a column outside 1..ColsCount leaves the errors
    // untouched.
    if (!store || !store->HasAnyErrors() || aColumn < 1 || aColumn > aTable.ColsCount()) return;
    std::vector<StoredError> all;
    bool moves = false;
    store->ForEachError([&](int32_t src, int32_t row, int32_t col, const QString& text) {
        all.push_back({src, row, col, text});
        if (src == ErrStorage::kCellError && col >= aColumn) moves = true;
    });
    // Nothing is rewritten when no cell error sits at or after the column.
    if (!moves) return;

    const int32_t before = store->ErrorsCount();
    const bool locked = store->LockNotifications;
    store->LockNotifications = true;
    try {
        dbe::Transaction tx(mxUtils::WDB().SecondDataBase());
        store->ClearAllArrors();
        for (const StoredError& e : all) {
            int32_t col = e.col;
            if (e.src == ErrStorage::kCellError && col >= aColumn) {
                // Example with ColsCount 96: deleting column 3 drops its errors and moves column
                // 5's errors to 4. Inserting before column 3 moves column 96's errors to 97, which
                // is past the table, so they are dropped.
                if (aDelta < 0 && col == aColumn) continue;
                col += aDelta;
                if (col > aTable.ColsCount()) continue;
            }
            switch (e.src) {
            case ErrStorage::kCellError: store->AddCellError(e.row, col, e.text); break;
            case ErrStorage::kRowError: store->AddRowError(e.row, e.text); break;
            default: store->AddTableError(e.text); break;
            }
        }
        tx.Commit();
    } catch (...) {
        store->LockNotifications = locked;
        throw;
    }
    store->LockNotifications = locked;
    if (!locked && store->ErrorsCount() != before) emit store->OnErrorsCountChanged();
}

}  // namespace

namespace ColumnErrorMarks {

void ShiftForInsert(RawTable& aTable, int aColumn) {
    VM_PROC_BEGIN
    Shift(aTable, aColumn, +1);
    VM_PROC_END("ColumnErrorMarks", "ShiftForInsert")
}

void ShiftForDelete(RawTable& aTable, int aColumn) {
    VM_PROC_BEGIN
    Shift(aTable, aColumn, -1);
    VM_PROC_END("ColumnErrorMarks", "ShiftForDelete")
}

}  // namespace ColumnErrorMarks
