#include "data/files/excel_xlsx_close_progress.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace excel {

namespace {

// The bytes a thread of this process has read through system calls ("rchar" of its I/O
// counters); -1 when the counters cannot be read.
qint64 BytesReadBy(pid_t thread) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/io", int(thread));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return -1;
    text[n] = '\0';
    if (std::strncmp(text, "rchar:", 6) != 0) return -1;
    char* end = nullptr;
    const long long value = std::strtoll(text + 6, &end, 10);
    return end == text + 6 ? -1 : qint64(value);
}

} // namespace

XlsxCloseProgress::XlsxCloseProgress(FILE* aRowsFile) {
    struct stat st {};
    if (aRowsFile && std::fflush(aRowsFile) == 0 && ::fstat(::fileno(aRowsFile), &st) == 0 && S_ISREG(st.st_mode))
        m_rowsSize = qint64(st.st_size);
}

void XlsxCloseProgress::CloseStarted() {
    const pid_t self = ::gettid();
    m_readBefore.store(std::max<qint64>(BytesReadBy(self), 0), std::memory_order_relaxed);
    m_thread.store(self, std::memory_order_release);
}

void XlsxCloseProgress::CloseEnded() {
    m_ended.store(true, std::memory_order_release);
}

double XlsxCloseProgress::Rate() {
    const pid_t thread = m_thread.load(std::memory_order_acquire);
    if (m_rowsSize <= 0 || thread == 0) return m_rate;
    const qint64 read = BytesReadBy(thread);
    // The counters were the closing thread's only if it was still closing once they were read.
    if (read < 0 || m_ended.load(std::memory_order_acquire)) return m_rate;
    // The rows are read once to be copied, the sheet part (the rows and a little more) once to be
    // packed; packing takes some nine tenths of the time.
    constexpr double kCopyShare = 0.1;
    const double passes = double(read - m_readBefore.load(std::memory_order_relaxed)) / double(m_rowsSize);
    const double rate = passes <= 1 ? kCopyShare * passes : kCopyShare + (1 - kCopyShare) * (passes - 1);
    m_rate = std::max(m_rate, std::clamp(rate, 0.0, 1.0));
    return m_rate;
}

} // namespace excel
