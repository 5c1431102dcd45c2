#pragma once
// The view by sections' index over the export working tables (Deals, DObjs, Parts) as the
// normaliser leaves them: the first table row of every deal and of every participant, and per deal
// the rows of its subjects and the first rows of its organisations and natural persons.
//
// Lists hold 1-based table row numbers (or participant IDs). Deal index k is the deal with ID k + 1.
// The top-level lists are read once (InitDeals, InitParts); a deal's lists are read on their first
// request and kept for the life of the model, except that an empty list counts as not read yet and
// is read again. The rows of one participant within one deal are read anew on every request.
#include <cstdint>
#include <memory>
#include <vector>

namespace dbe {
class Database;
class HeldStatement;
}  // namespace dbe

using RowList = std::vector<int32_t>;

class SectionsModel {
public:
    // Works on the working database that holds the export tables (mxUtils::WDB() when none is given).
    explicit SectionsModel(dbe::Database* aDataBase = nullptr);
    // Drops the index made for the view, so the normaliser does not keep it up to date.
    ~SectionsModel();
    SectionsModel(const SectionsModel&) = delete;
    SectionsModel& operator=(const SectionsModel&) = delete;

    void InitDeals();
    void InitParts();

    int32_t DealsCount() const { return int32_t(fDealFirstRows.size()); }

    // The rows of deal k's subjects, by subject type and then by row; cached.
    const RowList& GetDealRows(int32_t k);
    // The same read from the database, not cached.
    RowList SelectDealRows(int32_t aDealID);
    // The first rows of deal k's organisation (natural-person) participants, in ID order.
    const RowList& GetLpPartRows(int32_t k);
    const RowList& GetNpPartRows(int32_t k);
    void ALpPartCheckAndFill(int32_t k);
    void ANpPartCheckAndFill(int32_t k);
    // The rows (ascending) of deal aDealID's subjects with participant aPartID; read on every call.
    RowList GetRowsByDealAndPart(int32_t aDealID, int32_t aPartID);

    RowList fDealFirstRows;
    std::vector<RowList> fDealRows;
    std::vector<RowList> fDealLpFirstRows;
    std::vector<RowList> fDealLpPartIds;
    std::vector<RowList> fDealNpFirstRows;
    std::vector<RowList> fDealNpPartIds;
    RowList fLpFirstRows;
    RowList fNpFirstRows;

    // Statements run against the database so far (tests see what is cached).
    int32_t QueriesRun() const { return m_queries; }

private:
    dbe::Database& Db();
    void PrepareStatements();
    void PartCheckAndFill(int32_t k, int32_t aPersonType, std::vector<RowList>& rFirstRows,
                          std::vector<RowList>& rIds);
    // Runs a prepared read with its whole-number parameters; fn gets each record.
    template <class Fn>
    void ReadAll(dbe::HeldStatement& st, std::initializer_list<int64_t> params, Fn fn);

    dbe::Database* m_db;
    bool m_indexesMade = false;  // the index of a deal's subjects by participant
    std::unique_ptr<dbe::HeldStatement> m_dealRows;
    std::unique_ptr<dbe::HeldStatement> m_partsForDeal;
    std::unique_ptr<dbe::HeldStatement> m_rowsForDealAndPart;
    int32_t m_queries = 0;
};
