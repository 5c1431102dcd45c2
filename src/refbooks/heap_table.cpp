/*
 * Gives recordsets access to one SQLite table: the constructor learns its columns in table order,
 * and each kind of read or write prepares its statement on first use and keeps it. The sorted list
 * of rowids is read only when needed and then kept in step: a change in the generation the rowid
 * query reports bumps an epoch in the shared HeapSync, a rollback marks the list stale, and the
 * table's own inserts and deletes patch it in place while it is current. Engine failures go to
 * heapfaults to be told in the user's words. After Detach drops every statement and the database,
 * every call that goes through Db raises.
 */
#include "refbooks/heap_table.h"

#include "data/engine/db_engine_connection.h"
#include "data/engine/db_engine_cursor.h"
#include "refbooks/heap_faults.h"
#include "shared/utf8_text.h"

#include <algorithm>

namespace heapdetail {

using dbe::detail::Quote;
using dbe::detail::RaiseEngine;

namespace {

QString Placeholders(int count) {
    QStringList p;
    // Placeholders(3) gives "?1, ?2, ?3", numbered from 1 as the statements bind them.
    for (int i = 1; i <= count; ++i) p << QStringLiteral("?%1").arg(i);
    return p.join(QStringLiteral(", "));
}

}  // namespace

HeapTable::HeapTable(dbe::Database& db, const QString& name, std::shared_ptr<HeapSync> sync)
    : m_db(&db), m_name(name), m_quoted(Quote(name)), m_sync(std::move(sync)) {
    QStringList names;
    {
        // Ordering by cid gives the columns in their table order, which becomes the field
        // ordinals.
        auto info = db.OpenSelect(QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), {Value(name)});
        for (; !info->Eof(); info->MoveNext()) names << info->GetValue(0).text();
    }
    if (names.isEmpty())
        RaiseEngine(dbe::kErrItemNotFound, QStringLiteral("Database"),
                    QStringLiteral("Таблица \"%1\" не найдена в базе данных справочников.").arg(name));
    for (const QString& field : names) {
        // Names are keyed in lower case so that FieldIndex ignores letter case.
        m_byName.insert(field.toLower(), int(m_fields.size()));
        m_fields.push_back(db.GetField(name, field));
    }
    // One UTF-8 buffer per bound text, reused by every later bind.
    m_utf8.resize(m_fields.size() + 1);
    // A rollback may undo rows the list holds, so it forces the next Rowids to read the list
    // again.
    m_rollbackWatch = db.OnRollback([this] { m_stale = true; });
    m_readIds = db.Prepare(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(m_quoted));
}

HeapTable::~HeapTable() = default;

dbe::Database& HeapTable::Db() const {
    if (!m_db)
        RaiseEngine(dbe::kErrObjectClosed, QStringLiteral("Recordset"),
                    QStringLiteral("База данных справочников закрыта."));
    // Once SQLite has met damage anywhere in the file, nothing more is read from it or written to it.
    if (m_db->DamageReported()) heapfaults::RaiseDamaged(m_db->Name());
    return *m_db;
}

void HeapTable::RethrowRead(dbe::HeldStatement& st) {
    // The statement is reset before the failure passes on so it can run again next time; it is
    // called only from catch blocks, as RethrowForUser requires.
    st.Reset();
    heapfaults::RethrowForUser(m_db->Name(), heapfaults::Work::Read);
}

void HeapTable::Detach() {
    m_rollbackWatch.reset();
    m_readIds.reset();
    m_read.reset();
    m_readFirst.reset();
    m_readAll.reset();
    m_insert.reset();
    m_lastId.reset();
    m_delete.reset();
    m_updates.clear();
    m_db = nullptr;
}

bool HeapTable::IsDetached() const { return m_db == nullptr; }

const dbe::FieldDef& HeapTable::Field(int ordinal) const {
    if (ordinal < 0 || ordinal >= FieldCount())
        RaiseEngine(dbe::kErrItemNotFound, QStringLiteral("Fields"),
                    QStringLiteral("Поле с номером %1 не найдено в наборе записей.").arg(ordinal));
    return m_fields[size_t(ordinal)];
}

