#pragma once
// The writes of a bulk edit as one transaction of the document, committed when the scope ends,
// also when it is left by an error (the rows written so far keep their values).
#include "data/document/raw_table.h"

class TableWriteBatch {
public:
    explicit TableWriteBatch(RawTable& t) : m_t(t), m_level(t.BeginBatch()) {}
    ~TableWriteBatch() {
        try {
            m_t.EndBatch(m_level);
        } catch (...) {
        }
    }
    TableWriteBatch(const TableWriteBatch&) = delete;
    TableWriteBatch& operator=(const TableWriteBatch&) = delete;

private:
    RawTable& m_t;
    int m_level;
};
