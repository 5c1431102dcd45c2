#pragma once
// Guards of one pass over the document. TableBatch: the pass's writes as one transaction
// (RawTable::BeginBatch/EndBatch), committed also when the pass is left by an error, so the rows
// written so far keep their values; Commit ends it where the caller must learn that the writes did
// not last (it raises then). TableWriteBatch: the writes of a step that lasts whole or not at all;
// TableAndMarksBatch: the same for a step that changes the error marks too. RowWalkEnd: the table's row walk (GetRowUtf8) let go however the pass ends.
#include "data/document/raw_table.h"
#include "data/engine/db_engine.h"
#include "data/engine/working_database.h"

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

// Commit raises when the writes did not last, and a scope left without it (an error on the way) rolls
// them back. Either way a failed step leaves the document's records, rows and modified flag as they
// were before it.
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

// A step that changes rows or cells and their error marks: the marks' transaction (the second working
// database) opens before the rows' batch and commits after it, so the step lasts whole or not at all.
class TableAndMarksBatch {
public:
    explicit TableAndMarksBatch(RawTable& t) : m_marks(mxUtils::WDB().SecondDataBase()), m_rows(t) {}
    void Commit() {
        m_rows.Commit();
        m_marks.Commit();
    }

private:
    dbe::Transaction m_marks;
    TableWriteBatch m_rows;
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
