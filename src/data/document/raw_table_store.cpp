#include "data/document/raw_table_store.h"

#include "data/document/utf8_row.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/engine_failures.h"
#include "data/engine/working_database.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Records are added with their identifier as SQLite's own row key as well, so every keyed write
// reaches its record in one lookup.
// "F<c> = ?<n>" for the columns, parameters numbered from 1.
QString SetList(const int* aCols, int aCount) {
    QStringList sets;
    for (int k = 0; k < aCount; ++k) sets << QStringLiteral("F%1 = ?%2").arg(aCols[k]).arg(k + 1);
    return sets.join(QStringLiteral(", "));
}

QString insertSql() {
    QStringList names{QStringLiteral("rowid"), QStringLiteral("ID")}, params{QStringLiteral("?1"), QStringLiteral("?1")};
    for (int c = 1; c <= RawRow::kColsCount; ++c) {
        names << QStringLiteral("F%1").arg(c);
        params << QStringLiteral("?%1").arg(c + 1);
    }
    return QStringLiteral("INSERT INTO RawRows (%1) VALUES (%2)").arg(names.join(','), params.join(','));
}

QString walkSql(const std::vector<int>& aCols) {
    QStringList names{QStringLiteral("rowid")};
    for (const int c : aCols) names << QStringLiteral("F%1").arg(c);
    return QStringLiteral("SELECT %1 FROM RawRows WHERE rowid >= ?1 ORDER BY rowid").arg(names.join(','));
}

QString wholeWalkSql() {
    std::vector<int> all(RawRow::kColsCount);
    for (int c = 1; c <= RawRow::kColsCount; ++c) all[size_t(c - 1)] = c;
    return walkSql(all);
}

// A walk steps over at most this many records to reach the one asked for; further on, a seek is cheaper.
constexpr int kWalkSteps = 16;

QString updateRowSql() {
    QStringList sets;
    for (int c = 1; c <= RawRow::kColsCount; ++c) sets << QStringLiteral("F%1 = ?%2").arg(c).arg(c + 1);
    return QStringLiteral("UPDATE RawRows SET %1 WHERE rowid = ?1").arg(sets.join(QStringLiteral(", ")));
}

}  // namespace

// Not in the anonymous namespace: RawRowsStore::Impl holds one, and in a unity batch a class
// with linkage holding a type private to the file is warned of (-Wsubobject-linkage).
namespace rowsstore {
// A statement reading records in identifier order: the record it stands on (0: none) as of which
// generation.
struct Walk {
    std::unique_ptr<dbe::HeldStatement> st;
    int64_t at = 0;
    uint64_t generation = 0;

    void Reset() {
        if (st) st->Reset();
        at = 0;
    }
    bool To(int32_t aId);
};

bool Walk::To(int32_t aId) {
    dbe::HeldStatement& s = *st;
    if (at > 0 && generation == s.Generation()) {
        if (aId == at) return true;
        if (aId > at) {
            for (int i = 0; i < kWalkSteps && at < aId; ++i) {
                if (!s.Step()) {
                    at = 0;  // past the last record: no record aId either
                    s.Reset();
                    return false;
                }
                at = s.ColumnInt(0);
            }
            if (at == aId) return true;
            if (at > aId) return false;  // stepped over the place where aId would be
        }
    }
    s.Reset();
    at = 0;
    s.BindInt(1, aId);
    generation = s.Generation();
    if (!s.Step()) {
        s.Reset();
        return false;
    }
    at = s.ColumnInt(0);
    return at == aId;
}
}  // namespace rowsstore

struct RawRowsStore::Impl {
    dbe::Database& db;
    std::unique_ptr<dbe::TableCursor> cursor;  // on index ID: the count
    const QString insert = insertSql();
    const QString updateRow = updateRowSql();
    const QString insertEmpty = QStringLiteral("INSERT INTO RawRows (rowid, ID) VALUES (?1, ?1)");
    std::array<QString, RawRow::kColsCount> updateCell;
    QList<Value> rowValues;  // reused parameter list of a whole row
    // The statement of the last WriteCells, kept for the rows of a paste that all write the same columns.
    QString updateCells;
    int updateCellsFirst = 0;
    int updateCellsCount = 0;
    QList<Value> cellValues;
    // The statement of the last WriteCellsAt, held for the rows of a pass that all write the same
    // columns, and its texts.
    std::vector<int> updateAtCols;
    std::unique_ptr<dbe::HeldStatement> updateAt;
    std::vector<std::string> atTexts;
    // The same for WriteCellsOfRecord.
    std::vector<int> updateOneCols;
    std::unique_ptr<dbe::HeldStatement> updateOne;
    std::vector<std::string> oneTexts;
    // The bulk insert, held from the first row of a load on. A parameter keeps
    // its binding from row to row: one bound to the empty text (a constant) is not bound again.
    std::unique_ptr<dbe::HeldStatement> bulkInsert;
    std::array<bool, RawRow::kColsCount> boundEmpty{};
    // The walk in identifier order over every field, and the one over some fields only.
    rowsstore::Walk walk, partWalk;
    std::vector<int> partCols;
    std::array<int, RawRow::kColsCount + 1> partIndex{};  // column's place in partWalk, 0: not read

