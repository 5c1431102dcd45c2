#include "data/document/row_block_reader.h"

#include "data/document/raw_table.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr int kAsideReaders = 2;

}  // namespace

RowBlockReader::RowBlockReader(RawTable& aTable, int aFirstRow, int aLastRow, int aBlockRows, Prepare aPrepare,
                               std::vector<int> aColumns, bool aAside)
    : m_table(aTable),
      m_prepare(aPrepare),
      m_columns(std::move(aColumns)),
      m_firstRow(aFirstRow),
      m_lastRow(aLastRow),
      m_blockRows(std::max(aBlockRows, 1)),
      m_blockCount(aFirstRow <= aLastRow ? (aLastRow - aFirstRow) / m_blockRows + 1 : 0) {
    // One block needs no second reader.
    if (aAside && m_blockCount > 1)
        for (int i = 0; i < kAsideReaders; ++i) {
            std::unique_ptr<RawTable::AsideRows> rows = m_table.OpenAsideRows(m_columns);
            if (!rows) break;
            m_aside.push_back(std::move(rows));
        }
    if (m_aside.size() < 2) m_aside.clear();
    // A pass that asked for readers aside uses the store's connection for its own writes meanwhile:
    // without them, it reads each block itself, on its own thread.
    m_sync = aAside && m_aside.empty();
    const size_t readers = std::max<size_t>(m_aside.size(), 1);
    m_readers = int(readers);
    m_blocks.resize(readers + 1);
    m_states.assign(readers + 1, State::Free);
    m_errors.resize(readers + 1);
    for (Block& b : m_blocks) {
        b.Rows.resize(size_t(m_blockRows));
        b.Read.resize(size_t(m_blockRows));
        if (m_prepare) b.Prepared.resize(size_t(m_blockRows));
    }
    if (m_sync) return;
    m_threads.reserve(readers);
    for (size_t i = 0; i < readers; ++i)
        m_threads.emplace_back([this, i] { Run(m_aside.empty() ? nullptr : m_aside[i].get()); });
}

RowBlockReader::~RowBlockReader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void RowBlockReader::Read(RawTable::AsideRows* aAside, Block& rBlock, int aFirstRow) {
    rBlock.FirstRow = aFirstRow;
    rBlock.Count = 0;
    const int count = std::min(m_blockRows, m_lastRow - aFirstRow + 1);
    for (int i = 0; i < count; ++i) {
        Utf8Row& row = rBlock.Rows[size_t(i)];
        const int r = aFirstRow + i;
        const bool read = aAside ? aAside->GetRowUtf8(r, row)
                          : m_columns.empty() ? m_table.GetRowUtf8(r, row)
                                              : m_table.GetRowUtf8(r, m_columns, row);
        if (!read) row.Clear();
        rBlock.Read[size_t(i)] = read;
        if (m_prepare) m_prepare(row, rBlock.Prepared[size_t(i)]);
        rBlock.Count = i + 1;
        if (!aAside && m_pauseAsked.load(std::memory_order_relaxed)) WaitWhilePaused();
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
    if (m_sync) return;
    uint32_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Readers aside never touch the table; between blocks the reader starts again only at Next.
        if (!m_aside.empty() || !Busy()) return;
        ticket = m_pauseTicket.load(std::memory_order_relaxed) + 1;
        m_pauseTicket.store(ticket, std::memory_order_relaxed);
        m_pauseAsked = true;
    }
    // The reader stops at the end of the row it reads.
    if (WatchFor([&] { return m_pausedAt.load(std::memory_order_acquire) == ticket; })) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pausedAt.load(std::memory_order_relaxed) == ticket || !Busy(); });
}

void RowBlockReader::Resume() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pauseAsked) return;
        m_pauseAsked = false;
    }
    m_changed.notify_all();
}

bool RowBlockReader::Busy() const {
    // A block a reader may take counts as taken: the reader may start on it any moment.
    return Claimable() >= 0 || std::find(m_states.begin(), m_states.end(), State::Reading) != m_states.end();
}

int RowBlockReader::Claimable() const {
    const int k = m_nextClaim;
    if (m_failed || k >= m_blockCount || k > m_held + m_readers) return -1;
    return m_states[size_t(k) % m_states.size()] == State::Free ? k : -1;
}

void RowBlockReader::Run(RawTable::AsideRows* aAside) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || Claimable() >= 0; });
        if (m_stop) return;
        const int k = m_nextClaim++;
        const size_t at = size_t(k) % m_states.size();
        m_states[at] = State::Reading;
        lock.unlock();
        std::exception_ptr error;
        try {
            Read(aAside, m_blocks[at], m_firstRow + k * m_blockRows);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_errors[at] = error;
        if (error) m_failed = true;
        m_states[at] = State::Ready;
        m_changed.notify_all();
    }
}

void RowBlockReader::Quiesce() {
    if (m_sync || !m_aside.empty()) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !Busy(); });
}

const RowBlockReader::Block* RowBlockReader::Next() {
    if (m_sync) {
        if (m_held < m_blockCount) ++m_held;
        if (m_held >= m_blockCount) return nullptr;
        Block& block = m_blocks[size_t(m_held) % m_blocks.size()];
        Read(nullptr, block, m_firstRow + m_held * m_blockRows);
        return &block;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_held >= 0) m_states[size_t(m_held) % m_states.size()] = State::Free;
    if (m_held < m_blockCount) ++m_held;
    // The buffer given back may take a block now.
    m_changed.notify_all();
    if (m_held >= m_blockCount) return nullptr;
    const size_t at = size_t(m_held) % m_states.size();
    // Blocks are claimed in order: every block before a failed one is read to its end. A block never
    // claimed lies after the failure, which its caller has been told.
    m_changed.wait(lock, [&] { return m_states[at] == State::Ready || (m_failed && m_held >= m_nextClaim); });
    if (m_states[at] != State::Ready) return nullptr;
    if (std::exception_ptr error = std::exchange(m_errors[at], nullptr)) std::rethrow_exception(error);
    return &m_blocks[at];
}
