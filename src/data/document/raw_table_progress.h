#pragma once
// Stops the document's progress display when a load or save that started it leaves by an error, so
// no failure path leaves the status bar counting.
#include "data/document/raw_table.h"

#include <exception>

class ProgressStopOnError {
public:
    explicit ProgressStopOnError(RawTable& aTable) : m_table(aTable), m_before(std::uncaught_exceptions()) {}
    ~ProgressStopOnError() {
        if (std::uncaught_exceptions() <= m_before) return;
        try {
            emit m_table.OnProgressStop();
        } catch (...) {
            // Already leaving by an error: that one is reported, not this.
        }
    }
    ProgressStopOnError(const ProgressStopOnError&) = delete;
    ProgressStopOnError& operator=(const ProgressStopOnError&) = delete;

private:
    RawTable& m_table;
    int m_before;
};
