/*
 * Runs add, edit and delete on one recordset and mirrors each change into the items only after the
 * table write has returned. Add reads the new record back through its rowid; edit and delete first
 * make the item's record current and compare it, so they write only the record the item shows.
 */
#include "refbooks/refbook_record_ops.h"

#include "refbooks/heap_recordset.h"
#include "shared/program_error.h"

#include <algorithm>

namespace {

const QString kRefbookRecordOpsModule = QStringLiteral("RefBookRecordOps");

// Drops a begun add or edit when the write failed, so the next operation starts clean.
class PendingWrite {
public:
    explicit PendingWrite(HeapRecordset& rs) : m_rs(rs) {}
    // When a throw leaves the recordset in an add or edit mode, the begun write is cancelled; a
    // cancel that throws is swallowed, because the destructor runs while the first error passes
    // up.
    ~PendingWrite() {
        if (m_rs.GetEditMode() == HeapRecordset::EditMode::None) return;
        try {
            m_rs.CancelUpdate();
        } catch (...) {
        }
    }
    PendingWrite(const PendingWrite&) = delete;
    PendingWrite& operator=(const PendingWrite&) = delete;

private:
    HeapRecordset& m_rs;
};

}  // namespace

void RefBookRecordOps::WriteFields(const QStringList& aValues) {
    const int fields = m_rs.FieldCount();
    // aValues.value(i) gives an empty string past the list's end, so a short list leaves the later
    // fields empty.
    for (int i = 0; i < fields; ++i) m_rs.SetValue(i, aValues.value(i));
}

int RefBookRecordOps::Add(const QStringList& aValues) {
    VM_PROC_BEGIN
    PendingWrite pending(m_rs);
    VM_STEP(100);
    m_rs.AddNew();
    WriteFields(aValues);
    VM_STEP(110);
    m_rs.Update();
    VM_STEP(120);
    const int64_t rowid = m_rs.LastModified();
    // The item is built from the record as the table reads it back, not from aValues.
    if (!m_rs.MoveToRowid(rowid)) throw ProgramError(3021, kRefbookRecordOpsModule, QStringLiteral("No current record."));
    return m_items.Append(rowid, m_rs.GetRecord());
    VM_PROC_END(kRefbookRecordOpsModule, QStringLiteral("AddData"))
}

bool RefBookRecordOps::CheckFoundRecord(int aItem) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_items.IsDeleted(aItem) || !m_rs.MoveToRowid(m_items.Rowid(aItem))) return false;
    VM_STEP(110);
    return m_rs.GetRecord() == m_items.Texts(aItem);
    VM_PROC_END(kRefbookRecordOpsModule, QStringLiteral("CheckFoundRecord"))
}

RefBookRecordOps::Outcome RefBookRecordOps::Edit(int aItem, const QStringList& aValues) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The check runs before the guard is made, so a mismatch has nothing to cancel.
    if (!CheckFoundRecord(aItem)) return Outcome::Mismatch;
    PendingWrite pending(m_rs);
    VM_STEP(110);
    m_rs.Edit();
    WriteFields(aValues);
    VM_STEP(120);
    m_rs.Update();
    VM_STEP(130);
    m_items.Replace(aItem, m_rs.GetRecord());
    return Outcome::Done;
    VM_PROC_END(kRefbookRecordOpsModule, QStringLiteral("EditData"))
}

RefBookRecordOps::Outcome RefBookRecordOps::Delete(int aItem) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!CheckFoundRecord(aItem)) return Outcome::Mismatch;
    VM_STEP(110);
    m_rs.Delete();
    VM_STEP(120);
    m_items.MarkDeleted(aItem);
    return Outcome::Done;
    VM_PROC_END(kRefbookRecordOpsModule, QStringLiteral("DoDeleteLine"))
}