int HeapTable::FieldIndex(const QString& name) const { return m_byName.value(name.toLower(), -1); }

QString HeapTable::FieldList() const {
    QStringList cols;
    for (const dbe::FieldDef& f : m_fields) cols << Quote(f.Name);
    return cols.join(QStringLiteral(", "));
}

dbe::HeldStatement& HeapTable::Statement(std::unique_ptr<dbe::HeldStatement>& slot, const QString& sql) {
    Db();
    // Prepared once per slot; a failed preparation is told as a refused read.
    if (!slot) {
        try {
            slot = m_db->Prepare(sql);
        } catch (...) {
            heapfaults::RethrowForUser(m_db->Name(), heapfaults::Work::Read);
        }
    }
    return *slot;
}

void HeapTable::BindTexts(dbe::HeldStatement& st, const QStringList& values, int first) {
    for (int i = 0; i < values.size(); ++i) {
        // Each value gets its own buffer, so a later bind in the same loop does not overwrite an
        // earlier value's bytes.
        std::string& buffer = m_utf8[size_t(i)];
        buffer.clear();
        utf8::AppendUtf8(values[i], buffer);
        st.BindText(first + i, buffer);
    }
}

bool HeapTable::InSync() {
    Db();
    // A generation different from the last one seen bumps the shared epoch, so every table holding
    // this HeapSync finds its own epoch behind and reads its list again; the list counts as
    // current only when not stale and at the present epoch.
    const uint64_t now = m_readIds->Generation();
    if (now != m_sync->known) {
        m_sync->known = now;
        ++m_sync->epoch;
    }
    return !m_stale && m_epoch == m_sync->epoch;
}

void HeapTable::RunWrite(dbe::HeldStatement& st) {
    try {
        st.Run();
    } catch (...) {
        heapfaults::RethrowForUser(m_db->Name(), heapfaults::Work::Write);
    }
}

void HeapTable::NoteOwnWrite(bool aWasInSync) {
    // After a write made while the list was current, the new generation is taken as known so the
    // table's own write does not bump the epoch, and the caller patches the list itself; otherwise
    // the list is marked stale and is read again on next use.
    if (aWasInSync) m_sync->known = m_readIds->Generation();
    else m_stale = true;
}

const std::vector<int64_t>& HeapTable::Rowids() {
    if (InSync()) return m_rowids;
    dbe::HeldStatement& st = *m_readIds;
    // Read into a local and swapped in only after the whole walk, so a failed read leaves the
    // previous list and its epoch as they were.
    std::vector<int64_t> ids;
    try {
        while (st.Step()) ids.push_back(st.ColumnInt(0));
    } catch (...) {
        RethrowRead(st);
    }
    st.Reset();
    m_rowids.swap(ids);
    m_stale = false;
    m_epoch = m_sync->epoch;
    return m_rowids;
}

bool HeapTable::StepInto(dbe::HeldStatement& st, int aFirst, QStringList& rValues) {
    bool found = false;
    try {
        found = st.Step();
        if (found) {
            rValues.clear();
            rValues.reserve(FieldCount());
            // Fields start at column aFirst: 0 for Read, 1 when column 0 holds the rowid.
            for (int i = 0; i < FieldCount(); ++i) rValues << utf8::ToQString(st.ColumnText(aFirst + i));
        }
    } catch (...) {
        RethrowRead(st);
    }
    return found;
}

bool HeapTable::Read(int64_t rowid, QStringList& rValues) {
    Db();
    if (!m_read) Statement(m_read, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(FieldList(), m_quoted));
    dbe::HeldStatement& st = *m_read;
    st.BindInt(1, rowid);
    const bool found = StepInto(st, 0, rValues);
    st.Reset();
    return found;
}

