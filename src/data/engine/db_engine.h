#pragma once
// The program's database engine: SQLite files behind a small Jet-like object model.
//
//   auto db = dbe::Database::CreateDatabase(path, dbe::kLocaleRussian, dbe::OpenMode::Scratch);
//   dbe::TableDef td("Items");
//   td.AppendField(dbe::FieldDef::Long("ID"));
//   td.AppendIndex({"ID", {"ID"}, true, true});
//   db->AppendTableDef(td);
//   auto rs = db->OpenTable("Items", "ID");        // table cursor in the order of index "ID"
//   rs->Seek("=", {42});  if (!rs->NoMatch()) ... rs->GetValue("ID") ...
//
// What callers rely on:
// - a table cursor walks its index in ascending order; records with equal keys come in the order
//   they were added; Seek "=" finds the first of them;
// - after Delete, MoveNext reaches the record that followed the deleted one; a cursor sees records
//   removed by Execute or by other cursors as soon as it is positioned again;
// - RecordCount of a table cursor counts the table; a SELECT cursor counts what it has read, so
//   all of it after MoveLast (which fails on an empty result, like every move to a missing record);
// - a Text field holds at most Size characters: a longer value is refused (callers cut it);
//   AddNew starts from the fields' default values; Memo fields are never indexed.
// - statements are prepared once per connection and reused; BeginTrans/CommitTrans (or the
//   Transaction guard) make bulk work one transaction; nested levels become savepoints.
// Every failure is raised as a ProgramError (numbers below; other SQLite failures 30000 + its code).
#include "shared/value.h"

class ProgramError;

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace dbe {

namespace detail {
class Connection;
}
class TableCursor;
class SelectCursor;
class HeldStatement;

// Error numbers, as the Jet engine numbered the same conditions.
enum ErrorNumber : int {
    kErrNoCurrentRecord = 3021,
    kErrNotEditing = 3020,
    kErrDuplicateKey = 3022,
    kErrFieldTooSmall = 3163,
    kErrRecordDeleted = 3167,
    kErrDatabaseExists = 3204,
    kErrInvalidOperation = 3251,
    kErrItemNotFound = 3265,
    kErrRequired = 3314,
    kErrZeroLength = 3315,
    kErrObjectClosed = 3420,
    kErrConversion = 3421,
    kErrBadDefinition = 3259,
    kErrNoTransaction = 3034,
    kErrSqliteBase = 30000,
};

// The locale text the program creates its databases with: Russian text comparison, ignoring case.
inline const QString kLocaleRussian = QStringLiteral(";LANGID=0x0419;CP=1251;COUNTRY=0");

// Field types, numbered as the Jet object model numbers them.
enum class FieldType : int { Byte = 2, Long = 4, Text = 10, Memo = 12 };

struct FieldDef {
    QString Name;
    FieldType Type = FieldType::Text;
    int32_t Size = 0;  // Text: 1..255 characters
    bool Required = false;
    bool AllowZeroLength = false;
    Value DefaultValue;  // empty: no default
    // Text compared character by character, letter case significant, whatever the database's locale.
    bool Binary = false;

    // Required number with the default 0 (Byte or Long).
    static FieldDef Number(const QString& name, FieldType type);
    static FieldDef Long(const QString& name) { return Number(name, FieldType::Long); }
    // Required text admitting the empty text, default the empty text (Text of size, or Memo).
    static FieldDef Text(const QString& name, int32_t size);
    static FieldDef Memo(const QString& name);
};

struct IndexDef {
    QString Name;
    QStringList Fields;
    bool Primary = false;
    bool Unique = false;
};

class TableDef {
public:
    explicit TableDef(QString name) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }
    void AppendField(const FieldDef& field) { m_fields.append(field); }
    void AppendIndex(const IndexDef& index) { m_indexes.append(index); }
    const QList<FieldDef>& Fields() const { return m_fields; }
    const QList<IndexDef>& Indexes() const { return m_indexes; }

private:
    QString m_name;
    QList<FieldDef> m_fields;
    QList<IndexDef> m_indexes;
};

// Records the program holds in memory, read by one statement as the table "MemoryRows" (id, v1 ..
// v8): record i is Ids[i] with the texts Texts[ValueOf[i] * Stride + 0 .. Width - 1], fields past
// Width null. Ids ascend without repeats; the arrays stay as they are while the statement runs.
struct MemoryRows {
    static constexpr int kMaxWidth = 8;
    const int32_t* Ids = nullptr;
    const int32_t* ValueOf = nullptr;
    int Count = 0;
    const std::string* Texts = nullptr;
    int Stride = 0;
    int Width = 0;
};

enum class OpenMode {
    Normal,   // rollback journal on disk, full sync
    Scratch,  // the working data: journal on disk, through the working file layer (working_vfs.h), whose
              // syncs cost nothing; a failure for want of room or rights is marked as one
              // (ProgramError::shortage), with the file that failed
};

