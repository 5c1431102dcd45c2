// The table "MemoryRows": an eponymous virtual table over the records a bulk write holds in memory,
// so one UPDATE ... FROM applies them without a temporary table filled record by record first.
#include "data/engine/db_engine.h"
#include "data/engine/db_engine_connection.h"

#include <algorithm>
#include <new>

namespace dbe {

namespace {

// Holds the connection whose memoryRows pointer BestIndex and Filter read each time they run.
struct RowsTable : sqlite3_vtab {
    detail::Connection* conn = nullptr;
};

// Walks positions from at up to, but not including, end in the arrays of the rows being offered;
// Filter sets all three fields.
struct RowsCursor : sqlite3_vtab_cursor {
    const MemoryRows* rows = nullptr;
    int at = 0;
    int end = 0;
};

// Filter by an identifier: the plan a join takes when it looks records up by id.
constexpr int kById = 1;

// The aux pointer is the Connection given when the module is registered in Execute. The table has
// an integer id and eight value columns.
int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** rTable, char**) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(id INTEGER, v1, v2, v3, v4, v5, v6, v7, v8)");
    if (rc != SQLITE_OK) return rc;
    auto* t = new (std::nothrow) RowsTable();
    if (!t) return SQLITE_NOMEM;
    t->conn = static_cast<detail::Connection*>(aux);
    *rTable = t;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* t) {
    delete static_cast<RowsTable*>(t);
    return SQLITE_OK;
}

// An equality on id becomes a one-row unique lookup at cost 20. Any other plan is a full scan
// costed at the record count, so the join prefers the lookup.
int BestIndex(sqlite3_vtab* t, sqlite3_index_info* info) {
    const MemoryRows* rows = static_cast<RowsTable*>(t)->conn->memoryRows;
    // With no rows offered at planning time, a large guess is used. An empty offer counts as 1.
    const double count = rows ? std::max(rows->Count, 1) : 1000000.0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.usable && c.iColumn == 0 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = kById;
            info->estimatedRows = 1;
            info->estimatedCost = 20;
            info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
            return SQLITE_OK;
        }
    }
    info->idxNum = 0;
    info->estimatedRows = sqlite3_int64(count);
    info->estimatedCost = count;
    // An ascending ORDER BY id is taken as met without a sort, because the scan yields Ids in
    // stored order, which Filter's binary search already takes as ascending.
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == 0 && !info->aOrderBy[0].desc) info->orderByConsumed = 1;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** rCursor) {
    auto* c = new (std::nothrow) RowsCursor();
    if (!c) return SQLITE_NOMEM;
    *rCursor = c;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* c) {
    delete static_cast<RowsCursor*>(c);
    return SQLITE_OK;
}

// The rows are read again here, at run time, so a plan prepared earlier still sees the records of
// the current Execute. With none offered, end is 0 and the scan is empty.
int Filter(sqlite3_vtab_cursor* vc, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = static_cast<RowsCursor*>(vc);
    c->rows = static_cast<RowsTable*>(vc->pVtab)->conn->memoryRows;
    c->at = 0;
    c->end = c->rows ? c->rows->Count : 0;
    if (idxNum == kById && argc == 1 && c->rows) {
        // Only an integer names a record (a text or real id finds none).
        if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER) {
            c->at = c->end;
            return SQLITE_OK;
        }
        const sqlite3_int64 id = sqlite3_value_int64(argv[0]);
        const int32_t* first = c->rows->Ids;
        const int32_t* last = first + c->rows->Count;
        // For example, with Ids {3, 5, 9}, id 5 gives at=1 and end=2, so one record. Id 6 gives
        // at=2 and end=2, so none.
        const int32_t* p = std::lower_bound(first, last, id, [](int32_t a, sqlite3_int64 b) { return a < b; });
        c->at = int(p - first);
        c->end = p != last && *p == id ? c->at + 1 : c->at;
    }
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* vc) {
    ++static_cast<RowsCursor*>(vc)->at;
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* vc) {
    const auto* c = static_cast<RowsCursor*>(vc);
    return c->at >= c->end;
}

// Column k, from 1 to Width, reads Texts[ValueOf[at] * Stride + k - 1]. For example, ValueOf 2,
// Stride 4 and column 3 give index 10. Columns past Width read as null.
int Column(sqlite3_vtab_cursor* vc, sqlite3_context* ctx, int col) {
    const auto* c = static_cast<RowsCursor*>(vc);
    const MemoryRows& r = *c->rows;
    if (col == 0) {
        sqlite3_result_int64(ctx, r.Ids[c->at]);
    } else if (col <= r.Width) {
        const std::string& text = r.Texts[size_t(r.ValueOf[c->at]) * size_t(r.Stride) + size_t(col - 1)];
        // The texts outlive the statement: nothing is copied here.
        sqlite3_result_text(ctx, text.empty() ? "" : text.data(), int(text.size()), SQLITE_STATIC);
    } else {
        sqlite3_result_null(ctx);
    }
    return SQLITE_OK;
}

// The rowid is the position in the arrays, not the id.
int Rowid(sqlite3_vtab_cursor* vc, sqlite3_int64* rRowid) {
    *rRowid = static_cast<RowsCursor*>(vc)->at;
    return SQLITE_OK;
}

// No xCreate: the table exists by its name alone and cannot be created or written.
const sqlite3_module kModule = {
    0,       nullptr, Connect, BestIndex, Disconnect, Disconnect, Open,    Close,   Filter,  Next,
    Eof,     Column,  Rowid,   nullptr,   nullptr,    nullptr,    nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr};

}  // namespace

int64_t Database::Execute(const QString& sql, const MemoryRows& aRows) {
    m_conn->requireOpen();
    // Width may not exceed Stride, so column k of one record never reaches the texts of the next.
    if (aRows.Width < 0 || aRows.Width > MemoryRows::kMaxWidth || aRows.Width > aRows.Stride || aRows.Count < 0)
        detail::RaiseEngine(kErrInvalidOperation, QStringLiteral("Database"),
                            QStringLiteral("Записей в памяти больше полей, чем может прочитать запрос."));
    // The module is registered once per connection, and the flag keeps it from being registered a
    // second time.
    if (!m_conn->memoryRowsModule) {
        const int rc = sqlite3_create_module_v2(m_conn->handle(), "MemoryRows", &kModule, m_conn.get(), nullptr);
        if (rc != SQLITE_OK) m_conn->raise(rc);
        m_conn->memoryRowsModule = true;
    }
    // The destructor withdraws the rows even when Execute throws, so later statements on this
    // connection find the table empty.
    struct Offer {
        detail::Connection& conn;
        ~Offer() { conn.memoryRows = nullptr; }
    } offer{*m_conn};
    m_conn->memoryRows = &aRows;
    return Execute(sql);
}

}  // namespace dbe
