#pragma once
// Guards of one pass over the document. TableBatch: the pass's writes as one transaction
// (RawTable::BeginBatch/EndBatch), committed also when the pass is left by an error, so the rows
// written so far keep their values; Commit ends it where the caller must learn that the writes did
// not last (it raises then). TableWriteBatch: the writes of a step that lasts whole or not at all.
// RowWalkEnd: the table's row walk (GetRowUtf8) let go however the pass ends.
#include "data/document/raw_table.h"

#include <utility>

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

// The writes of a step that lasts whole or not at all: the rows, their records and the error marks
// (the marks' file shares the rows' connection, so one transaction holds both). Commit raises when
// the writes did not last, and a scope left without it (an error on the way) rolls them back. Either
// way a failed step leaves the document's records, rows, marks and modified flag as they were before
// it. A step inside another joins it (RawTable::BeginStep).
class TableWriteBatch {
public:
    explicit TableWriteBatch(RawTable& t) : m_t(t), m_token(t.BeginStep()) {}
    ~TableWriteBatch() {
        if (m_open) m_t.CancelStep(m_token);
    }
    TableWriteBatch(const TableWriteBatch&) = delete;
    TableWriteBatch& operator=(const TableWriteBatch&) = delete;
    void Commit() {
        m_open = false;
        m_t.CommitStep(m_token);
    }
    // Undoes the step now, before the scope ends.
    void Cancel() {
        if (std::exchange(m_open, false)) m_t.CancelStep(m_token);
    }

private:
    RawTable& m_t;
    int m_token;
    bool m_open = true;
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
