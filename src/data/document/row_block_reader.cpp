#include "data/document/row_block_reader.h"

#include "data/document/raw_table.h"

#include <algorithm>
#include <chrono>

RowBlockReader::RowBlockReader(RawTable& aTable, int aFirstRow, int aLastRow, int aBlockRows, Prepare aPrepare,
                               std::vector<int> aColumns)
    : m_table(aTable),
      m_prepare(aPrepare),
      m_columns(std::move(aColumns)),
      m_lastRow(aLastRow),
      m_blockRows(std::max(aBlockRows, 1)),
      m_nextFirstRow(aFirstRow) {
    for (Block& b : m_blocks) {
        b.Rows.resize(size_t(m_blockRows));
        b.Read.resize(size_t(m_blockRows));
        if (m_prepare) b.Prepared.resize(size_t(m_blockRows));
    }
    m_busy = aFirstRow <= aLastRow;
    m_target = 0;
    m_thread = std::thread([this] { Run(); });
}

RowBlockReader::~RowBlockReader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RowBlockReader::Read(Block& rBlock, int aFirstRow) {
    rBlock.FirstRow = aFirstRow;
    rBlock.Count = 0;
    const int count = std::min(m_blockRows, m_lastRow - aFirstRow + 1);
    for (int i = 0; i < count; ++i) {
        Utf8Row& row = rBlock.Rows[size_t(i)];
        const bool read = m_columns.empty() ? m_table.GetRowUtf8(aFirstRow + i, row)
                                            : m_table.GetRowUtf8(aFirstRow + i, m_columns, row);
        if (!read) row.Clear();
        rBlock.Read[size_t(i)] = read;
        if (m_prepare) m_prepare(row, rBlock.Prepared[size_t(i)]);
        rBlock.Count = i + 1;
        if (m_pauseAsked.load(std::memory_order_relaxed)) WaitWhilePaused();
    }
}

namespace {

// A pause lasts as long as a progress event, usually microseconds: both sides watch for the other
// this long before they sleep, since a sleep and its wake-up may take longer than the pause and
// the reader sets the pace of a pass.
constexpr auto kWatchBeforeSleep = std::chrono::microseconds(50);

template <class Done>
bool WatchFor(Done aDone) {
    const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleep;
    do {
        for (int i = 0; i < 16; ++i) {
            if (aDone()) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < until);
    return aDone();
}

}  // namespace

void RowBlockReader::WaitWhilePaused() {
    for (;;) {
        // Each pause asked is answered, also one asked again before this one was seen to end.
        uint32_t ticket = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_pauseAsked) return;
            ticket = m_pauseTicket.load(std::memory_order_relaxed);
            m_pausedAt.store(ticket, std::memory_order_release);
        }
        m_changed.notify_all();
        const auto over = [&] {
            return !m_pauseAsked.load(std::memory_order_acquire) ||
                   m_pauseTicket.load(std::memory_order_acquire) != ticket;
        };
        if (WatchFor(over)) continue;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return over() || m_stop; });
        if (m_stop) return;
    }
}

void RowBlockReader::Pause() {
    uint32_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Between blocks the reader starts again only at Next.
        if (!m_busy) return;
        ticket = m_pauseTicket.load(std::memory_order_relaxed) + 1;
        m_pauseTicket.store(ticket, std::memory_order_relaxed);
        m_pauseAsked = true;
    }
    // The reader stops at the end of the row it reads.
    if (WatchFor([&] { return m_pausedAt.load(std::memory_order_acquire) == ticket; })) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pausedAt.load(std::memory_order_relaxed) == ticket || !m_busy; });
}

void RowBlockReader::Resume() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pauseAsked) return;
        m_pauseAsked = false;
    }
    m_changed.notify_all();
}

void RowBlockReader::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_busy; });
        // A block asked for is read to its end, also when the reader is told to stop meanwhile.
        if (!m_busy) return;
        const int target = m_target;
        const int first = m_nextFirstRow;
        lock.unlock();
        std::exception_ptr error;
        try {
            Read(m_blocks[target], first);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_error = error;
        m_busy = false;
        m_changed.notify_all();
        if (m_stop) return;
    }
}

void RowBlockReader::Quiesce() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
}

const RowBlockReader::Block* RowBlockReader::Next() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_error) {
        std::exception_ptr error = m_error;
        m_error = nullptr;
        std::rethrow_exception(error);
    }
    const int ready = m_current < 0 ? 0 : 1 - m_current;
    Block& block = m_blocks[ready];
    if (m_current < 0 && m_nextFirstRow > m_lastRow) block.Count = 0;  // nothing to read at all
    m_current = ready;
    if (block.Count == 0) return nullptr;
    // The reader goes on with the block after it, into the other buffer.
    m_nextFirstRow = block.FirstRow + block.Count;
    Block& other = m_blocks[1 - ready];
    if (m_nextFirstRow <= m_lastRow) {
        m_target = 1 - ready;
        m_busy = true;
        lock.unlock();
        m_changed.notify_all();
    } else {
        other.Count = 0;
    }
    return &block;
}
