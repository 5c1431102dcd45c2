/*
 * Keeps a cursor over one table's records for the reference-book lists: a state (before the first,
 * after the last, empty, on a record, on a deleted record), the current rowid and that record's
 * field texts, all read through the HeapTable it shares. Moves turn the current rowid into a place
 * in the table's sorted rowid list and read the record found there, while MoveFirst and
 * MoveToRowid read a record directly. Field texts set during an edit wait in m_pending, with their
 * ordinals in the order first set, until Update hands them to the table or a move, a cancel or a
 * new edit drops them.
 */
#include "refbooks/heap_recordset.h"

#include "data/engine/db_engine_connection.h"
#include "refbooks/heap_table.h"

#include <algorithm>

using dbe::detail::RaiseEngine;

namespace {

const QString kRecordset = QStringLiteral("Recordset");

[[noreturn]] void RaiseNoCurrentRecord() {
    RaiseEngine(dbe::kErrNoCurrentRecord, kRecordset, QStringLiteral("Нет текущей записи."));
}
[[noreturn]] void RaiseNotEditing() {
    RaiseEngine(dbe::kErrNotEditing, kRecordset,
                QStringLiteral("Запись не редактируется: не было вызова AddNew или Edit."));
}

// Characters as the database counts them (a pair of surrogates is one).
qsizetype CharacterCount(const QString& text) {
    qsizetype n = text.size();
    for (QChar c : text)
        if (c.isLowSurrogate()) --n;
    return n;
}

}  // namespace

HeapRecordset::HeapRecordset(std::shared_ptr<heapdetail::HeapTable> table) : m_table(std::move(table)) {
    // One optional slot per field, indexed by ordinal; SetValue and GetText check the ordinal
    // through Field before they index it.
    m_pending.resize(size_t(m_table->FieldCount()));
    MoveFirst();
}

HeapRecordset::~HeapRecordset() = default;

const QString& HeapRecordset::Name() const { return m_table->Name(); }
bool HeapRecordset::IsClosed() const { return m_table->IsDetached(); }
int HeapRecordset::FieldCount() const { return m_table->FieldCount(); }
QString HeapRecordset::FieldName(int ordinal) const { return m_table->Field(ordinal).Name; }

int HeapRecordset::FieldSize(int ordinal) const {
    const dbe::FieldDef& f = m_table->Field(ordinal);
    return f.Type == dbe::FieldType::Text ? f.Size : 0;
}

int HeapRecordset::FieldIndex(const QString& name) const { return m_table->FieldIndex(name); }

int HeapRecordset::RequireIndex(const QString& name) const {
    const int i = m_table->FieldIndex(name);
    if (i < 0)
        RaiseEngine(dbe::kErrItemNotFound, QStringLiteral("Fields"),
                    QStringLiteral("Поле \"%1\" не найдено в наборе записей.").arg(name));
    return i;
}

int32_t HeapRecordset::RecordCount() { return int32_t(m_table->Rowids().size()); }

int32_t HeapRecordset::AbsolutePosition() {
    if (m_state != State::OnRecord) return -1;
    const auto& ids = m_table->Rowids();
    // Binary search works because the list is sorted by rowid; a current record missing from the
    // list as last read gives -1.
    const auto it = std::lower_bound(ids.begin(), ids.end(), m_rowid);
    return it != ids.end() && *it == m_rowid ? int32_t(it - ids.begin()) : -1;
}

void HeapRecordset::LeaveEdit() {
    // Only the slots named in m_pendingOrder are reset, each once, since SetValue lists an ordinal
    // only when its slot was empty.
    for (int i : m_pendingOrder) m_pending[size_t(i)].reset();
    m_pendingOrder.clear();
    m_edit = EditMode::None;
}

