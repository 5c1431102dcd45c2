#pragma once
// The SAX pass over a sheet on a thread of its own, a few blocks ahead of the reader, handing rows
// over in batches: while the reader's side stores rows, the next ones are parsed (and, beneath,
// inflated). Only this thread touches the part and the row machine until the pass has ended.
#include "data/document/utf8_row.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace excel {

class SaxPart;
class XlsxSheetRows;

class XlsxParseThread {
public:
    XlsxParseThread(SaxPart& part, XlsxSheetRows& rows);
    // Stops the pass where it stands.
    ~XlsxParseThread();
    XlsxParseThread(const XlsxParseThread&) = delete;
    XlsxParseThread& operator=(const XlsxParseThread&) = delete;

    // The next row, swapped into rRow; false once the pass has ended and every row was taken
    // (then the thread is gone and the part and the machine tell how it ended).
    bool Take(int& rRowNum, Utf8Row& rRow);
    double ConsumedShare() const { return m_share.load(); }

private:
    struct Batch {
        std::vector<Utf8Row> rows;
        std::vector<int> nums;
        size_t count = 0;
    };
    static constexpr size_t kMaxBatches = 8;

    void Run();
    void Finish();

    SaxPart& m_part;
    XlsxSheetRows& m_rows;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_full;
    std::vector<Batch> m_free;
    bool m_ended = false;
    bool m_stop = false;
    std::atomic<double> m_share{0};
    // The reader's side.
    Batch m_current;
    size_t m_at = 0;
};

}  // namespace excel
