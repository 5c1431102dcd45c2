/*
 * Gives recordsets over the engine's SQLite connection: TableCursor walks one table in the order
 * of one of its indexes, and SelectCursor walks the rows of any query, going only forward.
 * TableCursor never keeps a row count. It finds its place by comparing the index keys plus the
 * rowid of the current record with those of the other records, so each move is one bounded query,
 * and only the forward walk keeps a statement open between calls. Writes go through
 * Connection::changed before they run, which ends any held walk. The next move then starts again
 * from the current keys. Edits build up in a per-field pending buffer until Update or
 * CancelUpdate.
 */
#include "data/engine/db_engine_cursor.h"

#include "data/engine/db_engine_connection.h"
#include "shared/conversions.h"

namespace dbe {

using detail::Quote;
using detail::RaiseEngine;
using detail::Stmt;

namespace {

const QString kRecordset = QStringLiteral("Recordset");

// Each helper raises under the source "Recordset" and never returns, so a switch case that calls
// one needs no break.
[[noreturn]] void RaiseNoCurrentRecord() {
    RaiseEngine(kErrNoCurrentRecord, kRecordset, QStringLiteral("Нет текущей записи."));
}
[[noreturn]] void RaiseNotEditing() {
    RaiseEngine(kErrNotEditing, kRecordset, QStringLiteral("Запись не редактируется: не было вызова AddNew или Edit."));
}
[[noreturn]] void RaiseDeleted() { RaiseEngine(kErrRecordDeleted, kRecordset, QStringLiteral("Запись удалена.")); }
[[noreturn]] void RaiseClosed() { RaiseEngine(kErrObjectClosed, kRecordset, QStringLiteral("Набор записей закрыт.")); }

// "?1, ?2, ..., ?n" from first.
QString Placeholders(int count, int first = 1) {
    QStringList p;
    for (int i = 0; i < count; ++i) p << QStringLiteral("?%1").arg(first + i);
    return p.join(QStringLiteral(", "));
}

// A seek key in the type of its field, without the limits that a stored value must keep.
Value KeyFor(const FieldDef& field, const Value& key) {
    // A key that is empty or null seeks null. A text key for a field that is neither Text nor Memo
    // is read as a regional number when it parses, else it stays text.
    if (key.isEmpty() || key.isNull()) return Value::null();
    if (field.Type == FieldType::Text || field.Type == FieldType::Memo)
        return Value(key.isText() ? key.text() : mErrorHandling::ToStringOrDefault(key, QString()));
    if (!key.isText()) return key;
    double d = 0;
    return conv::ReadRegionalNumber(key.text(), d) ? Value(d) : key;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RecordFields

void RecordFields::setFields(std::vector<FieldDef> defs) {
    // The name map is rebuilt from scratch, so a new set of fields replaces every old lookup.
    m_defs = std::move(defs);
    m_byName.clear();
    for (int i = 0; i < int(m_defs.size()); ++i) m_byName.insert(m_defs[size_t(i)].Name, i);
}

int RecordFields::FieldIndex(const QString& name) const {
    // An exact match is found in the hash; only when that fails is a case-insensitive scan made,
    // and the first field in order wins. Returns -1 when no field matches.
    const auto it = m_byName.constFind(name);
    if (it != m_byName.constEnd()) return *it;
    for (int i = 0; i < int(m_defs.size()); ++i)
        if (m_defs[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int RecordFields::requireIndex(const QString& name) const {
    const int i = FieldIndex(name);
    if (i < 0)
        RaiseEngine(kErrItemNotFound, QStringLiteral("Fields"),
                    QStringLiteral("Поле \"%1\" не найдено в наборе записей.").arg(name));
    return i;
}

const FieldDef& RecordFields::Field(int ordinal) const {
    // The range check comes before the vector is indexed, so an ordinal outside 0..FieldCount()-1
    // raises instead of reading past the end.
    if (ordinal < 0 || ordinal >= FieldCount())
        RaiseEngine(kErrItemNotFound, QStringLiteral("Fields"),
                    QStringLiteral("Поле с номером %1 не найдено в наборе записей.").arg(ordinal));
    return m_defs[size_t(ordinal)];
}

const FieldDef& RecordFields::Field(const QString& name) const { return m_defs[size_t(requireIndex(name))]; }

// ---------------------------------------------------------------------------------------------
// TableCursor

namespace {
const QStringList kComparisons{QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">"), QStringLiteral("<="),
                               QStringLiteral("<")};
}  // namespace

TableCursor::TableCursor(std::shared_ptr<detail::Connection> conn, const QString& table, const QString& index)
    : m_conn(std::move(conn)), m_table(table), m_index(index) {
    // No stored fields means no such table.
    std::vector<FieldDef> defs = m_conn->fields(table);
    if (defs.empty())
        RaiseEngine(kErrItemNotFound, QStringLiteral("Database"), QStringLiteral("Таблица \"%1\" не найдена.").arg(table));
    setFields(defs);
    // The first of the three rowid spellings that no field of the table uses is taken. If fields
    // take all three, m_rowid stays empty and the check below refuses the index.
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        if (FieldIndex(QLatin1String(alias)) < 0) {
            m_rowid = QLatin1String(alias);
            break;
        }
    }

    // The SQLite index is named after the table, a dot and the index name. Each of its columns
    // must be a field of the table, or requireIndex raises.
    const QString sqlIndex = table + QLatin1Char('.') + index;
    {
        Stmt st(m_conn, QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno"));
        st.bind(1, Value(sqlIndex));
        while (st.step()) m_keyFields.push_back(requireIndex(st.columnText(0)));
    }
    if (m_keyFields.empty() || m_rowid.isEmpty())
        RaiseEngine(kErrItemNotFound, QStringLiteral("Indexes"),
                    QStringLiteral("Индекс \"%1\" таблицы \"%2\" не найден.").arg(index, table));

    // The rowid is column 0 of every select, so takeRow loads the fields from column 1.
    QStringList cols{m_rowid};
    for (const FieldDef& f : m_defs) cols << Quote(f.Name);
    QStringList keys, desc;
    for (int k : m_keyFields) {
        keys << Quote(m_defs[size_t(k)].Name);
        desc << Quote(m_defs[size_t(k)].Name) + QStringLiteral(" DESC");
    }
    // Walking the index itself keeps records with equal keys in the order they were added.
    m_select = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3").arg(cols.join(QStringLiteral(", ")), Quote(table), Quote(sqlIndex));
    m_asc = QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    m_desc = QStringLiteral(" ORDER BY ") + desc.join(QStringLiteral(", "));
    // With key "Name", this gives ("Name", rowid). Comparing it with (?1, ?2) bound to 'B' and 7
    // finds the next record with Name 'B' and a rowid past 7, or any Name above 'B'. This
    // comparison moves one by one through records whose keys are equal.
    m_keyTuple = QStringLiteral("(%1, %2)").arg(keys.join(QStringLiteral(", ")), m_rowid);
    // Defaults are coerced once, here, so a default that does not fit its field raises 3421 when
    // the cursor is made.
    for (const FieldDef& f : m_defs) m_defaults.push_back(detail::Coerce(f, f.DefaultValue));
    m_written.resize(m_defs.size());
    m_pending.resize(m_defs.size());

    // Opened on the first record, as a table recordset is.
    MoveNext();
}

TableCursor::~TableCursor() { stopScan(); }

void TableCursor::requireOpen() const {
    if (m_closed) RaiseClosed();
    m_conn->requireOpen();
}

Stmt& TableCursor::prepared(std::unique_ptr<Stmt>& slot, const QString& sql) {
    if (!slot) slot = std::make_unique<Stmt>(m_conn, sql);
    return *slot;
}

void TableCursor::leaveEdit() {
    for (int i : m_pendingOrder) m_pending[size_t(i)].reset();
    m_pendingOrder.clear();
    m_edit = EditMode::None;
}

void TableCursor::stopScan() {
    // The connection forgets its held reads at every write: this one is its to drop only until then.
    if (m_scan && m_scanGeneration == m_conn->generation()) m_conn->dropRead(m_scan->get());
    m_scan.reset();
}

// A new row clears the overlays that Update left, since the row now holds the stored values.
bool TableCursor::takeRow(Stmt& st) {
    if (!st.step()) return false;
    m_currentRowid = st.columnInt(0);
    m_record.load(st.get(), 1, int(m_defs.size()));
    if (m_anyWritten) {
        for (auto& w : m_written) w.reset();
        m_anyWritten = false;
    }
    m_state = State::OnRecord;
    return true;
}

bool TableCursor::positionBy(Stmt& st) {
    const bool found = takeRow(st);
    st.reset();
    return found;
}

Value TableCursor::currentValue(int ordinal) const {
    // After Update the row is not read again; the written values sit over the old cells until the
    // next row is taken.
    const auto& w = m_written[size_t(ordinal)];
    return w ? *w : m_record.value(ordinal);
}

// The keys of the current place in the index, then its rowid, bound from ?1 on.
void TableCursor::bindPosition(Stmt& st) const {
    int i = 0;
    // The current values, overlays included, are used here, so a walk goes on from the keys a
    // record has now.
    for (int k : m_keyFields) st.bind(++i, currentValue(k));
    st.bindInt(++i, m_currentRowid);
}

QString TableCursor::afterPositionSql(bool forward) const {
    return m_select + QStringLiteral(" WHERE ") + m_keyTuple + (forward ? QStringLiteral(" > (") : QStringLiteral(" < (")) +
           Placeholders(int(m_keyFields.size()) + 1) + QLatin1Char(')') + (forward ? m_asc : m_desc);
}

void TableCursor::startScan(bool fromHere) {
    stopScan();
    // fromHere walks the records after the current place; otherwise it walks the whole index from
    // the start.
    m_scan = std::make_unique<Stmt>(m_conn, fromHere ? afterPositionSql(true) : m_select + m_asc);
    if (fromHere) bindPosition(*m_scan);
    m_scanGeneration = m_conn->generation();
    // A walk left open between moves holds pages of the file: every write (and a failed one) ends
    // it, and the next move goes on from this record's place.
    m_conn->holdRead(m_scan->get());
}

void TableCursor::Seek(const QString& comparison, const QList<Value>& keys) {
    requireOpen();
    leaveEdit();
    stopScan();
    // Only the five comparisons in kComparisons are taken, with spaces trimmed. From one key up to
    // as many keys as the index has fields may be given; they match its leading fields.
    const int cmp = int(kComparisons.indexOf(comparison.trimmed()));
    if (cmp < 0 || keys.isEmpty() || keys.size() > int(m_keyFields.size()))
        RaiseEngine(kErrInvalidOperation, kRecordset,
                    QStringLiteral("Неверные условия поиска в индексе \"%1\".").arg(m_index));
    // Statements are cached per comparison and key count: ">" with two keys uses slot 2*64+2 =
    // 130.
    std::shared_ptr<Stmt>& slot = m_seeks[cmp * 64 + int(keys.size())];
    if (!slot) {
        QStringList names;
        for (int i = 0; i < keys.size(); ++i) names << Quote(m_defs[size_t(m_keyFields[size_t(i)])].Name);
        QString where;
        // Equality tests each key on its own. The other comparisons compare the leading keys as
        // one tuple, so ">" on ("A", 5) also takes ("B", 1).
        if (cmp == 0) {
            QStringList terms;
            for (int i = 0; i < names.size(); ++i) terms << QStringLiteral("%1 = ?%2").arg(names[i]).arg(i + 1);
            where = terms.join(QStringLiteral(" AND "));
        } else {
            where = QStringLiteral("(%1) %2 (%3)")
                        .arg(names.join(QStringLiteral(", ")), kComparisons[cmp], Placeholders(int(names.size())));
        }
        // "<" and "<=" look downwards, so the nearest record below the key comes first.
        const bool backwards = kComparisons[cmp].startsWith(QLatin1Char('<'));
        slot = std::make_shared<Stmt>(m_conn, m_select + QStringLiteral(" WHERE ") + where + (backwards ? m_desc : m_asc) +
                                                  QStringLiteral(" LIMIT 1"));
    }
    for (int i = 0; i < keys.size(); ++i) slot->bind(i + 1, KeyFor(m_defs[size_t(m_keyFields[size_t(i)])], keys[i]));
    // A seek opens no walk. The next MoveNext finds no scan and starts one from the record found.
    m_noMatch = !positionBy(*slot);
    if (m_noMatch) m_state = State::AfterLast;
}

int32_t TableCursor::RecordCount() {
    requireOpen();
    // Counts the whole table each time, whatever the cursor's place.
    Stmt& st = prepared(m_count, QStringLiteral("SELECT count(*) FROM ") + Quote(m_table));
    const int32_t n = st.step() ? int32_t(st.columnInt(0)) : 0;
    st.reset();
    return n;
}

void TableCursor::MoveFirst() {
    requireOpen();
    leaveEdit();
    // A full walk from the start stays open, so MoveNext after this steps the same statement.
    startScan(false);
    if (takeRow(*m_scan)) return;
    stopScan();
    m_state = State::Empty;
    RaiseNoCurrentRecord();
}

void TableCursor::MoveLast() {
    requireOpen();
    leaveEdit();
    stopScan();
    // The last record is found by one descending query. No walk is held, so the next MoveNext
    // looks from its place, finds nothing and leaves the cursor AfterLast.
    if (positionBy(prepared(m_last, m_select + m_desc + QStringLiteral(" LIMIT 1")))) return;
    m_state = State::Empty;
    RaiseNoCurrentRecord();
}

void TableCursor::MoveNext() {
    requireOpen();
    leaveEdit();
    switch (m_state) {
    case State::AfterLast:
    // Calls that raise never return, so these cases do not fall through into BeforeFirst.
    case State::Empty: RaiseNoCurrentRecord();
    case State::BeforeFirst:
        startScan(false);
        if (!takeRow(*m_scan)) {
            stopScan();
            m_state = State::Empty;
        }
        return;
    case State::OnRecord:
    case State::OnDeleted:
        // Something written since the walk began: go on from this record's place in the index.
        if (!m_scan || m_scanGeneration != m_conn->generation()) startScan(true);
        if (!takeRow(*m_scan)) {
            stopScan();
            m_state = State::AfterLast;
        }
        return;
    }
}

void TableCursor::MovePrevious() {
    requireOpen();
    leaveEdit();
    stopScan();
    switch (m_state) {
    case State::BeforeFirst:
    case State::Empty: RaiseNoCurrentRecord();
    case State::AfterLast:
        // From AfterLast, stepping back lands on the last record; an empty table leaves the cursor
        // Empty.
        if (!positionBy(prepared(m_last, m_select + m_desc + QStringLiteral(" LIMIT 1")))) m_state = State::Empty;
        return;
    case State::OnRecord:
    case State::OnDeleted: {
        // Each backward step prepares its query through a fresh Stmt, which takes it from the
        // connection's pool when one is idle there.
        Stmt st(m_conn, afterPositionSql(false) + QStringLiteral(" LIMIT 1"));
        bindPosition(st);
        if (!positionBy(st)) m_state = State::BeforeFirst;
        return;
    }
    }
}

void TableCursor::Move(int32_t rows) {
    requireOpen();
    leaveEdit();
    if (rows == 0) {
        // Move(0) reads the current record again by its rowid. This drops the written overlays,
        // and it raises if the record is gone.
        if (m_state == State::OnDeleted) RaiseDeleted();
        if (m_state != State::OnRecord) RaiseNoCurrentRecord();
        stopScan();
        Stmt& st = prepared(m_reload, QStringLiteral("SELECT %1, * FROM %2 WHERE %1 = ?1").arg(m_rowid, Quote(m_table)));
        st.bindInt(1, m_currentRowid);
        if (!positionBy(st)) RaiseNoCurrentRecord();
        return;
    }
    const bool forward = rows > 0;
    if (m_state == State::Empty || (forward && m_state == State::AfterLast) ||
        (!forward && m_state == State::BeforeFirst))
        RaiseNoCurrentRecord();
    stopScan();
    // From BeforeFirst or AfterLast the count starts at an end of the index. From a record it
    // counts the records after it (or before it, going back). Move(3) is OFFSET 2, and Move(-2)
    // from AfterLast lands on the second-last record.
    const bool fromEnd = m_state == State::BeforeFirst || m_state == State::AfterLast;
    // The count is widened to 64 bits before qAbs, so the smallest int32 does not overflow.
    const QString offset = QStringLiteral(" LIMIT 1 OFFSET %1").arg(qAbs(qint64(rows)) - 1);
    Stmt st(m_conn, (fromEnd ? m_select + (forward ? m_asc : m_desc) : afterPositionSql(forward)) + offset);
    if (!fromEnd) bindPosition(st);
    if (!positionBy(st)) m_state = forward ? State::AfterLast : State::BeforeFirst;
}

void TableCursor::MoveToLastModified() {
    requireOpen();
    leaveEdit();
    stopScan();
    // Zero stands for no record added or updated through this cursor yet.
    if (m_lastModified == 0) RaiseNoCurrentRecord();
    Stmt& st = prepared(m_reload, QStringLiteral("SELECT %1, * FROM %2 WHERE %1 = ?1").arg(m_rowid, Quote(m_table)));
    st.bindInt(1, m_lastModified);
    if (!positionBy(st)) RaiseNoCurrentRecord();
}

void TableCursor::AddNew() {
    requireOpen();
    leaveEdit();
    m_edit = EditMode::AddNew;
}

void TableCursor::Edit() {
    requireOpen();
    // These checks come before leaveEdit, so a refused Edit leaves an edit already under way as it
    // was.
    if (m_state == State::OnDeleted) RaiseDeleted();
    if (m_state != State::OnRecord) RaiseNoCurrentRecord();
    leaveEdit();
    m_edit = EditMode::Edit;
}

void TableCursor::SetValue(int ordinal, const Value& value) {
    requireOpen();
    if (m_edit == EditMode::None) RaiseNotEditing();
    const FieldDef& f = Field(ordinal);
    // m_pendingOrder keeps each field once, in the order it was first set.
    auto& slot = m_pending[size_t(ordinal)];
    if (!slot) m_pendingOrder.push_back(ordinal);
    slot = detail::Coerce(f, value);
}

Value TableCursor::GetValue(int ordinal) const {
    requireOpen();
    Field(ordinal);
    if (const auto& p = m_pending[size_t(ordinal)]) return *p;
    // Under AddNew, a field not yet set reads as its coerced default. Under Edit it reads as the
    // current record's value.
    if (m_edit == EditMode::AddNew) return m_defaults[size_t(ordinal)];
    if (m_state == State::OnDeleted) RaiseDeleted();
    if (m_state != State::OnRecord) RaiseNoCurrentRecord();
    return currentValue(ordinal);
}

QString TableCursor::GetText(const QString& name) const {
    return mErrorHandling::ToStringOrDefault(GetValue(name), QString());
}

void TableCursor::Update() {
    requireOpen();
    if (m_edit == EditMode::None) RaiseNotEditing();
    if (m_edit == EditMode::AddNew) {
        // Every field of a new record is checked against Required, using its pending value or else
        // its default.
        for (size_t i = 0; i < m_defs.size(); ++i) {
            const Value& v = m_pending[i] ? *m_pending[i] : m_defaults[i];
            if (m_defs[i].Required && v.isNull())
                RaiseEngine(kErrRequired, QStringLiteral("Field"),
                            QStringLiteral("Поле \"%1\" должно быть заполнено.").arg(m_defs[i].Name));
        }
        if (!m_insert) {
            QStringList cols;
            for (const FieldDef& f : m_defs) cols << Quote(f.Name);
            m_insert = std::make_unique<Stmt>(m_conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(Quote(m_table), cols.join(QStringLiteral(", ")),
                                                               Placeholders(int(m_defs.size()))));
        }
        for (size_t i = 0; i < m_defs.size(); ++i) m_insert->bind(int(i) + 1, m_pending[i] ? *m_pending[i] : m_defaults[i]);
        // changed() runs before the write, so any held walk is reset and no read stays open under
        // the INSERT.
        m_conn->changed();
        m_insert->run();
        m_insert->reset();
        // The cursor stays where it was; the new record is reached through MoveToLastModified.
        m_lastModified = sqlite3_last_insert_rowid(m_conn->handle());
        leaveEdit();
        return;
    }
    // Under Edit, only the fields set in this edit are checked against Required.
    for (int i : m_pendingOrder)
        if (m_defs[size_t(i)].Required && m_pending[size_t(i)]->isNull())
            RaiseEngine(kErrRequired, QStringLiteral("Field"),
                        QStringLiteral("Поле \"%1\" должно быть заполнено.").arg(m_defs[size_t(i)].Name));
    if (!m_pendingOrder.empty()) {
        // The UPDATE statements are cached by which fields changed. With four fields, setting
        // fields 1 and 3 gives "0101" and "UPDATE t SET f1 = ?1, f3 = ?2 WHERE rowid = ?3".
        QByteArray changed(qsizetype(m_defs.size()), '0');
        for (int i : m_pendingOrder) changed[i] = '1';
        std::shared_ptr<Stmt>& st = m_updates[changed];
        if (!st) {
            QStringList sets;
            for (size_t i = 0; i < m_defs.size(); ++i)
                if (changed[qsizetype(i)] == '1')
                    sets << QStringLiteral("%1 = ?%2").arg(Quote(m_defs[i].Name)).arg(sets.size() + 1);
            st = std::make_shared<Stmt>(m_conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                                    .arg(Quote(m_table), sets.join(QStringLiteral(", ")), m_rowid)
                                                    .arg(sets.size() + 1));
        }
        int index = 0;
        // Values are bound in field order, which is the order of the SET terms, not the order in
        // which they were set.
        for (size_t i = 0; i < m_defs.size(); ++i)
            if (m_pending[i]) st->bind(++index, *m_pending[i]);
        st->bindInt(index + 1, m_currentRowid);
        m_conn->changed();
        st->run();
        st->reset();
        // The record is not read again; the written values overlay it until the next row is taken.
        for (int i : m_pendingOrder) m_written[size_t(i)] = m_pending[size_t(i)];
        m_anyWritten = true;
    }
    // An Edit with nothing set still makes this record the last modified.
    m_lastModified = m_currentRowid;
    leaveEdit();
}

void TableCursor::CancelUpdate() {
    requireOpen();
    if (m_edit == EditMode::None) RaiseNotEditing();
    leaveEdit();
}

void TableCursor::Delete() {
    requireOpen();
    // Unlike Edit, any edit under way is ended before the checks.
    leaveEdit();
    if (m_state == State::OnDeleted) RaiseDeleted();
    if (m_state != State::OnRecord) RaiseNoCurrentRecord();
    Stmt& st = prepared(m_delete, QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(Quote(m_table), m_rowid));
    st.bindInt(1, m_currentRowid);
    m_conn->changed();
    st.run();
    st.reset();
    // The values stay as the place in the index from which MoveNext goes on.
    m_state = State::OnDeleted;
}

void TableCursor::Close() {
    // Close needs no open connection and may be called again.
    stopScan();
    leaveEdit();
    m_closed = true;
}

// ---------------------------------------------------------------------------------------------
// SelectCursor

SelectCursor::SelectCursor(std::shared_ptr<detail::Connection> conn, const QString& sql, const QList<Value>& values)
    : m_conn(std::move(conn)), m_sql(sql), m_params(values) {
    // restart prepares the statement and binds the parameters. The fields are then named after its
    // result columns, with no other details.
    restart();
    std::vector<FieldDef> defs;
    for (int i = 0; i < m_stmt->columnCount(); ++i) {
        FieldDef f;
        f.Name = m_stmt->columnName(i);
        defs.push_back(f);
    }
    setFields(defs);
    // An empty result leaves the cursor at both ends at once.
    m_eof = m_bof = !step();
}

SelectCursor::~SelectCursor() = default;

void SelectCursor::requireOpen() const {
    if (m_closed) RaiseClosed();
    m_conn->requireOpen();
}

void SelectCursor::restart() {
    // The old statement is let go before the new one is taken from the pool.
    m_stmt.reset();
    m_stmt = std::make_unique<Stmt>(m_conn, m_sql);
    m_stmt->bindAll(m_params);
    m_pos = -1;
    m_atEnd = false;
}

bool SelectCursor::step() {
    // m_atEnd stops a finished statement from being stepped again.
    if (m_atEnd) return false;
    if (!m_stmt->step()) {
        m_atEnd = true;
        return false;
    }
    m_record.load(m_stmt->get(), 0, FieldCount());
    ++m_pos;
    // m_read is the most records reached so far, not the size of the result; it is the full count
    // only after MoveLast.
    m_read = std::max(m_read, m_pos + 1);
    return true;
}

int32_t SelectCursor::RecordCount() const { return int32_t(m_read); }

void SelectCursor::MoveFirst() {
    requireOpen();
    restart();
    m_eof = m_bof = !step();
    if (m_eof) RaiseNoCurrentRecord();
}

void SelectCursor::MoveNext() {
    requireOpen();
    if (m_eof) RaiseNoCurrentRecord();
    m_bof = false;
    if (!step()) m_eof = true;
}

void SelectCursor::MoveLast() {
    requireOpen();
    // Past the end the statement is run again and stepped to its last row. Otherwise it steps on
    // from the current row.
    if (m_eof) restart();
    bool any = m_pos >= 0;
    while (step()) any = true;
    m_eof = m_bof = !any;
    if (!any) RaiseNoCurrentRecord();
}

void SelectCursor::Move(int32_t rows) {
    requireOpen();
    if (m_eof || m_bof) RaiseNoCurrentRecord();
    if (rows >= 0) {
        for (int32_t i = 0; i < rows; ++i)
            if (!step()) {
                m_eof = true;
                return;
            }
        return;
    }
    // A backward move runs the query again from the start and steps forward. From record 5,
    // Move(-2) gives target 3 and steps four times, since m_pos starts at -1.
    const int64_t target = m_pos + rows;
    if (target < 0) {
        m_bof = true;
        return;
    }
    restart();
    while (m_pos < target) step();
}

void SelectCursor::Close() {
    // Closing gives the statement up; requireOpen refuses every later call.
    m_stmt.reset();
    m_closed = true;
}

Value SelectCursor::GetValue(int ordinal) const {
    requireOpen();
    Field(ordinal);
    // The ordinal is checked first, so a bad ordinal raises as not found even at either end.
    if (m_eof || m_bof) RaiseNoCurrentRecord();
    return m_record.value(ordinal);
}

QString SelectCursor::GetText(const QString& name) const {
    return mErrorHandling::ToStringOrDefault(GetValue(name), QString());
}

}  // namespace dbe