bool HeapTable::ReadFirst(int64_t& rRowid, QStringList& rValues) {
    Db();
    if (!m_readFirst)
        Statement(m_readFirst,
                  QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid LIMIT 1").arg(FieldList(), m_quoted));
    dbe::HeldStatement& st = *m_readFirst;
    const bool found = StepInto(st, 1, rValues);
    if (found) rRowid = st.ColumnInt(0);
    st.Reset();
    return found;
}

void HeapTable::ReadAll(const std::function<void(int64_t aRowid, const std::string_view* aTexts)>& aEach) {
    Db();
    if (!m_readAll)
        Statement(m_readAll, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(FieldList(), m_quoted));
    dbe::HeldStatement& st = *m_readAll;
    std::vector<std::string_view> texts(m_fields.size());
    try {
        while (st.Step()) {
            // The texts are handed over as views, so the callback copies whatever it keeps.
            st.ColumnTexts(1, FieldCount(), texts.data());
            aEach(st.ColumnInt(0), texts.data());
        }
    } catch (...) {
        RethrowRead(st);
    }
    st.Reset();
}

int64_t HeapTable::Insert(const QStringList& values) {
    Db();
    if (!m_insert)
        Statement(m_insert, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_quoted, FieldList(), Placeholders(FieldCount())));
    BindTexts(*m_insert, values, 1);
    // Sync is judged before the write, since the write itself changes the generation that InSync
    // compares.
    const bool inSync = InSync();
    RunWrite(*m_insert);
    NoteOwnWrite(inSync);
    dbe::HeldStatement& last = Statement(m_lastId, QStringLiteral("SELECT last_insert_rowid()"));
    // When the query gives no row, the id is 0.
    const int64_t id = last.Step() ? last.ColumnInt(0) : 0;
    last.Reset();
    // upper_bound keeps the list sorted: a new id 40 added to 10, 30 goes after 30.
    if (inSync) m_rowids.insert(std::upper_bound(m_rowids.begin(), m_rowids.end(), id), id);
    return id;
}

void HeapTable::Update(int64_t rowid, const std::vector<std::optional<QString>>& values) {
    Db();
    // One '0' or '1' per field: with fields a, b, c and only a and c set, the mask is "101", the
    // texts are those of a and c, and the statement becomes UPDATE ... SET "a" = ?1, "c" = ?2
    // WHERE rowid = ?3.
    QByteArray mask(qsizetype(m_fields.size()), '0');
    QStringList texts;
    for (size_t i = 0; i < m_fields.size() && i < values.size(); ++i)
        if (values[i]) {
            mask[qsizetype(i)] = '1';
            texts << *values[i];
        }
    // With nothing set, nothing is written and the generation stays as it was.
    if (texts.isEmpty()) return;
    // One prepared statement is kept for each distinct mask.
    std::shared_ptr<dbe::HeldStatement>& st = m_updates[mask];
    if (!st) {
        QStringList sets;
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (mask[qsizetype(i)] == '1')
                sets << QStringLiteral("%1 = ?%2").arg(Quote(m_fields[i].Name)).arg(sets.size() + 1);
        st = Db().Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                              .arg(m_quoted, sets.join(QStringLiteral(", ")))
                              .arg(sets.size() + 1));
    }
    BindTexts(*st, texts, 1);
    // The rowid binds after the texts, at the last placeholder.
    st->BindInt(int(texts.size()) + 1, rowid);
    const bool inSync = InSync();
    RunWrite(*st);
    NoteOwnWrite(inSync);
}

void HeapTable::Delete(int64_t rowid) {
    Db();
    dbe::HeldStatement& st = Statement(m_delete, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_quoted));
    st.BindInt(1, rowid);
    const bool inSync = InSync();
    RunWrite(st);
    NoteOwnWrite(inSync);
    // A stale list will be read again anyway, so only a current list is patched; a rowid not found
    // in it is left alone.
    if (!inSync) return;
    const auto it = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
    if (it != m_rowids.end() && *it == rowid) m_rowids.erase(it);
}

}  // namespace heapdetail
