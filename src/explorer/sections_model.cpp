/*
 * Builds and caches the sections view's index over the Deals, Parts and DObjs tables, reading them
 * through prepared statements on the working database. InitDeals and InitParts read the top-level
 * lists of first rows and size the per-deal caches. The Get methods then fill a deal's entry on
 * first use. The subject and participant statements are prepared once by PrepareStatements. The
 * participant-by-row statement and its index are made on the first GetRowsByDealAndPart, and the
 * destructor drops that index only when it was made. Every read goes through ReadAll, which also
 * counts it in m_queries.
 */
#include "explorer/sections_model.h"

#include "data/engine/db_engine.h"
#include "data/engine/working_database.h"
#include "shared/program_error.h"

namespace {

const QString kSectionsModelModule = QStringLiteral("ExplorerForm");
constexpr int32_t kOrganisation = 2;
constexpr int32_t kPerson = 1;

// A deal's subjects with one participant by row: one deal may have thousands of rows and of
// participants, so these are found through an index of the view's own, made when first needed (an
// index costs a pass over all subjects, which the opening of the view does not need to wait for).
const QString kPartIndex = QStringLiteral("DObjs.ViewDealPart");
const QString kDropPartIndex = QStringLiteral("DROP INDEX IF EXISTS \"DObjs.ViewDealPart\"");

}  // namespace

SectionsModel::SectionsModel(dbe::Database* aDataBase) : m_db(aDataBase) {}

// The held statements are released before the drop runs, so none of them outlives the model or is
// open while the index goes; nothing may escape a destructor, hence the catch-all.
SectionsModel::~SectionsModel() {
    m_dealRows.reset();
    m_partsForDeal.reset();
    m_rowsForDealAndPart.reset();
    // Only a model that ran the CREATE INDEX drops it.
    if (!m_indexesMade) return;
    try {
        Db().Execute(kDropPartIndex);
    } catch (...) {
        // The working database goes at the end of the run anyway.
    }
}

// With no database given, the second database of the working database is used, looked up again on
// every call.
dbe::Database& SectionsModel::Db() { return m_db ? *m_db : mxUtils::WDB().SecondDataBase(); }

void SectionsModel::PrepareStatements() {
    // The deal and participant statements are prepared together, once; m_dealRows being set means
    // both exist.
    if (m_dealRows) return;
    VM_PROC_BEGIN
    // A deal's subjects by type, then by row, and its participants: through the export's index on
    // (DealID, ObjTypeForIndexing), the deal's rows sorted once each (the lists are kept).
    VM_STEP(120);
    m_dealRows = Db().Prepare(QStringLiteral("SELECT ID FROM DObjs WHERE DealID = ?1 ORDER BY ObjTypeForIndexing, ID"));
    VM_STEP(130);
    m_partsForDeal = Db().Prepare(QStringLiteral("SELECT DISTINCT o.PartID, p.FirstRowNum FROM DObjs o"
                                                 " JOIN Parts p ON p.ID = o.PartID"
                                                 " WHERE o.DealID = ?1 AND p.PersonType = ?2 ORDER BY o.PartID"));
    VM_PROC_END(kSectionsModelModule, QStringLiteral("PrepareStatements"))
}

template <class Fn>
void SectionsModel::ReadAll(dbe::HeldStatement& st, std::initializer_list<int64_t> params, Fn fn) {
    // A statement left mid-read by an earlier run is reset before its parameters are rebound.
    st.Reset();
    int i = 1;
    // Parameters bind in order from ?1: {k + 1, aPersonType} gives ?1 the deal ID and ?2 the
    // person type.
    for (int64_t v : params) st.BindInt(i++, v);
    ++m_queries;
    while (st.Step()) fn(st);
    // Reset again so the statement does not stay open between requests.
    st.Reset();
}

void SectionsModel::InitDeals() {
    VM_PROC_BEGIN
    VM_STEP(100);
    PrepareStatements();
    VM_STEP(110);
    // Cleared first, so a second InitDeals does not append to the first one's rows.
    fDealFirstRows.clear();
    auto count = Db().Prepare(QStringLiteral("SELECT count(*) FROM Deals"));
    // The count only reserves room; the list's size comes from the rows actually read.
    ReadAll(*count, {}, [this](dbe::HeldStatement& st) { fDealFirstRows.reserve(size_t(st.ColumnInt(0))); });
    VM_STEP(120);
    auto rs = Db().Prepare(QStringLiteral("SELECT FirstRowNum FROM Deals ORDER BY ID"));
    // Read in ID order, so position k is the deal with ID k + 1 while IDs run 1, 2, 3 without
    // gaps.
    ReadAll(*rs, {}, [this](dbe::HeldStatement& st) { fDealFirstRows.push_back(int32_t(st.ColumnInt(0))); });
    VM_STEP(130);
    const size_t d = fDealFirstRows.size();
    for (std::vector<RowList>* member :
         {&fDealRows, &fDealLpFirstRows, &fDealLpPartIds, &fDealNpFirstRows, &fDealNpPartIds}) {
        member->clear();
        member->resize(d);
    }
    VM_PROC_END(kSectionsModelModule, QStringLiteral("InitDeals"))
}

