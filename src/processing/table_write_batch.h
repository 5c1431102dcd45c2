#pragma once
// The write step of a bulk edit, whose writes last whole or not at all: Commit raises when they did
// not last, and a scope left without it (an error on the way) rolls them back. Either way a failed
// step leaves the document's records, rows and modified flag as they were before it.
#include "data/document/raw_table.h"

#include <utility>

class TableWriteBatch {
public:
    explicit TableWriteBatch(RawTable& t) : m_t(t), m_before(t.KeepRowsState()), m_level(t.BeginBatch()) {}
    ~TableWriteBatch() {
        if (m_level) Cancel(m_level);
    }
    TableWriteBatch(const TableWriteBatch&) = delete;
    TableWriteBatch& operator=(const TableWriteBatch&) = delete;
    void Commit() {
        const int level = std::exchange(m_level, 0);
        try {
            m_t.EndBatch(level);
        } catch (...) {
            Cancel(level);
            throw;
        }
    }

private:
    // The error that ended the step is the one to tell; a failing cancel adds nothing to it.
    void Cancel(int aLevel) noexcept {
        try {
            m_t.CancelBatch(aLevel, m_before);
        } catch (...) {
        }
    }

    RawTable& m_t;
    RawTable::RowsState m_before;
    int m_level;
};
