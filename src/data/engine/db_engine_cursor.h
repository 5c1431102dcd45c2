#pragma once
// Cursors of the database engine: a table cursor over one index (seek, moves, add, edit, delete)
// and a cursor over the result of a SELECT. Fields are addressed by name (letter case ignored) or
// by ordinal; reading a field needs a current record.
#include "data/engine/db_engine.h"
#include "data/engine/db_engine_connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace dbe {

// The fields of a cursor and the values of its current record.
class RecordFields {
public:
    int FieldCount() const { return int(m_defs.size()); }
    // -1 when there is no such field.
    int FieldIndex(const QString& name) const;
    const FieldDef& Field(int ordinal) const;
    const FieldDef& Field(const QString& name) const;

protected:
    void setFields(std::vector<FieldDef> defs);
    int requireIndex(const QString& name) const;
    std::vector<FieldDef> m_defs;
    QHash<QString, int> m_byName;
};

class TableCursor : public RecordFields {
public:
    enum class EditMode { None, Edit, AddNew };
    ~TableCursor();

    const QString& Name() const { return m_table; }
    const QString& Index() const { return m_index; }

    // Comparison "=", ">=", ">", "<=" or "<" against the leading index fields (one key per field).
    // "=", ">=" and ">" find the first such record in index order, "<=" and "<" the last.
    void Seek(const QString& comparison, const QList<Value>& keys);
    bool NoMatch() const { return m_noMatch; }
    bool Eof() const { return m_state == State::AfterLast || m_state == State::Empty; }
    bool Bof() const { return m_state == State::BeforeFirst || m_state == State::Empty; }
    int32_t RecordCount();

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int32_t rows);
    // Makes the record last added or changed through this cursor the current one.
    void MoveToLastModified();

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    EditMode GetEditMode() const { return m_edit; }
    void Close();

    Value GetValue(int ordinal) const;
    Value GetValue(const QString& name) const { return GetValue(requireIndex(name)); }
    // The value as text (empty text for null or a value that does not convert).
    QString GetText(const QString& name) const;
    void SetValue(int ordinal, const Value& value);
    void SetValue(const QString& name, const Value& value) { SetValue(requireIndex(name), value); }

private:
    friend class Database;
    enum class State { BeforeFirst, AfterLast, Empty, OnRecord, OnDeleted };
    TableCursor(std::shared_ptr<detail::Connection> conn, const QString& table, const QString& index);

    void requireOpen() const;
    void leaveEdit();
    void stopScan();
    // A statement of this cursor, prepared on first use and kept.
    detail::Stmt& prepared(std::unique_ptr<detail::Stmt>& slot, const QString& sql);
    // Makes the statement's next row the current record; false when there is none.
    bool takeRow(detail::Stmt& st);
    // Runs a one-row query and makes its row the current record.
    bool positionBy(detail::Stmt& st);
    void bindPosition(detail::Stmt& st) const;
    void startScan(bool fromHere);
    Value currentValue(int ordinal) const;
    QString afterPositionSql(bool forward) const;

    std::shared_ptr<detail::Connection> m_conn;
    QString m_table;
    QString m_index;
    QString m_rowid;               // the name that reaches SQLite's rowid in this table
    std::vector<int> m_keyFields;  // ordinals of the index fields
    QString m_select, m_asc, m_desc, m_keyTuple;
    std::vector<Value> m_defaults;

    State m_state = State::BeforeFirst;
    bool m_noMatch = false;
    int64_t m_currentRowid = 0;
    detail::RawRecord m_record;
    // Values this cursor wrote into the current record since it was read.
    std::vector<std::optional<Value>> m_written;
    bool m_anyWritten = false;

    EditMode m_edit = EditMode::None;
    std::vector<std::optional<Value>> m_pending;
    std::vector<int> m_pendingOrder;  // ordinals set since AddNew/Edit
    int64_t m_lastModified = 0;

    QHash<int, std::shared_ptr<detail::Stmt>> m_seeks;  // by comparison and number of keys
    QHash<QByteArray, std::shared_ptr<detail::Stmt>> m_updates;  // by the fields changed
    std::unique_ptr<detail::Stmt> m_insert, m_delete, m_reload, m_last, m_count;
    // A forward walk kept open between MoveNext calls while nothing has been written.
    std::unique_ptr<detail::Stmt> m_scan;
    uint64_t m_scanGeneration = 0;
    bool m_closed = false;
};

class SelectCursor : public RecordFields {
public:
    ~SelectCursor();

    const QString& Name() const { return m_sql; }
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // The records read so far; all of them once the end was reached.
    int32_t RecordCount() const;

    void MoveFirst();
    void MoveNext();
    void MoveLast();
    void Move(int32_t rows);
    void Close();

    Value GetValue(int ordinal) const;
    Value GetValue(const QString& name) const { return GetValue(requireIndex(name)); }
    QString GetText(const QString& name) const;

private:
    friend class Database;
    SelectCursor(std::shared_ptr<detail::Connection> conn, const QString& sql, const QList<Value>& values);
    void restart();
    bool step();
    void requireOpen() const;

    std::shared_ptr<detail::Connection> m_conn;
    QString m_sql;
    QList<Value> m_params;
    std::unique_ptr<detail::Stmt> m_stmt;
    detail::RawRecord m_record;
    int64_t m_pos = -1;    // 0-based position of the current record
    int64_t m_read = 0;    // records read so far
    bool m_atEnd = false;  // the statement has no more rows
    bool m_eof = false;
    bool m_bof = false;
    bool m_closed = false;
};

}  // namespace dbe