void SectionsModel::InitParts() {
    VM_PROC_BEGIN
    VM_STEP(100);
    PrepareStatements();
    fLpFirstRows.clear();
    fNpFirstRows.clear();
    VM_STEP(110);
    auto rs = Db().Prepare(QStringLiteral("SELECT FirstRowNum, PersonType FROM Parts ORDER BY ID"));
    ReadAll(*rs, {}, [this](dbe::HeldStatement& st) {
        const int64_t type = st.ColumnInt(1);
        // Participants of any type other than 1 or 2 go into neither list.
        if (type == kOrganisation) fLpFirstRows.push_back(int32_t(st.ColumnInt(0)));
        else if (type == kPerson) fNpFirstRows.push_back(int32_t(st.ColumnInt(0)));
    });
    VM_PROC_END(kSectionsModelModule, QStringLiteral("InitParts"))
}

const RowList& SectionsModel::GetDealRows(int32_t k) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // at() throws for k outside 0..DealsCount()-1.
    RowList& rows = fDealRows.at(size_t(k));
    VM_STEP(110);
    // A deal with no subjects stays empty and is queried again on each call.
    if (rows.empty()) rows = SelectDealRows(k + 1);
    return rows;
    VM_PROC_END(kSectionsModelModule, QStringLiteral("GetDealRows"))
}

RowList SectionsModel::SelectDealRows(int32_t aDealID) {
    VM_PROC_BEGIN
    VM_STEP(100);
    PrepareStatements();
    RowList rows;
    VM_STEP(110);
    ReadAll(*m_dealRows, {aDealID}, [&rows](dbe::HeldStatement& st) { rows.push_back(int32_t(st.ColumnInt(0))); });
    return rows;
    VM_PROC_END(kSectionsModelModule, QStringLiteral("SelectDealRows"))
}

void SectionsModel::PartCheckAndFill(int32_t k, int32_t aPersonType, std::vector<RowList>& rFirstRows,
                                     std::vector<RowList>& rIds) {
    // First rows and IDs are filled together, so entry i of both lists belongs to the same
    // participant.
    RowList& first = rFirstRows.at(size_t(k));
    RowList& ids = rIds.at(size_t(k));
    if (!first.empty()) return;
    PrepareStatements();
    // The IDs are cleared because they are only read again when the first rows are empty, and
    // would otherwise collect duplicates.
    ids.clear();
    ReadAll(*m_partsForDeal, {k + 1, aPersonType}, [&](dbe::HeldStatement& st) {
        ids.push_back(int32_t(st.ColumnInt(0)));
        first.push_back(int32_t(st.ColumnInt(1)));
    });
}

void SectionsModel::ALpPartCheckAndFill(int32_t k) {
    VM_PROC_BEGIN
    PartCheckAndFill(k, kOrganisation, fDealLpFirstRows, fDealLpPartIds);
    VM_PROC_END(kSectionsModelModule, QStringLiteral("ALpPartCheckAndFill"))
}

void SectionsModel::ANpPartCheckAndFill(int32_t k) {
    VM_PROC_BEGIN
    PartCheckAndFill(k, kPerson, fDealNpFirstRows, fDealNpPartIds);
    VM_PROC_END(kSectionsModelModule, QStringLiteral("ANpPartCheckAndFill"))
}

const RowList& SectionsModel::GetLpPartRows(int32_t k) {
    VM_PROC_BEGIN
    ALpPartCheckAndFill(k);
    return fDealLpFirstRows.at(size_t(k));
    VM_PROC_END(kSectionsModelModule, QStringLiteral("GetLpPartRows"))
}

const RowList& SectionsModel::GetNpPartRows(int32_t k) {
    VM_PROC_BEGIN
    ANpPartCheckAndFill(k);
    return fDealNpFirstRows.at(size_t(k));
    VM_PROC_END(kSectionsModelModule, QStringLiteral("GetNpPartRows"))
}

RowList SectionsModel::GetRowsByDealAndPart(int32_t aDealID, int32_t aPartID) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The index is made and the statement prepared on the first call only; later calls reuse the
    // statement.
    if (!m_rowsForDealAndPart) {
        // In the file that holds the table.
        Db().Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"DObjs\" (\"DealID\", \"PartID\", \"ID\")")
                         .arg(Db().Qualified(kPartIndex)));
        // Set after the index exists, so the destructor drops it.
        m_indexesMade = true;
        m_rowsForDealAndPart = Db().Prepare(
            QStringLiteral("SELECT ID FROM DObjs WHERE DealID = ?1 AND PartID = ?2 ORDER BY DealID, PartID, ID"));
    }
    RowList rows;
    VM_STEP(110);
    ReadAll(*m_rowsForDealAndPart, {aDealID, aPartID},
            [&rows](dbe::HeldStatement& st) { rows.push_back(int32_t(st.ColumnInt(0))); });
    return rows;
    VM_PROC_END(kSectionsModelModule, QStringLiteral("GetRowsByDealAndPart"))
}