    explicit Impl(dbe::Database& d) : db(d) {}
};

RawRowsStore::RawRowsStore() {
    VM_PROC_BEGIN
    VM_STEP(100);
    WorkingDataBase& wdb = mxUtils::WDB();
    d = std::make_unique<Impl>(wdb.RowsDataBase());
    d->cursor = wdb.OpenRs_RawRows_ByID();
    // Bulk passes stream through the rows once; a page cache beyond a few megabytes only costs
    // memory (and the page faults of filling it), measured on a 100,000-row table.
    d->db.Execute(QStringLiteral("PRAGMA cache_size = -8192"));
    VM_STEP(110);
    for (int c = 1; c <= RawRow::kColsCount; ++c)
        d->updateCell[size_t(c - 1)] = QStringLiteral("UPDATE RawRows SET F%1 = ?2 WHERE rowid = ?1").arg(c);
    d->rowValues.resize(RawRow::kColsCount + 1);
    VM_PROC_END("RawTable", "OpenRawRows")
}

RawRowsStore::~RawRowsStore() = default;

void RawRowsStore::Clear() {
    d->walk.at = d->partWalk.at = 0;
    mxUtils::WDB().ClearRawRows();
}

bool RawRowsStore::ReadRow(int32_t aId, RawRow& rRow) {
    if (!WalkTo(aId)) return false;
    for (int c = 1; c <= RawRow::kColsCount; ++c) {
        const std::string_view v = WalkCell(c);
        rRow.SetCell(c, utf8::ToQString(v));
    }
    return true;
}

bool RawRowsStore::WalkTo(int32_t aId) {
    if (!d->walk.st) d->walk.st = d->db.Prepare(wholeWalkSql());
    return d->walk.To(aId);
}

std::string_view RawRowsStore::WalkCell(int aCol) const { return d->walk.st->ColumnText(aCol); }

bool RawRowsStore::WalkFieldsTo(int32_t aId, const std::vector<int>& aCols) {
    if (!d->partWalk.st || d->partCols != aCols) {
        d->partWalk.Reset();
        d->partWalk.st = d->db.Prepare(walkSql(aCols));
        d->partCols = aCols;
        d->partIndex.fill(0);
        for (size_t k = 0; k < aCols.size(); ++k) d->partIndex[size_t(aCols[k])] = int(k) + 1;
    }
    return d->partWalk.To(aId);
}

std::string_view RawRowsStore::WalkedField(int aCol) const {
    const int at = aCol >= 1 && aCol <= RawRow::kColsCount ? d->partIndex[size_t(aCol)] : 0;
    return at > 0 ? d->partWalk.st->ColumnText(at) : std::string_view();
}

void RawRowsStore::WalkCells(std::string_view* rCells) const { d->walk.st->ColumnTexts(1, RawRow::kColsCount, rCells); }

struct RawRowsStore::AsideWalk::Impl {
    std::unique_ptr<dbe::Database> db;
    rowsstore::Walk walk;
    std::vector<int> cols;  // the fields walked; empty: all
};

RawRowsStore::AsideWalk::AsideWalk() : d(std::make_unique<Impl>()) {}

RawRowsStore::AsideWalk::~AsideWalk() { d->walk.st.reset(); }

bool RawRowsStore::AsideWalk::To(int32_t aId) { return d->walk.To(aId); }

void RawRowsStore::AsideWalk::Cells(std::string_view* rCells) const {
    if (d->cols.empty()) {
        d->walk.st->ColumnTexts(1, RawRow::kColsCount, rCells);
        return;
    }
    std::fill(rCells, rCells + RawRow::kColsCount, std::string_view());
    for (size_t k = 0; k < d->cols.size(); ++k) rCells[d->cols[k] - 1] = d->walk.st->ColumnText(int(k) + 1);
}