void HeapRecordset::GoTo(int64_t index) {
    const auto& ids = m_table->Rowids();
    // A record deleted behind the list's back (it cannot be, in an exclusive file) reads as the end.
    if (index >= 0 && index < int64_t(ids.size()) && m_table->Read(ids[size_t(index)], m_values)) {
        m_rowid = ids[size_t(index)];
        m_state = State::OnRecord;
        return;
    }
    m_values.clear();
    // An empty list gives Empty, a negative index BeforeFirst, anything else AfterLast; MoveLast
    // on an empty table calls GoTo(-1) and ends Empty.
    m_state = ids.empty() ? State::Empty : index < 0 ? State::BeforeFirst : State::AfterLast;
}

int64_t HeapRecordset::Anchor(bool forward) {
    const auto& ids = m_table->Rowids();
    // With rowids 10 and 30 left and current rowid 20 just deleted, forward gives 1 (rowid 30) and
    // backward gives lower_bound 1 minus 1, so 0 (rowid 10); on rowid 30 itself forward gives 2,
    // one past the end.
    const auto after = std::upper_bound(ids.begin(), ids.end(), m_rowid);
    if (forward) return after - ids.begin();
    // The record before this place: before this record, or before the one that followed a deleted one.
    const auto at = std::lower_bound(ids.begin(), ids.end(), m_rowid);
    return (at - ids.begin()) - 1;
}

// The first record alone is read: a recordset opens on it without reading the list of rowids, which
// only a walk, a count or a move by n needs.
void HeapRecordset::MoveFirst() {
    LeaveEdit();
    if (m_table->ReadFirst(m_rowid, m_values)) {
        m_state = State::OnRecord;
        return;
    }
    m_values.clear();
    m_state = State::Empty;
}

void HeapRecordset::MoveLast() {
    LeaveEdit();
    GoTo(int64_t(m_table->Rowids().size()) - 1);
}

void HeapRecordset::MoveNext() {
    LeaveEdit();
    switch (m_state) {
    case State::Empty:
    // Both raising cases never return, so they do not run into the next case.
    case State::AfterLast: RaiseNoCurrentRecord();
    case State::BeforeFirst: GoTo(0); break;
    case State::OnRecord:
    case State::OnDeleted: GoTo(Anchor(true)); break;
    }
}

void HeapRecordset::MovePrevious() {
    LeaveEdit();
    switch (m_state) {
    case State::Empty:
    case State::BeforeFirst: RaiseNoCurrentRecord();
    case State::AfterLast: GoTo(int64_t(m_table->Rowids().size()) - 1); break;
    case State::OnRecord:
    case State::OnDeleted: GoTo(Anchor(false)); break;
    }
}

void HeapRecordset::Move(int32_t rows) {
    LeaveEdit();
    if (rows == 0) {
        // Move(0) rereads the current record, so one removed since it was read raises instead of
        // staying current.
        if (m_state != State::OnRecord || !m_table->Read(m_rowid, m_values)) RaiseNoCurrentRecord();
        return;
    }
    const bool forward = rows > 0;
    int64_t index = 0;
    switch (m_state) {
    case State::Empty: RaiseNoCurrentRecord();
    case State::BeforeFirst:
        if (!forward) RaiseNoCurrentRecord();
        // From before the first record, Move(2) lands on place 1, the second record.
        index = rows - 1;
        break;
    case State::AfterLast:
        if (forward) RaiseNoCurrentRecord();
        // From after the last record, Move(-1) lands on size - 1, the last record.
        index = int64_t(m_table->Rowids().size()) + rows;
        break;
    // Anchor(true) - 1 is the current record's own place: on rowid 20 of 10, 20, 30 it is 2 - 1 =
    // 1, so Move(1) reaches place 2.
    case State::OnRecord: index = (Anchor(true) - 1) + rows; break;
    // On a deleted record the anchor already is the nearest neighbour in the direction of travel,
    // so one step is taken back: with 10 and 30 left after deleting 20, Move(1) gives 1 + 1 - 1 =
    // 1 (rowid 30) and Move(-1) gives 0 - 1 + 1 = 0 (rowid 10).
    case State::OnDeleted: index = Anchor(forward) + rows + (forward ? -1 : 1); break;
    }
    GoTo(index);
}

