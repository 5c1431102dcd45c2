#pragma once
// Inside the reference-book database: what every recordset of one table shares. Its fields, its
// prepared statements and the list of its rowids in ascending order, read once and then kept in step
// by the recordsets' adds and deletes, so counting and moving by n never walk the table. A write that
// did not come through a recordset (a statement run on the database, a rollback) makes every list
// stale; each is read again at its next use. Once SQLite has found the file damaged, every use is
// refused with the damaged-file message.
#include "data/engine/db_engine.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace heapdetail {

// Shared by the tables of one database: the database's write count as far as the tables know
// every write, and an epoch that moves when a write came from elsewhere.
struct HeapSync {
    uint64_t known = 0;
    uint64_t epoch = 0;
};

class HeapTable {
public:
    // Raises 3265 when the database has no such table.
    HeapTable(dbe::Database& db, const QString& name, std::shared_ptr<HeapSync> sync);
    ~HeapTable();
    HeapTable(const HeapTable&) = delete;
    HeapTable& operator=(const HeapTable&) = delete;

    const QString& Name() const { return m_name; }
    int FieldCount() const { return int(m_fields.size()); }
    const dbe::FieldDef& Field(int ordinal) const;  // raises 3265 outside 0..FieldCount-1
    int FieldIndex(const QString& name) const;      // -1 when there is none; letter case ignored

    const std::vector<int64_t>& Rowids();
    // False when the record is gone.
    bool Read(int64_t rowid, QStringList& rValues);
    // The record of the smallest rowid, found without the rowid list; false when the table is empty.
    bool ReadFirst(int64_t& rRowid, QStringList& rValues);
    // Every record in rowid order, in one pass over the table: its rowid and its fields' texts as
    // stored (UTF-8, one per field, valid during the call).
    void ReadAll(const std::function<void(int64_t aRowid, const std::string_view* aTexts)>& aEach);
    // The new record's rowid.
    int64_t Insert(const QStringList& values);
    // Writes the fields that hold a value (one per field, in field order).
    void Update(int64_t rowid, const std::vector<std::optional<QString>>& values);
    void Delete(int64_t rowid);
    // The database is closing: every later use raises 3420.
    void Detach();
    bool IsDetached() const;

private:
    dbe::Database& Db() const;
    // True when the rowid list is good; moves the epoch when the database was written elsewhere.
    bool InSync();
    // A write of this table; a failure the user can mend (a full disk, missing rights) is said so.
    void RunWrite(dbe::HeldStatement& st);
    // Only from inside a catch block: a read that failed is reset and its failure said as RunWrite says it.
    [[noreturn]] void RethrowRead(dbe::HeldStatement& st);
    // After a write of this table: true when the list was good before it (and is to be kept).
    void NoteOwnWrite(bool aWasInSync);
    dbe::HeldStatement& Statement(std::unique_ptr<dbe::HeldStatement>& slot, const QString& sql);
    // Steps a read of the fields from column aFirst on; false at its end.
    bool StepInto(dbe::HeldStatement& st, int aFirst, QStringList& rValues);
    // The fields' quoted names joined by ", ", in field order.
    QString FieldList() const;
    void BindTexts(dbe::HeldStatement& st, const QStringList& values, int first);

    dbe::Database* m_db;
    QString m_name;
    QString m_quoted;
    std::vector<dbe::FieldDef> m_fields;
    QHash<QString, int> m_byName;  // lower-case name
    std::vector<int64_t> m_rowids;
    bool m_stale = true;
    std::shared_ptr<HeapSync> m_sync;
    uint64_t m_epoch = 0;
    std::shared_ptr<void> m_rollbackWatch;
    std::unique_ptr<dbe::HeldStatement> m_readIds, m_read, m_readFirst, m_readAll, m_insert, m_lastId, m_delete;
    QHash<QByteArray, std::shared_ptr<dbe::HeldStatement>> m_updates;  // by the fields written
    std::vector<std::string> m_utf8;  // bound texts, alive until their statement ran
};

}  // namespace heapdetail