std::unique_ptr<RawRowsStore::AsideWalk> RawRowsStore::OpenAsideWalk(const std::vector<int>& aCols) {
    try {
        std::unique_ptr<dbe::Database> db = d->db.OpenUnlockedReader();
        if (!db) return nullptr;
        std::unique_ptr<AsideWalk> aside(new AsideWalk());
        aside->d->db = std::move(db);
        aside->d->cols = aCols;
        aside->d->walk.st = aside->d->db->Prepare(aCols.empty() ? wholeWalkSql() : walkSql(aCols));
        return aside;
    } catch (const ProgramError&) {
        // Reading through the store's own connection is always there to fall back on.
        return nullptr;
    }
}

void RawRowsStore::EndWalk() {
    d->walk.Reset();
    d->partWalk.Reset();
}

bool RawRowsStore::InsertRow(int32_t aId, const Utf8Row& aRow) {
    try {
        if (!d->bulkInsert) {
            d->bulkInsert = d->db.Prepare(d->insert);
            d->boundEmpty.fill(false);
        }
        dbe::HeldStatement& st = *d->bulkInsert;
        st.BindInt(1, aId);
        for (int c = 1; c <= RawRow::kColsCount; ++c) {
            const std::string_view cell = aRow.Cell(c);
            bool& empty = d->boundEmpty[size_t(c - 1)];
            if (cell.empty() && empty) continue;
            empty = false;
            st.BindText(c + 1, cell);
            empty = cell.empty();
        }
        st.Run();
    } catch (const ProgramError& e) {
        m_lastInsertFailure = std::make_unique<ProgramError>(e);
        return false;
    }
    return true;
}

bool RawRowsStore::InsertRow(int32_t aId, const RawRow& aRow) {
    d->rowValues[0] = Value(int(aId));
    for (int c = 1; c <= RawRow::kColsCount; ++c) d->rowValues[c] = Value(aRow.Cell(c));
    try {
        d->db.Execute(d->insert, d->rowValues);
    } catch (const ProgramError& e) {
        m_lastInsertFailure = std::make_unique<ProgramError>(e);
        return false;
    }
    return true;
}

void RawRowsStore::InsertEmptyRow(int32_t aId) { d->db.Execute(d->insertEmpty, {Value(int(aId))}); }

bool RawRowsStore::WriteCell(int32_t aId, int aCol, const QString& aValue) {
    return d->db.Execute(d->updateCell[size_t(aCol - 1)], {Value(int(aId)), Value(aValue)}) > 0;
}

void RawRowsStore::WriteRow(int32_t aId, const RawRow& aRow) {
    d->rowValues[0] = Value(int(aId));
    for (int c = 1; c <= RawRow::kColsCount; ++c) d->rowValues[c] = Value(aRow.Cell(c));
    d->db.Execute(d->updateRow, d->rowValues);
}

void RawRowsStore::WriteCells(int32_t aId, int aFirstCol, const QString* aValues, int aCount) {
    if (aFirstCol < 1) {
        aValues += 1 - aFirstCol;
        aCount -= 1 - aFirstCol;
        aFirstCol = 1;
    }
    if (aFirstCol + aCount - 1 > RawRow::kColsCount) aCount = RawRow::kColsCount - aFirstCol + 1;
    if (aCount <= 0) return;
    if (aFirstCol != d->updateCellsFirst || aCount != d->updateCellsCount) {
        QStringList sets;
        for (int k = 0; k < aCount; ++k) sets << QStringLiteral("F%1 = ?%2").arg(aFirstCol + k).arg(k + 2);
        d->updateCells = QStringLiteral("UPDATE RawRows SET %1 WHERE rowid = ?1").arg(sets.join(QStringLiteral(", ")));
        d->updateCellsFirst = aFirstCol;
        d->updateCellsCount = aCount;
        d->cellValues.resize(aCount + 1);
    }
    d->cellValues[0] = Value(int(aId));
    for (int k = 0; k < aCount; ++k) d->cellValues[k + 1] = Value(aValues[k]);
    d->db.Execute(d->updateCells, d->cellValues);
}

