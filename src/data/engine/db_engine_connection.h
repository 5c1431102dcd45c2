#pragma once
// Inside the database engine: one open SQLite handle, its pool of prepared statements, the
// transaction levels and the conversions between SQLite values and the program's values.
#include "data/engine/db_engine.h"
#include "data/engine/working_vfs.h"

#include <QHash>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbe::detail {

[[noreturn]] void RaiseEngine(int number, const QString& source, const QString& description);
QString Quote(const QString& identifier);
// Raises the refusal of a database file whose path its file layer does not take (TakesDatabasePath,
// NotedTakesDatabasePath: longer than aLongest bytes): the disk's kind of failure, told as a path
// too long.
[[noreturn]] void RaisePathTooLong(const QString& aPath, int aLongest);
// Raises the refusal of a database file the system would not make (aErrno), as a refused opening of
// it is told: a full disk as SQLITE_FULL, a refused right as SQLITE_PERM, with the system's reason.
[[noreturn]] void RaiseNotCreated(const QString& aPath, int aErrno);
// The file whose content SQLite found wrong when a call on a handle with attached files failed as
// damaged (db_engine_soundness.cpp): the one file aStatement reads or writes, else the first that
// does not pass SQLite's check of its pages. Empty for a handle of one file, or when no file fails.
QString DamagedFile(sqlite3* aHandle, sqlite3_stmt* aStatement);

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // aWorking: the file holds the program's working data, whose failures for want of room or rights
    // are marked as such with the file's folder (ProgramError::shortage).
    Connection(sqlite3* handle, QString path, bool aWorking = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    bool isWorking() const { return m_working; }
    bool isOpen() const { return m_db != nullptr; }
    void requireOpen() const;
    // Finalizes every statement and closes the handle; failures are ignored.
    void close();

    // A prepared statement for sql, from the pool when an idle one is there.
    sqlite3_stmt* acquire(const QString& sql);
    void release(sqlite3_stmt* st);

    // Counts the writes made through this connection: a cursor that walks with an open
    // statement starts its walk anew from its position once this has moved.
    uint64_t generation() const { return m_generation; }
    void changed() {
        ++m_generation;
        // A failure of the file layer before this write is no longer this write's to tell.
        ForgetFileFailure();
        if (!m_heldReads.empty()) resetHeldReads();
    }
    // Before a statement of a database other than the working files steps: what the file layer noted
    // before it (a call SQLite passed over, as a checkpoint after a commit) is not its failure. The
    // working files forget theirs at each write and transaction (changed, begin, commit).
    void startRead() {
        if (!m_working) ForgetFileFailure();
    }
    // A held read statement left open between calls (a walk); every write resets it, so no read
    // stays open under a write (a failed write leaves the file in error until every read ended).
    void holdRead(sqlite3_stmt* st) { m_heldReads.push_back(st); }
    void dropRead(sqlite3_stmt* st);

    // Raises the handle's last failure; notices when SQLite rolled the transaction back itself, and
    // when it said the file is damaged. aStatement: the statement that failed, when one did (it
    // tells which file a damage was found in).
    [[noreturn]] void raise(int rc, sqlite3_stmt* aStatement = nullptr);
    // Raises the failure rc of a call the program made on the file itself (not through a statement).
    [[noreturn]] void raiseRefusedCall(int rc);
    bool damageReported() const { return m_damageReported; }
    void exec(const QString& sql);

    void begin();
    void commit();
    void rollback();
    int depth() const { return m_depth; }
    std::shared_ptr<void> onRollback(std::function<void()> fn);
    // True while the listeners hear of a rollback SQLite made itself on a failure being raised.
    bool inFailure() const { return m_inFailure; }
    const ProgramError* transactionLostBy() const { return m_transactionLostBy.get(); }

    // Collation of the text fields of new tables (empty: binary).
    QString textCollation;
    // The records the table "MemoryRows" gives while a statement reading it runs; whether its module
    // is registered with the handle yet (db_engine_memory_rows.cpp).
    const MemoryRows* memoryRows = nullptr;
    bool memoryRowsModule = false;
    // The fields of a table as stored, in order (cached).
    const std::vector<FieldDef>& fields(const QString& table);
    void forgetSchema() { m_fieldCache.clear(); }

private:
    [[noreturn]] void raiseCode(int aCode, const QString& aText, sqlite3_stmt* aStatement);
    void notifyRollback();
    void resetHeldReads();

    sqlite3* m_db;
    QString m_path;
    bool m_working;
    QHash<QString, std::vector<sqlite3_stmt*>> m_idle;
    std::vector<sqlite3_stmt*> m_all;
    QHash<sqlite3_stmt*, QString> m_sqlOf;
    uint64_t m_generation = 0;
    std::vector<sqlite3_stmt*> m_heldReads;
    int m_depth = 0;
    bool m_damageReported = false;
    bool m_inFailure = false;
    std::unique_ptr<ProgramError> m_transactionLostBy;  // the failure SQLite gave the transaction up on
    std::vector<std::weak_ptr<std::function<void()>>> m_rollbackListeners;
    QHash<QString, std::vector<FieldDef>> m_fieldCache;
};

// A statement checked out of the pool for the life of this object.
class Stmt {
public:
    Stmt(std::shared_ptr<Connection> conn, const QString& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void bind(int index, const Value& value);
    void bindInt(int index, int64_t value);
    void bindAll(const QList<Value>& values, int first = 1);
    // True while a row is available; raises on failure.
    bool step();
    // Steps to the end.
    void run();
    void reset();
    sqlite3_stmt* get() const { return m_st; }
    int columnCount() const;
    QString columnName(int i) const;
    int64_t columnInt(int i) const;
    QString columnText(int i) const;

private:
    std::shared_ptr<Connection> m_conn;
    sqlite3_stmt* m_st;
    std::vector<std::string> m_text;  // UTF-8 of the text parameters
};

// One record as a statement delivered it: numbers as they are, texts as their bytes, turned into
// values only when asked for (most positionings read a few fields, not all of them).
class RawRecord {
public:
    void load(sqlite3_stmt* st, int firstColumn, int count);
    Value value(int i) const;
    int size() const { return int(m_cells.size()); }

private:
    struct Cell {
        int type = SQLITE_NULL;
        int64_t number = 0;
        double real = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    std::vector<Cell> m_cells;
    std::vector<char> m_bytes;
};

// The value as the field's type stores it (null stays null); raises 3421 when it does not convert.
Value Coerce(const FieldDef& field, const Value& value);

}  // namespace dbe::detail
