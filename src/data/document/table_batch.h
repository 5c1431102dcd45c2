#pragma once
// Guards of one pass over the document. TableBatch: the pass's writes as one transaction
// (RawTable::BeginBatch/EndBatch), committed also when the pass is left by an error, so the rows
// written so far keep their values; Commit ends it where the caller must learn that the writes did
// not last (it raises then). RowWalkEnd: the table's row walk (GetRowUtf8) let go however the pass
// ends.
#include "data/document/raw_table.h"

class TableBatch {
public:
    explicit TableBatch(RawTable& t) : m_t(t), m_level(t.BeginBatch()) {}
    ~TableBatch() {
        try {
            if (m_level) m_t.EndBatch(m_level);
        } catch (...) {
        }
    }
    TableBatch(const TableBatch&) = delete;
    TableBatch& operator=(const TableBatch&) = delete;
    void Commit() {
        const int level = m_level;
        m_level = 0;
        m_t.EndBatch(level);
    }

private:
    RawTable& m_t;
    int m_level;
};

class RowWalkEnd {
public:
    explicit RowWalkEnd(RawTable& t) : m_t(t) {}
    ~RowWalkEnd() {
        try {
            m_t.EndRowWalk();
        } catch (...) {
        }
    }
    RowWalkEnd(const RowWalkEnd&) = delete;
    RowWalkEnd& operator=(const RowWalkEnd&) = delete;

private:
    RawTable& m_t;
};