// The record itself tells whether it is there: the list of rowids is not needed (nor read).
bool HeapRecordset::MoveToRowid(int64_t rowid) {
    // Read into a local so that a missing record leaves the current record, its values and any
    // pending edit untouched.
    QStringList values;
    if (!m_table->Read(rowid, values)) return false;
    LeaveEdit();
    m_values = values;
    m_rowid = rowid;
    m_state = State::OnRecord;
    return true;
}

void HeapRecordset::AddNew() {
    LeaveEdit();
    m_edit = EditMode::AddNew;
}

void HeapRecordset::Edit() {
    // The check comes before LeaveEdit, so a refused Edit keeps an AddNew already in progress.
    if (m_state != State::OnRecord) RaiseNoCurrentRecord();
    LeaveEdit();
    m_edit = EditMode::Edit;
}

void HeapRecordset::ReadAll(const std::function<void(int64_t aRowid, const std::string_view* aTexts)>& aEach) {
    m_table->ReadAll(aEach);
}

void HeapRecordset::SetValue(int ordinal, const QString& value) {
    if (m_edit == EditMode::None) RaiseNotEditing();
    const dbe::FieldDef& f = m_table->Field(ordinal);
    // Size 0 marks a memo field, which has no limit; the length is counted in characters, not in
    // UTF-16 units.
    if (f.Type == dbe::FieldType::Text && f.Size > 0 && CharacterCount(value) > f.Size)
        RaiseEngine(dbe::kErrFieldTooSmall, QStringLiteral("Field"),
                    QStringLiteral("Значение длиннее поля \"%1\" (не более %2 символов).").arg(f.Name).arg(f.Size));
    auto& slot = m_pending[size_t(ordinal)];
    // An ordinal enters m_pendingOrder only when first set, so a field set twice is written once,
    // with its last value.
    if (!slot) m_pendingOrder.push_back(ordinal);
    slot = value;
}

QString HeapRecordset::GetText(int ordinal) const {
    // Called for its range check alone: a bad ordinal raises before m_pending is indexed.
    m_table->Field(ordinal);
    if (const auto& p = m_pending[size_t(ordinal)]) return *p;
    // During AddNew a field not yet set reads as empty, the value Update would store for it.
    if (m_edit == EditMode::AddNew) return QString();
    if (m_state != State::OnRecord) RaiseNoCurrentRecord();
    return m_values.value(ordinal);
}

QStringList HeapRecordset::GetRecord() const {
    QStringList values;
    values.reserve(FieldCount());
    for (int i = 0; i < FieldCount(); ++i) values << GetText(i);
    return values;
}

void HeapRecordset::Update() {
    if (m_edit == EditMode::None) RaiseNotEditing();
    if (m_edit == EditMode::AddNew) {
        QStringList values;
        values.reserve(FieldCount());
        // Every field is inserted, the unset ones as empty texts; the current record and m_rowid
        // do not change.
        for (const auto& p : m_pending) values << (p ? *p : QString());
        m_lastModified = m_table->Insert(values);
        LeaveEdit();
        return;
    }
    if (!m_pendingOrder.empty()) {
        m_table->Update(m_rowid, m_pending);
        // The written values are copied into m_values so the current record reads as stored
        // without a fresh read.
        for (int i : m_pendingOrder) m_values[i] = *m_pending[size_t(i)];
    }
    // Even an Update with nothing set marks the current record as the last modified.
    m_lastModified = m_rowid;
    LeaveEdit();
}

void HeapRecordset::CancelUpdate() {
    if (m_edit == EditMode::None) RaiseNotEditing();
    LeaveEdit();
}

void HeapRecordset::Delete() {
    // Pending values are dropped before the check, so even a refused Delete ends any edit.
    LeaveEdit();
    if (m_state != State::OnRecord) RaiseNoCurrentRecord();
    m_table->Delete(m_rowid);
    m_values.clear();
    // m_rowid is kept so that Anchor can still find the neighbours of the deleted record.
    m_state = State::OnDeleted;
}
