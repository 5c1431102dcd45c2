#pragma once
// The reference-book database "Velmora.heap.mdb": finds its folder (the setting "DataBasePath",
// else the folder question of the form registry), opens the file there for this run alone or
// creates it whole, and hands out recordsets over its tables. The program's one instance is
// mxDictsHeap::HDB() (refbooks/dicts_heap.h).
//
// The file is held exclusively while it is open: a lock file beside it ("Velmora.heap.mdb.lock")
// and SQLite's exclusive locking keep every other process out. A lock file that names no holder (a
// run ended between making it and writing its name) is taken over once it is a few seconds old; one
// the system will not read is told as that, and the database is not opened.
// A new file is made only where a look said nothing stands at its name, or an empty file (a creation
// cut short); a file the system would not look at is opened, never replaced. It is built under a
// temporary name with all its tables in one transaction and given the name only when complete and
// only if nothing appeared there meanwhile, so a failed creation leaves no file and replaces none. A
// symbolic link at the name is never followed (the database would be made or read where it leads).
// The file holds natural persons' identity documents: a new one, its temporary, journal and log are
// the user's alone (0600) from their first byte whatever the process's mask, and so is a folder
// made for it (0700); a file that exists keeps the bits its user gave it, and its log and lock file
// take them. A file held elsewhere, a file or folder the user may not write, a full disk (also one
// with no room for the lock file), any other refusal of the disk (an I/O error, a read-only disk, a
// folder or a link where one of its files goes) and a damaged file are refused with a message for
// the user (refbooks/heap_faults.h). What a creation left of its temporary goes at the next opening.
//
// Damage is looked for at a cost that does not grow with the file: the opening reads the header and
// the first page of every table before anything is written; every page is read only when the last
// run left its lock file or log behind (it may have ended while writing). Damage deeper in the file
// is refused when SQLite meets it: from then on nothing is read from or written to the file, the
// database counts as not open, and the next Initialize lets the file go (and reads it whole, should
// it be chosen again). After a file or folder that could not serve (damaged, full, failing, without
// rights, or blocked by a folder or a link) the next Initialize asks for the folder again; so does
// the first one of a run whose stored folder cannot serve as it stands (no rights, a link at the
// name, a look refused), after showing why. The question offers the stored folder.
#include "data/engine/db_engine.h"
#include "data/engine/db_engine_cursor.h"
#include "refbooks/heap_recordset.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
namespace fileLook {
struct Look;
}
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
    // False also once SQLite has found the open file damaged.
    bool IsOpen() const;

    // A recordset of the table in rowid order; nullptr when no database is open.
    std::unique_ptr<HeapRecordset> OpenRs(const QString& aTable);
    // A table cursor in the order of the index, with seek; nullptr when no database is open.
    std::unique_ptr<dbe::TableCursor> OpenRs(const QString& aTable, const QString& aIndex);

    // The open database, for a transaction around bulk work; nullptr when none is open.
    dbe::Database* Database() const { return IsOpen() ? m_db.get() : nullptr; }
    // The database file's path; empty when none is open.
    QString FileName() const;
    // Closes the database and lets the file go; recordsets still held fail from then on.
    void Close();

    // Test seam: called after each table of a new database is made; a throw there fails the creation.
    static std::function<void(const QString& aTable)> TestAfterTableCreated;

private:
    QString RequestPathFolderDataBase();
    bool StoredFolderServes(const QString& aFolder, const fileLook::Look& aLook);
    bool CreateHeapDataBase();
    void OpenOrCreate(const QString& aPath);
    // True when a lock file was there before, left by a run that ended without letting it go.
    bool TakeLock(const QString& aPath);
    std::unique_ptr<dbe::Database> OpenExisting(const QString& aPath, bool aEveryPage);
    std::unique_ptr<dbe::Database> OpenRefusedToLook(const QString& aPath, int aErrno, bool aEveryPage);
    std::unique_ptr<dbe::Database> CreateWhole(const QString& aPath, const fileLook::Look& aThere);
    void CreateTables(dbe::Database& aDb);
    std::shared_ptr<heapdetail::HeapTable> Table(const QString& aTable);

    std::unique_ptr<dbe::Database> m_db;
    std::unique_ptr<QLockFile> m_lock;
    QHash<QString, std::shared_ptr<heapdetail::HeapTable>> m_tables;  // by lower-case name
    std::shared_ptr<heapdetail::HeapSync> m_sync;
    // The last opening found the file or its folder unable to serve: ask for the folder first.
    bool m_askFolder = false;
    // A file SQLite found damaged in this run: read whole when it is opened again.
    QString m_foundDamaged;
};