void RawRowsStore::ShiftFields(int aCol, bool aInsert, int32_t aFromId, int32_t aToId) {
    QStringList sets;
    const int last = RawRow::kColsCount;
    if (aInsert) {
        for (int c = last; c > aCol; --c) sets << QStringLiteral("F%1 = F%2").arg(c).arg(c - 1);
        sets << QStringLiteral("F%1 = ''").arg(aCol);
    } else {
        for (int c = aCol; c < last; ++c) sets << QStringLiteral("F%1 = F%2").arg(c).arg(c + 1);
        sets << QStringLiteral("F%1 = ''").arg(last);
    }
    d->walk.at = d->partWalk.at = 0;
    d->db.Execute(QStringLiteral("UPDATE RawRows SET %1 WHERE rowid BETWEEN ?1 AND ?2").arg(sets.join(QStringLiteral(", "))),
                  {Value(int(aFromId)), Value(int(aToId))});
}

void RawRowsStore::WriteCellsInRecords(const int32_t* aIds, int aIdCount, const int* aCols, const QString* aValues,
                                       int aCount) {
    if (aCount <= 0 || aIdCount <= 0) return;
    constexpr int kIdsPerWrite = 128;
    if (!d->updateAt || !std::equal(aCols, aCols + aCount, d->updateAtCols.begin(), d->updateAtCols.end())) {
        d->updateAt.reset();
        QStringList ids;
        for (int k = 0; k < kIdsPerWrite; ++k) ids << QStringLiteral("?%1").arg(aCount + 1 + k);
        d->updateAt = d->db.Prepare(QStringLiteral("UPDATE RawRows SET %1 WHERE rowid IN (%2)")
                                        .arg(SetList(aCols, aCount), ids.join(QStringLiteral(", "))));
        d->updateAtCols.assign(aCols, aCols + aCount);
        d->atTexts.resize(size_t(aCount));
    }
    dbe::HeldStatement& st = *d->updateAt;
    for (int k = 0; k < aCount; ++k) {
        std::string& text = d->atTexts[size_t(k)];
        text.clear();
        utf8::AppendUtf8(aValues[k], text);
    }
    for (int first = 0; first < aIdCount; first += kIdsPerWrite) {
        const int n = std::min(kIdsPerWrite, aIdCount - first);
        for (int k = 0; k < aCount; ++k) st.BindText(k + 1, d->atTexts[size_t(k)]);
        // Places beyond the records repeat the first one.
        for (int k = 0; k < kIdsPerWrite; ++k) st.BindInt(aCount + 1 + k, aIds[first + (k < n ? k : 0)]);
        st.Run();
    }
}

void RawRowsStore::WriteCellsOfRecord(int32_t aId, const int* aCols, const QString* aValues, int aCount) {
    if (aCount <= 0) return;
    if (!d->updateOne || !std::equal(aCols, aCols + aCount, d->updateOneCols.begin(), d->updateOneCols.end())) {
        d->updateOne.reset();
        d->updateOne = d->db.Prepare(
            QStringLiteral("UPDATE RawRows SET %1 WHERE rowid = ?%2").arg(SetList(aCols, aCount)).arg(aCount + 1));
        d->updateOneCols.assign(aCols, aCols + aCount);
        d->oneTexts.resize(size_t(aCount));
    }
    dbe::HeldStatement& st = *d->updateOne;
    for (int k = 0; k < aCount; ++k) {
        std::string& text = d->oneTexts[size_t(k)];
        text.clear();
        utf8::AppendUtf8(aValues[k], text);
        st.BindText(k + 1, text);
    }
    st.BindInt(aCount + 1, aId);
    st.Run();
}

