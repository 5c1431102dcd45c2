#pragma once
// The links between rows, gathered in the data check's row pass so that the link checks need not read
// the rows again: every later row of a deal number against the deal's first row (columns 2-35), every
// later row of a participant number against its first row (kind, and the columns of that kind).
//
// A number's first row is kept as its cells (UTF-8, in a store of large blocks, behind the number's
// key); a later row is compared with them cell by cell, a participant up to the first difference.
// Numbers are found through a table keyed by a hash of the key, compared in full on equal hashes.
#include "shared/block_store.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

    // aRows: the rows the check will hand over (room for their numbers is made at once).
    explicit LinkCollector(int32_t aRows = 0);
    // Reads the link columns of the processor's current row, which must be the next row.
    void AddRow(DataProcessor& p);
    int32_t RowsCollected() const { return m_rows; }

    std::vector<DealFinding> Deals;
    std::vector<PartFinding> Parts;

private:
    struct First {
        int32_t row;
        int32_t kind;
        uint32_t keyLength;
        const char* cells;  // in m_store, right after the key: each cell behind its length
        std::string_view Key() const { return std::string_view(cells - keyLength, keyLength); }
    };
    // The first rows by number, in a table of open addressing: a slot holds the hash of the
    // number's key and the entry, so that a lookup touches one slot and, on an equal hash, the key.
    struct Slot {
        uint64_t keyHash;
        uint32_t entry;  // index in entries + 1; 0: free
    };
    struct Numbers {
        std::vector<First> entries;
        std::vector<Slot> table;             // a power of two in size, at most half full
        // The last number looked up, so that the rows of one deal (which usually stand together)
        // find it without a lookup.
        std::string lastNumber;
        int32_t last = -1;
    };

    // The row's cells aFirst..aLast as the check reads them, coded cells as their numbers.
    void ReadCells(DataProcessor& p, int32_t aFirst, int32_t aLast);
    // The first row stored under the number; nullptr when the row is the first (its cells are kept).
    const First* FindOrAdd(Numbers& aNumbers, std::string_view aNumber, int32_t aKind);
    // The cells of a first row that differ from the row's, by index (empty when none); with
    // aFirstOnly, at most the first of them.
    void DifferingCells(const First& aFirst, std::vector<int32_t>& rIndexes, bool aFirstOnly = false) const;
    // Room for aCount numbers before the table grows.
    static void Reserve(Numbers& rNumbers, size_t aCount);

    Numbers m_deals;
    Numbers m_parts;
    BlockStore m_store;  // the first rows' keys and cells
    std::vector<std::string_view> m_row;  // the current row's cells
    std::vector<std::string> m_codes;     // the digits of its coded cells
    std::string m_key;
    std::vector<int32_t> m_differing;
    int32_t m_rows = 0;
};
