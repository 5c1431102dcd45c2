#pragma once
// How far libxlsxwriter has got in closing a constant-memory workbook, which takes most of an
// .xlsx save. The closing thread reads the rows kept in the sheet's scratch file once, copying them
// into the sheet part, and then reads that part once more to pack it (the most of the time). The
// bytes that thread has read, as the kernel counts them for it, show the progress: nothing of the
// library's (its files, descriptors or structures) is touched while it works.
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <sys/types.h>

namespace excel {

class XlsxCloseProgress {
public:
    // Before the close starts, with the rows' scratch file (may be null).
    explicit XlsxCloseProgress(FILE* aRowsFile);
    // On the closing thread, right before and right after the close.
    void CloseStarted();
    void CloseEnded();
    // On the watching thread: the share done, 0..1, never less than an earlier answer.
    double Rate();

private:
    qint64 m_rowsSize = 0;
    std::atomic<qint64> m_readBefore{0}; // what the closing thread had read before the close
    std::atomic<pid_t> m_thread{0};      // the closing thread, once it has started
    std::atomic<bool> m_ended{false};
    double m_rate = 0;
};

} // namespace excel
