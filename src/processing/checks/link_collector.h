#pragma once
// The links between rows, gathered in the data check's row pass so that the link checks need not read
// the rows again: every later row of a deal number against the deal's first row (columns 2-35), every
// later row of a participant number against its first row (kind, and the columns of that kind).
//
// A number's first row is kept as a hash of its cells and the cells themselves (UTF-8, in one
// store); a later row is compared in full only when its hash is equal, and column by column when
// it is not.
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DataProcessor;

class LinkCollector {
public:
    // A row whose deal columns differ from its deal's first row.
    struct DealFinding {
        int32_t row;
        int32_t firstRow;
        std::vector<int32_t> cols;
    };
    // A row whose participant differs from the first row of its number.
    struct PartFinding {
        int32_t row;
        QString text;
    };

    // Reads the link columns of the processor's current row, which must be the next row.
    void AddRow(DataProcessor& p);
    int32_t RowsCollected() const { return m_rows; }

    std::vector<DealFinding> Deals;
    std::vector<PartFinding> Parts;

private:
    struct First {
        int32_t row;
        int32_t kind;
        uint64_t hash;
        size_t at;  // where its cells begin in m_cells
    };
    using FirstByKey = std::unordered_map<std::string, First>;

    // The row's cells aFirst..aLast as the check reads them, and their hash.
    void ReadCells(DataProcessor& p, int32_t aFirst, int32_t aLast);
    // Stores the row's cells as the first of aKey (true), or hands back the first row stored (false).
    bool FindOrAdd(FirstByKey& aMap, std::string_view aNumber, int32_t aKind, First& rFirst);
    // The cells of a first row that differ from the row's, by index (empty when none).
    void DifferingCells(const First& aFirst, std::vector<int32_t>& rIndexes) const;

    FirstByKey m_deals;
    FirstByKey m_parts;
    std::string m_cells;  // the first rows' cells, each behind its length
    std::vector<std::string_view> m_row;  // the current row's cells
    uint64_t m_hash = 0;
    std::string m_key;
    std::vector<int32_t> m_differing;
    int32_t m_rows = 0;
};
