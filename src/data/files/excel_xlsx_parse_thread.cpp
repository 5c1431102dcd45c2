/*
 * Runs the row machine's SAX pass on a worker thread and hands its rows to the reader's thread in
 * batches. Full batches queue in m_full, and spent ones come back through m_free so their row
 * buffers are reused. Both lists, m_ended and m_stop are guarded by m_mutex and signalled through
 * m_changed. The worker ends when the part has no more blocks or fails, or when the destructor
 * asks, and Take joins it once the queue is drained.
 */
#include "data/files/excel_xlsx_parse_thread.h"

#include "data/files/excel_sax_part.h"
#include "data/files/excel_xlsx_sheet_rows.h"

#include <libxml/parser.h>

namespace excel {

XlsxParseThread::XlsxParseThread(SaxPart& part, XlsxSheetRows& rows) : m_part(part), m_rows(rows) {
    m_share = part.ConsumedShare();
    // libxml2's global set-up is not safe to race: it is done on the starting thread (once; later calls return).
    xmlInitParser();
    // Started last, in the body, so that every member Run reads is already constructed and m_share
    // already holds the part's share.
    m_thread = std::thread(&XlsxParseThread::Run, this);
}

XlsxParseThread::~XlsxParseThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    Finish();
}

void XlsxParseThread::Finish() {
    if (m_thread.joinable()) m_thread.join();
}

void XlsxParseThread::Run() {
    for (;;) {
        // The rows the opening left queued go first, then those of each block.
        bool more = true;
        if (m_rows.Pending() == 0) {
            try {
                // A throw from the parser is recorded on the part as its failure, so the reader
                // learns of it through the part, and the pass ends here.
                more = m_part.ParseNext();
            } catch (...) {
                m_part.StopWithFailure(QStringLiteral("лист книги не читается."));
                more = false;
            }
        }
        Batch batch;
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                batch = std::move(m_free.back());
                m_free.pop_back();
            }
        }
        batch.count = 0;
        int num = 0;
        for (;;) {
            if (batch.count == batch.rows.size()) {
                batch.rows.emplace_back();
                batch.nums.push_back(0);
            }
            if (!m_rows.Take(num, batch.rows[batch.count])) break;
            batch.nums[batch.count++] = num;
        }
        m_share = m_part.ConsumedShare();
        {
            std::unique_lock lock(m_mutex);
            if (batch.count > 0) m_full.push_back(std::move(batch));
            else m_free.push_back(std::move(batch));
            if (!more) m_ended = true;
            m_changed.notify_all();
            if (!more) return;
            // At most kMaxBatches (8) full batches wait; the worker sleeps here until the reader
            // takes one or the destructor sets m_stop.
            m_changed.wait(lock, [&] { return m_stop || m_full.size() < kMaxBatches; });
            if (m_stop) return;
        }
    }
}

bool XlsxParseThread::Take(int& rRowNum, Utf8Row& rRow) {
    for (;;) {
        if (m_at < m_current.count) {
            rRowNum = m_current.nums[m_at];
            std::swap(rRow, m_current.rows[m_at]);
            rRow.CurrColNum = 1;
            ++m_at;
            return true;
        }
        std::unique_lock lock(m_mutex);
        if (m_current.count > 0) {
            m_free.push_back(std::move(m_current));
            m_current = Batch();
        }
        m_at = 0;
        m_changed.wait(lock, [&] { return !m_full.empty() || m_ended; });
        if (m_full.empty()) break;
        m_current = std::move(m_full.front());
        m_full.pop_front();
        m_changed.notify_all();
    }
    Finish();
    return false;
}

}  // namespace excel
