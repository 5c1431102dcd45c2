#pragma once
// Reading the document's rows ahead of a bulk pass (the data check, the normalisation): a thread of
// its own reads the next block of rows as UTF-8 (RawTable::GetRowUtf8, in order) while the pass
// works on the current one, so reading the store and checking overlap.
//
// The reader uses the table's store only between Next and the caller's Quiesce (or the next Next):
// the caller quiesces it before anything that may reach the table on the main thread (progress
// events, whose handlers may repaint the grid; a message box), and the store is the reader's alone
// in between. An error of the reader reaches the caller from the Next that would give its block.
//
// A pass that writes nothing to the rows while it reads may ask for readers aside: then two
// threads read alternate blocks, each over a connection of its own (RawTable::OpenAsideRows), and
// the table's store stays the main thread's; Pause and Quiesce have nothing to wait for. A pass
// that writes through the store's connection while it reads (error marks, the export's working
// tables: both files share it) must ask for them; when none can be had, Next reads each block on
// the caller's thread.
#include "data/document/raw_table.h"
#include "data/document/utf8_row.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>


class RowBlockReader {
public:
    // What the caller makes of each row, on the reader's thread too: views of its cells (element c
    // for column c; element 0 unused).
    using Views = std::array<std::string_view, Utf8Row::kColsCount + 1>;
    using Prepare = void (*)(const Utf8Row& aRow, Views& rViews);

    struct Block {
        int FirstRow = 0;  // 1-based row number of Rows[0]
        int Count = 0;
        std::vector<Utf8Row> Rows;
        std::vector<bool> Read;  // false: the table gave no such row (read as empty cells)
        std::vector<Views> Prepared;  // by aPrepare, when given
    };

    // Rows aFirstRow .. aLastRow in blocks of aBlockRows; the first block is read at once.
    // aColumns, when given, are the only cells read (RawTable::GetRowUtf8 with columns); the others
    // read as empty.
    // aAside: readers aside when the table allows it (no rows written in the open batch), else the
    // blocks read on the caller's thread; the rows must not be written until the reader is gone.
    RowBlockReader(RawTable& aTable, int aFirstRow, int aLastRow, int aBlockRows, Prepare aPrepare = nullptr,
                   std::vector<int> aColumns = {}, bool aAside = false);
    ~RowBlockReader();
    RowBlockReader(const RowBlockReader&) = delete;
    RowBlockReader& operator=(const RowBlockReader&) = delete;

    // The next block (nullptr after the last); the reader then reads the one after it. The block
    // stays as it is until the next call.
    const Block* Next();
    // Waits until the reader has read the block after the current one and lets the table be.
    void Quiesce();
    // Stops the reader between two rows (or finds it between blocks) and lets the table be until
    // Resume: inside a long block, cheaper than Quiesce, which waits for the block's end.
    void Pause();
    void Resume();
    // Whether readers aside do the reading.
    bool ReadsAside() const { return !m_aside.empty(); }

private:
    enum class State { Free, Reading, Ready };
    void Run(RawTable::AsideRows* aAside);
    void Read(RawTable::AsideRows* aAside, Block& rBlock, int aFirstRow);
    void WaitWhilePaused();
    // Under the mutex: the next block a reader may take into its buffer (-1: none now).
    int Claimable() const;
    bool Busy() const;

    RawTable& m_table;
    const Prepare m_prepare;
    const std::vector<int> m_columns;
    const int m_firstRow;
    const int m_lastRow;
    const int m_blockRows;
    const int m_blockCount;
    // Block k goes into buffer k % size: one buffer more than readers, so the block the caller
    // holds is never read over.
    std::vector<Block> m_blocks;
    std::vector<State> m_states;
    std::vector<std::unique_ptr<RawTable::AsideRows>> m_aside;
    int m_readers = 1;  // threads reading, set before the first starts
    bool m_sync = false;  // no thread: Next reads each block
    int m_held = -1;      // the block the caller holds
    int m_nextClaim = 0;  // the next block no reader has taken yet

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::atomic<bool> m_pauseAsked{false};  // written under the mutex, read between rows without it
    // Pauses asked so far (written under the mutex) and the one at which the reader last stopped.
    std::atomic<uint32_t> m_pauseTicket{0};
    std::atomic<uint32_t> m_pausedAt{0};
    // A failed read: the error of buffer k's block, and that one was met (no block is claimed after
    // it). The caller meets the error at the block it belongs to, after every block before it, so
    // what a pass did before the failure does not depend on which reader was faster.
    std::vector<std::exception_ptr> m_errors;
    bool m_failed = false;
    std::vector<std::thread> m_threads;
};

// The reader stopped for as long as this lives (RowBlockReader::Pause, then Resume).
class ReaderPause {
public:
    explicit ReaderPause(RowBlockReader& aReader) : m_reader(aReader) { m_reader.Pause(); }
    ~ReaderPause() { m_reader.Resume(); }
    ReaderPause(const ReaderPause&) = delete;
    ReaderPause& operator=(const ReaderPause&) = delete;

private:
    RowBlockReader& m_reader;
};
