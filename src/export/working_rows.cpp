/*
 * Prepared statements over a dbe::Database for working with rows. Inserter binds numbered
 * parameters and runs an INSERT, checking text against the table's field sizes. ById reads chosen
 * columns of the row with a given ID. Walk steps through a table in index order and keeps the last
 * row's key values and rowid. When its statement's generation changes, it restarts just after that
 * row. Parameters are 1-based; result columns are 0-based, with the requested columns first, and
 * in Walk the keys and then the rowid after them.
 */
#include "export/working_rows.h"

#include "data/engine/db_engine.h"
#include "data/engine/db_engine_connection.h"
#include "data/engine/db_engine_cursor.h"
#include "processing/cell_view.h"

namespace workrows {

namespace {

// Quotes each column name with dbe::detail::Quote and joins the names with ", ".
QString Columns(const QStringList& aColumns) {
    QStringList quoted;
    for (const QString& c : aColumns) quoted << dbe::detail::Quote(c);
    return quoted.join(QStringLiteral(", "));
}

}  // namespace

Inserter::Inserter(dbe::Database& aDb, const QString& aTable, const QStringList& aColumns) {
    QStringList params;
    // Example: three columns give ?1, ?2, ?3, numbered in column order.
    for (int i = 1; i <= aColumns.size(); ++i) params << QStringLiteral("?%1").arg(i);
    // The fields' sizes as the table cursor tests them before a write.
    const auto cursor = aDb.OpenTable(aTable, QStringLiteral("ID"));
    for (const QString& c : aColumns) {
        const dbe::FieldDef& f = cursor->Field(c);
        m_names.push_back(f.Name);
        // A size of 0 turns off the length check; only text fields get one.
        m_sizes.push_back(f.Type == dbe::FieldType::Text ? f.Size : 0);
    }
    // One flag per parameter, set while an empty text is bound to it.
    m_boundEmpty.assign(m_sizes.size(), 0);
    m_st = aDb.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(dbe::detail::Quote(aTable), Columns(aColumns), params.join(QStringLiteral(", "))));
}

Inserter::~Inserter() = default;

void Inserter::Text(int aParam, std::string_view aUtf8) {
    char& empty = m_boundEmpty[size_t(aParam - 1)];
    // An empty text is not bound again while the parameter already holds one.
    if (aUtf8.empty() && empty) return;
    const int32_t size = m_sizes[size_t(aParam - 1)];
    // The byte count is tested first: UTF-8 never has fewer bytes than the text has UTF-16 units,
    // so only longer byte strings need counting. Example: a size of 10 and 12 bytes of Cyrillic (6
    // characters) pass.
    if (size > 0 && int64_t(aUtf8.size()) > size && cellView::Utf16Length(aUtf8) > size)
        dbe::detail::RaiseEngine(dbe::kErrFieldTooSmall, QStringLiteral("Field"),
                                 QStringLiteral("Значение длиннее поля \"%1\" (не более %2 символов).")
                                     .arg(m_names[size_t(aParam - 1)])
                                     .arg(size));
    // The flag is cleared before the bind and set after it, so a bind that raises leaves it clear.
    empty = 0;
    m_st->BindText(aParam, aUtf8);
    empty = char(aUtf8.empty());
}

void Inserter::Int(int aParam, int64_t aValue) {
    // Clearing the flag makes a later empty text bind again.
    m_boundEmpty[size_t(aParam - 1)] = 0;
    m_st->BindInt(aParam, aValue);
}

void Inserter::Run() { m_st->Run(); }

ById::ById(dbe::Database& aDb, const QString& aTable, const QStringList& aColumns)
    : m_st(aDb.Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE \"ID\" = ?1")
                           .arg(Columns(aColumns), dbe::detail::Quote(aTable)))) {}

ById::~ById() = default;

bool ById::Find(int64_t aId) {
    // Reset first, so the same statement can look up one ID after another. Step is true when a row
    // with that ID exists, and Text and Int read that row.
    m_st->Reset();
    m_st->BindInt(1, aId);
    return m_st->Step();
}

std::string_view ById::Text(int aColumn) const { return m_st->ColumnText(aColumn); }