void RawRowsStore::WriteCellsOfRecords(const int32_t* aIds, const int32_t* aValueOf, int aIdCount, const int* aCols,
                                       const QString* aValues, int aCount) {
    if (aCount <= 0 || aIdCount <= 0) return;
    EndWalk();
    // The values in their stored form, each made once however many records take it.
    int32_t valueRows = 0;
    for (int i = 0; i < aIdCount; ++i) valueRows = std::max(valueRows, aValueOf[i] + 1);
    std::vector<std::string> stored(size_t(valueRows) * size_t(aCount));
    for (size_t v = 0; v < stored.size(); ++v)
        utf8::AppendUtf8(aValues[v], stored[v]);
    // The records in identifier order, as the table offers them to the statement.
    std::vector<int32_t> order(static_cast<size_t>(aIdCount));
    for (int i = 0; i < aIdCount; ++i) order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [aIds](int32_t a, int32_t b) { return aIds[a] < aIds[b]; });
    std::vector<int32_t> ids, valueOf;
    ids.reserve(order.size());
    valueOf.reserve(order.size());
    for (const int32_t i : order) {
        // A record named twice takes its last values, as writing the pairs one by one would.
        if (!ids.empty() && ids.back() == aIds[i]) ids.pop_back(), valueOf.pop_back();
        ids.push_back(aIds[i]);
        valueOf.push_back(aValueOf[i]);
    }
    std::vector<int32_t>().swap(order);
    // One statement per eight columns (every caller writes fewer).
    for (int first = 0; first < aCount; first += dbe::MemoryRows::kMaxWidth) {
        const int width = std::min(aCount - first, dbe::MemoryRows::kMaxWidth);
        QStringList fields, values;
        for (int k = 0; k < width; ++k) {
            fields << QStringLiteral("F%1").arg(aCols[first + k]);
            values << QStringLiteral("v%1").arg(k + 1);
        }
        dbe::MemoryRows rows;
        rows.Ids = ids.data();
        rows.ValueOf = valueOf.data();
        rows.Count = int(ids.size());
        rows.Texts = stored.data() + first;
        rows.Stride = aCount;
        rows.Width = width;
        // Only the identifiers are gathered first, without reading a record; an UPDATE ... FROM
        // would look every record up once more to gather the joined values (measured slower).
        d->db.Execute(QStringLiteral("UPDATE RawRows SET (%1) = (SELECT %2 FROM MemoryRows WHERE id = RawRows.rowid) "
                                     "WHERE rowid IN (SELECT id FROM MemoryRows)")
                          .arg(fields.join(','), values.join(',')),
                      rows);
    }
}

void RawRowsStore::DeleteRows(const std::vector<int32_t>& aIds) {
    std::vector<int32_t> ids(aIds);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (!ids.empty() && ids.front() == 0) ids.erase(ids.begin());
    if (ids.empty()) return;
    dbe::MemoryRows rows;
    rows.Ids = ids.data();
    rows.Count = int(ids.size());
    d->db.Execute(QStringLiteral("DELETE FROM RawRows WHERE rowid IN (SELECT id FROM MemoryRows)"), rows);
}

int RawRowsStore::LastInsertFailure() const { return m_lastInsertFailure ? m_lastInsertFailure->number() : 0; }

void RawRowsStore::DeleteRowsBelow(int32_t aId) {
    d->db.Execute(QStringLiteral("DELETE FROM RawRows WHERE rowid < ?1"), {Value(int(aId))});
}

int RawRowsStore::RecordCount() { return d->cursor->RecordCount(); }

namespace {
std::vector<int32_t> StoredRowIdsThrough(dbe::Database& aDb) {
    std::vector<int32_t> ids;
    const std::unique_ptr<dbe::HeldStatement> st = aDb.Prepare(QStringLiteral("SELECT rowid FROM RawRows ORDER BY rowid"));
    while (st->Step()) ids.push_back(int32_t(st->ColumnInt(0)));
    st->Reset();
    return ids;
}
}  // namespace

std::vector<int32_t> RawRowsStore::StoredIds() { return StoredRowIdsThrough(d->db); }

std::vector<int32_t> RawRowsStore::StoredIdsInFile() {
    try {
        if (const std::unique_ptr<dbe::Database> reader = d->db.OpenUnlockedReader()) {
            // One pass over the leaves: a few pages of cache, no memory to fill.
            reader->Execute(QStringLiteral("PRAGMA cache_size = 16"));
            return StoredRowIdsThrough(*reader);
        }
    } catch (const ProgramError& e) {
        if (dbe::IsDamage(e)) throw;
        // A refusal met by the reader alone is not the read's: the connection tells its own.
    }
    // Pages the connection's reads still use stay cached: the file answers for the others.
    d->db.ReleaseMemory();
    return StoredIds();
}

int RawRowsStore::Begin() {
    d->db.BeginTrans();
    return d->db.TransactionDepth();
}

void RawRowsStore::Commit(int aLevel) {
    if (!InTransaction(aLevel)) return;
    try {
        d->db.CommitTrans();
    } catch (...) {
        // Never leave the level open behind a failed commit: later work would nest in it unseen.
        try {
            Rollback(aLevel);
        } catch (...) {
        }
        throw;
    }
}

void RawRowsStore::Rollback(int aLevel) {
    while (InTransaction(aLevel)) d->db.Rollback();
}

bool RawRowsStore::InTransaction(int aLevel) const { return aLevel > 0 && d->db.TransactionDepth() >= aLevel; }

const ProgramError* RawRowsStore::TransactionLostBy() const { return d->db.TransactionLostBy(); }
