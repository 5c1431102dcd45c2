#pragma once
// The reference-book database "Velmora.heap.mdb": finds its folder (the setting "DataBasePath",
// else the folder question of the form registry), opens the file there for this run alone or
// creates it whole, and hands out recordsets over its tables. The program's one instance is
// mxDictsHeap::HDB() (refbooks/dicts_heap.h).
//
// The file is held exclusively while it is open: a lock file beside it ("Velmora.heap.mdb.lock")
// and SQLite's exclusive locking keep every other process out. A new file (also in place of an
// empty one) is built under a temporary name with all its tables in one transaction and renamed into
// place only when complete, so a failed creation leaves no file. A file held elsewhere, a file or
// folder the user may not write, a file with damaged pages (checked before anything is written) and
// a full disk are refused with a message for the user (refbooks/heap_faults.h).
#include "data/engine/db_engine.h"
#include "data/engine/db_engine_cursor.h"
#include "refbooks/heap_recordset.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
namespace heapdetail {
class HeapTable;
struct HeapSync;
}

class HeapDataBase {
public:
    HeapDataBase();
    ~HeapDataBase();
    HeapDataBase(const HeapDataBase&) = delete;
    HeapDataBase& operator=(const HeapDataBase&) = delete;

    // True when the database is open; otherwise tries to open or create it (asking for the folder
    // when needed). False without a message when the folder question was declined, after the
    // message "Работа программы без базы данных не возможна." when the folder could not be had;
    // failures of the file itself are raised with the call trace.
    bool Initialize();
    bool IsOpen() const { return m_db != nullptr; }

    // A recordset of the table in rowid order; nullptr when no database is open.
    std::unique_ptr<HeapRecordset> OpenRs(const QString& aTable);
    // A table cursor in the order of the index, with seek; nullptr when no database is open.
    std::unique_ptr<dbe::TableCursor> OpenRs(const QString& aTable, const QString& aIndex);

    // The open database, for a transaction around bulk work; nullptr when none is open.
    dbe::Database* Database() const { return m_db.get(); }
    // The database file's path; empty when none is open.
    QString FileName() const;
    // Closes the database and lets the file go; recordsets still held fail from then on.
    void Close();

    // Test seam: called after each table of a new database is made; a throw there fails the creation.
    static std::function<void(const QString& aTable)> TestAfterTableCreated;

private:
    QString RequestPathFolderDataBase();
    bool CreateHeapDataBase();
    void TakeLock(const QString& aPath);
    std::unique_ptr<dbe::Database> OpenExisting(const QString& aPath);
    std::unique_ptr<dbe::Database> CreateWhole(const QString& aPath);
    void CreateTables(dbe::Database& aDb);
    std::shared_ptr<heapdetail::HeapTable> Table(const QString& aTable);

    std::unique_ptr<dbe::Database> m_db;
    std::unique_ptr<QLockFile> m_lock;
    QHash<QString, std::shared_ptr<heapdetail::HeapTable>> m_tables;  // by lower-case name
    std::shared_ptr<heapdetail::HeapSync> m_sync;
};