int64_t ById::Int(int aColumn) const { return m_st->ColumnInt(aColumn); }

Walk::Walk(dbe::Database& aDb, const QString& aTable, const QString& aIndex, const QStringList& aKeys,
           const std::vector<bool>& aKeyIsText, const QStringList& aColumns)
    : m_keyIsText(aKeyIsText), m_keyColumn(int(aColumns.size())) {
    QStringList keys;
    for (const QString& k : aKeys) keys << dbe::detail::Quote(k);
    QStringList quoted;
    for (const QString& c : aColumns) quoted << dbe::detail::Quote(c);
    for (const QString& k : keys) quoted << k;
    // The rowid goes last and acts as a tiebreaker, so a position stays unique even when key
    // values repeat.
    quoted << QStringLiteral("rowid");
    // The walk of the index itself, as the table cursor makes it.
    const QString select = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3")
                               .arg(quoted.join(QStringLiteral(", ")), dbe::detail::Quote(aTable),
                                    dbe::detail::Quote(aTable + QLatin1Char('.') + aIndex));
    const QString order = QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    QStringList params;
    for (int i = 1; i <= int(aKeys.size()) + 1; ++i) params << QStringLiteral("?%1").arg(i);
    m_first = aDb.Prepare(select + order);
    // Example with keys A and B: WHERE ("A", "B", rowid) > (?1, ?2, ?3), which resumes strictly
    // after the last row given.
    m_after = aDb.Prepare(select + QStringLiteral(" WHERE (%1, rowid) > (%2)")
                                       .arg(keys.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))) +
                          order);
    m_lastTexts.resize(aKeys.size());
    // There is a text slot per key; the int slots also hold integer keys, and the last int slot
    // holds the rowid.
    m_lastInts.resize(aKeys.size() + 1);
}

Walk::~Walk() {
    if (m_first) m_first->Reset();
    if (m_after) m_after->Reset();
}

void Walk::Bind(bool aFromStart) {
    m_first->Reset();
    m_after->Reset();
    if (aFromStart) {
        m_st = m_first.get();
    } else {
        m_st = m_after.get();
        const int keys = int(m_keyIsText.size());
        for (int k = 0; k < keys; ++k) {
            if (m_keyIsText[size_t(k)])
                m_st->BindText(k + 1, m_lastTexts[size_t(k)]);
            else
                m_st->BindInt(k + 1, m_lastInts[size_t(k)]);
        }
        m_st->BindInt(keys + 1, m_lastInts[size_t(keys)]);
    }
    // The generation is kept so that Next can tell when something else has reset the statement.
    m_generation = m_st->Generation();
}

bool Walk::Next() {
    // Once the end has been reached, later calls return false without touching the database.
    if (m_atEnd) return false;
    if (!m_started) {
        Bind(true);
        m_started = true;
    } else if (m_st->Generation() != m_generation) {
        // A write reset the read: on from after the last record given.
        Bind(false);
    }
    // At the end the statement is reset, and m_atEnd keeps the walk there.
    if (!m_st->Step()) {
        m_st->Reset();
        m_atEnd = true;
        return false;
    }
    // The generation is read again after the step, so only a later reset counts as a change.
    m_generation = m_st->Generation();
    const int keys = int(m_keyIsText.size());
    for (int k = 0; k < keys; ++k) {
        if (m_keyIsText[size_t(k)])
            m_lastTexts[size_t(k)].assign(m_st->ColumnText(m_keyColumn + k));
        else
            m_lastInts[size_t(k)] = m_st->ColumnInt(m_keyColumn + k);
    }
    m_lastInts[size_t(keys)] = m_st->ColumnInt(m_keyColumn + keys);
    return true;
}

std::string_view Walk::Text(int aColumn) const { return m_st->ColumnText(aColumn); }

int64_t Walk::Int(int aColumn) const { return m_st->ColumnInt(aColumn); }

// The rowid column comes after the requested columns and all key columns.
int64_t Walk::RowId() const { return m_st->ColumnInt(m_keyColumn + int(m_keyIsText.size())); }

}  // namespace workrows