class Database {
public:
    // Creates a new database file; fails when the file exists (callers remove it first). A Normal
    // file is readable and writable by its owner alone (0600) from its first byte, whatever the
    // process's mask, and so are its journal and log; a Scratch file lies in the run's private folder.
    static std::unique_ptr<Database> CreateDatabase(const QString& path, const QString& locale,
                                                    OpenMode mode = OpenMode::Normal);
    // Exclusive: the lock of the first access is kept until Close, so no other process can use the
    // file meanwhile (read-only: others may read it, but nobody can write it).
    static std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                                  OpenMode mode = OpenMode::Normal);
    // Creates a second database file on this connection, under the name aSchema (ATTACH): one
    // connection, so one transaction spans both files and SQLite makes its writes to both durable
    // together or not at all. The returned object reaches the new file's tables (their names must
    // differ from this file's) and shares this one's transactions; closing this one closes both.
    // Fails when the file exists, or inside a transaction.
    std::unique_ptr<Database> AttachNewDatabase(const QString& path, const QString& aSchema, const QString& locale,
                                                OpenMode mode = OpenMode::Normal);
    ~Database();  // closes, ignoring failures
    // Another connection to this file, read-only and taking no file lock (this one holds the file
    // exclusively), so that more threads can walk a table beside this connection's own reads. It sees
    // the file as last committed: nullptr while this connection's open transaction has written to
    // this file, and the caller writes nothing to it while the reader lives.
    std::unique_ptr<Database> OpenUnlockedReader() const;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Name() const;  // the file path
    bool IsOpen() const;
    // Whether SQLite has said since the opening that the file is damaged (or is no database); the
    // owner decides what that means for further writes.
    bool DamageReported() const;
    // A look at the file whose cost does not grow with it: the header as SQLite writes it, and the
    // first page of every table and index, read from the file through SQLite's own handle (no lock
    // of it is disturbed). Meant for the opening, before anything is written: pages waiting in a
    // write-ahead log are not seen. False when one of them is not what SQLite writes; damage deeper
    // in the file shows only when it is read, or to PagesAreSound.
    bool FileLooksSound() const;
    // SQLite's check of every page (PRAGMA quick_check): reads the whole file.
    bool PagesAreSound();
    // Closes the file; cursors still open fail from then on. A file attached to another one's
    // connection closes with that one.
    void Close();

    void AppendTableDef(const TableDef& def);
    bool TableExists(const QString& table) const;
    // The field as stored (Type, Size, Required, DefaultValue); raises 3265 for an unknown name.
    FieldDef GetField(const QString& table, const QString& field) const;

    // Runs one statement to its end; values are bound to ?1, ?2, ... (never spliced into sql).
    // Returns the number of records changed.
    int64_t Execute(const QString& sql, const QList<Value>& values = {});
    // The same for a statement that reads aRows as "MemoryRows": a bulk write takes its records from
    // the program's arrays, with no table filled first.
    int64_t Execute(const QString& sql, const MemoryRows& aRows);

    // One statement for a whole bulk pass (a load, a save, a walk over the rows): prepared here once
    // and kept by the caller, so no row looks it up by its text.
    std::unique_ptr<HeldStatement> Prepare(const QString& sql);
    // Gives back the pages the connection keeps cached and is not using (the file holds them).
    void ReleaseMemory();

    std::unique_ptr<TableCursor> OpenTable(const QString& table, const QString& index);
    std::unique_ptr<SelectCursor> OpenSelect(const QString& sql, const QList<Value>& values = {});

    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const;
    // fn runs after every rollback (also one the engine makes itself after a failure), so that
    // whoever keeps data in memory beside a table can bring it back in step. Dropping the
    // returned handle ends the subscription.
    std::shared_ptr<void> OnRollback(std::function<void()> fn);
    // True while fn hears of a rollback SQLite made on a failure that is being raised: the files may
    // still be in the failure's state (put back only at their next use), so fn reads nothing now.
    bool RollingBackOnFailure() const;
    // The failure on which SQLite last gave up the open transaction itself (nullptr when none since
    // the transaction began): a step that finds its transaction gone says this failure's cause.
    const ProgramError* TransactionLostBy() const;

    // A name of this file's schema as SQL writes it (quoted; with the schema of an attached file), for
    // statements that create something in this file (CREATE INDEX).
    QString Qualified(const QString& name) const;

private:
    explicit Database(std::shared_ptr<detail::Connection> connection, QString aSchema = QString(),
                      QString aPath = QString());
    std::shared_ptr<detail::Connection> m_conn;
    QString m_schema;  // empty: the connection's own file ("main")
    QString m_path;    // an attached file's path
};

// A statement its owner binds and runs again and again. Texts are bound as UTF-8 bytes the caller
// keeps unchanged until the statement has run or stepped; texts read are views valid until the next
// step. Writes count as changes of the database (open walks start anew, as after Execute); a failure
// raises as Execute does, and one that ended the transaction is reported to the rollback listeners.
class HeldStatement {
public:
    ~HeldStatement();
    HeldStatement(const HeldStatement&) = delete;
    HeldStatement& operator=(const HeldStatement&) = delete;

    void BindText(int index, std::string_view utf8);
    void BindInt(int index, int64_t value);
    // A write: runs to its end and leaves the statement ready for the next binding.
    void Run();
    // A read: true while a row is there (the statement must be Reset before binding again). A read
    // left open is reset by the next write through the database (Generation moves): bind it anew then.
    bool Step();
    void Reset();
    int64_t ColumnInt(int column) const;
    std::string_view ColumnText(int column) const;
    // Columns aFirst .. aFirst + aCount - 1 as ColumnText gives them, into rTexts[0 ..].
    void ColumnTexts(int aFirst, int aCount, std::string_view* rTexts) const;
    // Moves with every write made through the database: a reader holding a position compares it.
    uint64_t Generation() const;

private:
    friend class Database;
    HeldStatement(std::shared_ptr<detail::Connection> connection, const QString& sql);
    std::shared_ptr<detail::Connection> m_conn;
    void* m_st;  // the sqlite3_stmt, checked out of the connection's pool
    uint64_t m_heldAt = 0;  // the generation in which the connection last took this read as held
    bool m_held = false;
};

// One transaction level for the length of a scope: rolled back unless Commit was called.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();
    void Rollback();

private:
    Database* m_db;
    int m_level = 0;
    bool m_open = true;
};

}  // namespace dbe
