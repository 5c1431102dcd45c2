#pragma once
// The records of the document's rows in the working table RawRows (ID, F1..F96): prepared
// statements for the keyed reads and writes the document needs, and one transaction for bulk work.
// Every value is stored whole, in either storage mode.
#include "data/document/raw_row.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class ProgramError;
class Utf8Row;

class RawRowsStore {
public:
    RawRowsStore();
    ~RawRowsStore();

    // Deletes every record.
    void Clear();
    // The whole record of aId; false when there is none.
    bool ReadRow(int32_t aId, RawRow& rRow);
    // Reading in identifier order: one statement walks the records upwards and serves a record asked
    // for after a lower one by stepping on; any other record (or one after a write) costs one seek.
    // WalkTo positions the walk on aId (false when there is no such record); WalkCell gives cell
    // 1..96 of that record as UTF-8, valid until the next walk, write or EndWalk.
    bool WalkTo(int32_t aId);
    std::string_view WalkCell(int aCol) const;
    // Cells 1..96 of that record into rCells[0..95].
    void WalkCells(std::string_view* rCells) const;
    // A second walk of the same kind over the fields aCols only (each within 1..96, none twice), for
    // passes that need a few cells of every row; WalkedField gives field aCol of the record, empty
    // for one not read.
    bool WalkFieldsTo(int32_t aId, const std::vector<int>& aCols);
    std::string_view WalkedField(int aCol) const;
    // Lets the walks' statements go at the end of a pass.
    void EndWalk();
    // A walk like WalkTo/WalkCells over a connection of its own, for a reader thread beside this
    // store's own reads, of whole records or of the fields aCols (each within 1..96, none twice; the
    // others read empty); nothing may be written to the store while it lives.
    class AsideWalk {
    public:
        ~AsideWalk();
        AsideWalk(const AsideWalk&) = delete;
        AsideWalk& operator=(const AsideWalk&) = delete;
        bool To(int32_t aId);
        void Cells(std::string_view* rCells) const;

    private:
        friend class RawRowsStore;
        AsideWalk();
        struct Impl;
        std::unique_ptr<Impl> d;
    };
    // nullptr while the store's transaction has written to it (its file is then not what it holds).
    std::unique_ptr<AsideWalk> OpenAsideWalk(const std::vector<int>& aCols = {});
    // A new record, every cell whole. False (nothing stored) when the database refused it.
    bool InsertRow(int32_t aId, const RawRow& aRow);
    // The same from UTF-8 cells, the bulk path of loads: one statement held from the first row on,
    // cells bound from the row's own bytes, the same refusals.
    bool InsertRow(int32_t aId, const Utf8Row& aRow);
    void InsertEmptyRow(int32_t aId);
    // The error number of the database's last refusal of InsertRow (0 before any), and that error.
    int LastInsertFailure() const;
    const ProgramError* LastInsertError() const { return m_lastInsertFailure.get(); }
    // Field F<aCol> of aId in one keyed write; false when there is no such record.
    bool WriteCell(int32_t aId, int aCol, const QString& aValue);
    // All 96 fields of aId.
    void WriteRow(int32_t aId, const RawRow& aRow);
    // Fields aFirstCol .. aFirstCol + aCount - 1 (within 1..96) of aId in one keyed write.
    void WriteCells(int32_t aId, int aFirstCol, const QString* aValues, int aCount);
    // Fields aCols[k] (each within 1..96, none twice) of the records aIds take aValues[k]: one
    // statement for up to 128 records.
    void WriteCellsInRecords(const int32_t* aIds, int aIdCount, const int* aCols, const QString* aValues, int aCount);
    // Fields aCols[k] (each within 1..96, none twice) of aId take aValues[k] in one keyed write; the
    // statement is held while the columns stay the same.
    void WriteCellsOfRecord(int32_t aId, const int* aCols, const QString* aValues, int aCount);
    // Fields aCols[k] (each within 1..96, none twice) of many records take values of their own: record
    // aIds[i] takes aValues[aValueOf[i] * aCount + k] (a record named twice: its last values). One
    // statement reads them all from memory, so a bulk pass pays no statement per record and fills no
    // table first.
    void WriteCellsOfRecords(const int32_t* aIds, const int32_t* aValueOf, int aIdCount, const int* aCols,
                             const QString* aValues, int aCount);
    // The records aIds (in any order; 0 and repeats passed over) in one statement.
    void DeleteRows(const std::vector<int32_t>& aIds);
    // Every record whose identifier is below aId.
    void DeleteRowsBelow(int32_t aId);
    // In the records aFromId..aToId, the fields from aCol on move one to the right (aInsert: the last
    // field's value goes, aCol becomes empty) or one to the left (the last field becomes empty), each
    // value whole; one statement, no record passes through the program.
    void ShiftFields(int aCol, bool aInsert, int32_t aFromId, int32_t aToId);
    int RecordCount();
    // The identifiers of every stored record, ascending, as this connection reads them (pages it
    // keeps cached answer for the file).
    std::vector<int32_t> StoredIds();
    // The same read from the file through a connection of its own, which no page this connection
    // keeps cached answers for (a page damaged on the disk since it was read: raises as a damage).
    // Through this connection, its unused pages let go, where no such reader can be had (its
    // transaction has written to the file) or the reader met anything but the file's damage.
    std::vector<int32_t> StoredIdsInFile();
    static QString TableName() { return QStringLiteral("RawRows"); }

    // Bulk work: one transaction (a savepoint inside an outer one). Begin gives its level.
    int Begin();
    // A commit that fails raises, with the level rolled back when the database left it open.
    void Commit(int aLevel);
    // Rolls the level back; nothing when the database already gave it up.
    void Rollback(int aLevel);
    // The transaction of that level is still open (a refused write may have ended it).
    bool InTransaction(int aLevel) const;
    // The failure on which the database gave the open transaction up (nullptr when none).
    const ProgramError* TransactionLostBy() const;

    // One transaction for a scope; ended with a commit also when the scope is left by an
    // exception, so the records match the rows the table already counts. Code that goes on
    // counting on the writes calls Commit, which raises when they did not last.
    class Batch {
    public:
        explicit Batch(RawRowsStore& s) : m_s(s), m_level(s.Begin()) {}
        ~Batch() {
            try {
                Commit();
            } catch (...) {
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        bool IsOpen() const { return m_s.InTransaction(m_level); }
        void Commit() {
            const int level = m_level;
            m_level = 0;
            m_s.Commit(level);
        }

    private:
        RawRowsStore& m_s;
        int m_level;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<ProgramError> m_lastInsertFailure;
};
