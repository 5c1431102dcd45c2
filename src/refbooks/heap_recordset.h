#pragma once
// A table recordset of the reference-book database, in the order its records were stored (rowid
// order): the reference-book lists read their whole table through it and add, change and delete
// single records. Every field is text.
//
//   HeapRecordset* rs = mxDictsHeap::DH070100RS();            // nullptr: no database
//   for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) items.append({rs->Rowid(), rs->GetRecord()});
//   rs->ReadAll([&](int64_t id, const std::string_view* texts) { ... });   // the same, in one pass
//   rs->AddNew(); rs->SetValue(0, "643"); ...; rs->Update(); const int64_t id = rs->LastModified();
//   if (rs->MoveToRowid(id)) { rs->Edit(); rs->SetValue("CondCode", "EXW"); rs->Update(); }
//   if (rs->MoveToRowid(id)) rs->Delete();
//
// What callers rely on:
// - records come in the order they were added; a record keeps its rowid for its life, so a list
//   item names its record by it (MoveToRowid tells whether the record is still there);
// - RecordCount, Move(n) and AbsolutePosition never walk the table: the recordsets of one table
//   share one list of its rowids, kept in step by the adds and deletes of any of them (read at the
//   first use that needs it: MoveFirst, MoveToRowid, ReadAll and the record changes never read it);
// - it opens on the first record (read alone); on an empty table Eof and Bof are both true (also
//   after MoveFirst); moving past either end leaves no current record (Eof or Bof) without failing;
//   MoveNext at Eof, MovePrevious at Bof, reading a field, Edit and Delete without a current record
//   raise 3021;
// - SetValue refuses a text longer than its field at once (3163), so the record never gets it;
//   Update writes only the fields set since Edit (or, after AddNew, all fields: unset ones empty);
//   CancelUpdate drops them; a move drops them too;
// - after AddNew + Update the current record stays as it was and LastModified() names the new one;
// - after Delete there is no current record; MoveNext reaches the record that followed it.
// Failures are raised as ProgramError with the database engine's numbers; a write that fails for a
// full disk or missing rights is said in the user's words (refbooks/heap_faults.h).
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace heapdetail {
class HeapTable;
}

class HeapRecordset {
public:
    enum class EditMode { None, Edit, AddNew };

    explicit HeapRecordset(std::shared_ptr<heapdetail::HeapTable> table);
    ~HeapRecordset();
    HeapRecordset(const HeapRecordset&) = delete;
    HeapRecordset& operator=(const HeapRecordset&) = delete;

    const QString& Name() const;
    // The database it reads was closed since: every use raises 3420.
    bool IsClosed() const;
    int FieldCount() const;
    QString FieldName(int ordinal) const;
    // The width of a text field; 0 for a memo field.
    int FieldSize(int ordinal) const;
    // -1 when there is no such field; letter case ignored.
    int FieldIndex(const QString& name) const;

    int32_t RecordCount();
    bool Eof() const { return m_state == State::AfterLast || m_state == State::Empty; }
    bool Bof() const { return m_state == State::BeforeFirst || m_state == State::Empty; }
    // 0-based place of the current record; -1 without one.
    int32_t AbsolutePosition();

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // n records on (back when negative) from the current record, or from before the first record.
    void Move(int32_t rows);
    // Makes the record current; false (nothing moves) when it is gone.
    bool MoveToRowid(int64_t rowid);
    // The current record's rowid; 0 without one.
    int64_t Rowid() const { return m_state == State::OnRecord ? m_rowid : 0; }
    // The record last added or changed through this recordset; 0 before any.
    int64_t LastModified() const { return m_lastModified; }

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    EditMode GetEditMode() const { return m_edit; }

    QString GetText(int ordinal) const;
    QString GetText(const QString& name) const { return GetText(RequireIndex(name)); }
    // All fields of the current record (or of the record being edited), in field order.
    QStringList GetRecord() const;
    // Every record with its rowid, in order, read in one pass (what a walk with MoveNext and GetRecord
    // gives, without a lookup per record): its fields' texts as stored (UTF-8, FieldCount of them,
    // valid during the call; utf8::ToQString gives what GetText gives). The current record and a
    // pending edit stay as they are.
    void ReadAll(const std::function<void(int64_t aRowid, const std::string_view* aTexts)>& aEach);
    void SetValue(int ordinal, const QString& value);
    void SetValue(const QString& name, const QString& value) { SetValue(RequireIndex(name), value); }

private:
    enum class State { BeforeFirst, AfterLast, Empty, OnRecord, OnDeleted };

    int RequireIndex(const QString& name) const;
    void LeaveEdit();
    // Makes the record at a place of the rowid list current, or leaves the matching end.
    void GoTo(int64_t index);
    // The place in the rowid list of the first record after (forward) or before the current place.
    int64_t Anchor(bool forward);

    std::shared_ptr<heapdetail::HeapTable> m_table;
    State m_state = State::BeforeFirst;
    int64_t m_rowid = 0;
    QStringList m_values;
    EditMode m_edit = EditMode::None;
    std::vector<std::optional<QString>> m_pending;
    std::vector<int> m_pendingOrder;
    int64_t m_lastModified = 0;
};
