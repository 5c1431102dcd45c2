/*
 * Turns every C stream opened for writing into one whose writes can be refused, while a
 * RefusedStreamWrites lives. The fdopen, fopen and fopen64 defined here open the stream as the C
 * library does, then rebuild it with fopencookie over the raw descriptor. Each write that reaches
 * the system then passes through RefusesWrite, which counts it against the one global rule. The
 * constructor installs that rule, replacing any earlier one, and the destructor removes it.
 */
#include "refused_stream_writes.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

namespace {

// seen counts every write that reaches the system; the writes numbered skip to skip+count-1 from
// zero are refused with error.
struct StreamRule {
    int skip = 0;
    int count = 0;
    int error = 0;
    int seen = 0;
    int refused = 0;
};

// The atomic lets each hook skip the lock when no rule lives; the mutex guards the counters and
// the rule's deletion.
std::mutex g_streamLock;
std::atomic<StreamRule*> g_streamRule{nullptr};

// Whether this write is refused; counts it while a rule lives.
bool RefusesWrite() {
    // Loaded again under the lock, because the destructor may have cleared the rule since the
    // first look.
    if (!g_streamRule.load(std::memory_order_acquire)) return false;
    const std::lock_guard<std::mutex> hold(g_streamLock);
    StreamRule* rule = g_streamRule.load();
    if (!rule) return false;
    const int at = rule->seen++;
    // With skip 2 and count 1, writes 0 and 1 pass, write 2 is refused, and write 3 passes; count
    // 0 refuses none and only counts.
    if (at < rule->skip || at >= rule->skip + rule->count) return false;
    ++rule->refused;
    errno = rule->error;
    return true;
}

// A mode holding 'w', 'a' or '+' writes; "r" or "rb" streams are left as the C library made them.
bool OpensForWriting(const char* aMode) {
    return aMode && (std::strchr(aMode, 'w') || std::strchr(aMode, 'a') || std::strchr(aMode, '+'));
}

template <class F>
F NextStreamCall(const char* aName) {
    // RTLD_NEXT finds the C library's own function behind the one this program defines.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, aName));
}

// The stream's calls on its descriptor, the writes through the rule. A refused write gives 0, as the
// C library's own file write gives the bytes written before a refusal.
ssize_t StreamRead(void* aFd, char* aData, size_t aSize) { return ::read(int(intptr_t(aFd)), aData, aSize); }

// A refused write gives 0 before any byte goes out; otherwise partial writes are resumed and EINTR
// retried until all bytes are written or the system stops.
ssize_t StreamWrite(void* aFd, const char* aData, size_t aSize) {
    if (RefusesWrite()) return 0;
    size_t done = 0;
    while (done < aSize) {
        const ssize_t n = ::write(int(intptr_t(aFd)), aData + done, aSize - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

// fopencookie's seek must hand the new position back through rAt and report failure as -1.
int StreamSeek(void* aFd, off64_t* rAt, int aWhence) {
    const off64_t at = ::lseek64(int(intptr_t(aFd)), *rAt, aWhence);
    if (at < 0) return -1;
    *rAt = at;
    return 0;
}

int StreamClose(void* aFd) { return ::close(int(intptr_t(aFd))); }

// The descriptor travels as the cookie, and the stream's close closes it.
FILE* StreamOn(int aFd, const char* aMode) {
    if (aFd < 0) return nullptr;
    const cookie_io_functions_t calls{StreamRead, StreamWrite, StreamSeek, StreamClose};
    FILE* stream = ::fopencookie(reinterpret_cast<void*>(intptr_t(aFd)), aMode, calls);
    if (!stream) ::close(aFd);
    return stream;
}

// A stream the C library opened at a path, handed to the rule: its descriptor goes on alone.
FILE* Handed(FILE* aOpened, const char* aMode) {
    if (!aOpened) return nullptr;
    // dup keeps the descriptor open past the fclose of the C library's stream; the rebuilt stream
    // owns the copy.
    const int fd = ::dup(::fileno(aOpened));
    std::fclose(aOpened);
    return StreamOn(fd, aMode);
}

}  // namespace

RefusedStreamWrites::RefusedStreamWrites(int aSkip, int aCount, int aErrno) {
    auto* rule = new StreamRule;
    rule->skip = aSkip;
    rule->count = aCount;
    rule->error = aErrno;
    const std::lock_guard<std::mutex> hold(g_streamLock);
    // Swapped under the lock, so no hook reads a rule while it is deleted.
    delete g_streamRule.exchange(rule);
}

RefusedStreamWrites::~RefusedStreamWrites() {
    const std::lock_guard<std::mutex> hold(g_streamLock);
    delete g_streamRule.exchange(nullptr);
}

int RefusedStreamWrites::seen() const {
    const std::lock_guard<std::mutex> hold(g_streamLock);
    // 0 once the rule has been removed.
    return g_streamRule.load() ? g_streamRule.load()->seen : 0;
}

int RefusedStreamWrites::refused() const {
    const std::lock_guard<std::mutex> hold(g_streamLock);
    return g_streamRule.load() ? g_streamRule.load()->refused : 0;
}

}  // namespace testsupport

// Read-only streams, and every stream while no rule lives, go to the C library's own fdopen.
extern "C" FILE* fdopen(int aFd, const char* aMode) {
    static const auto next = testsupport::NextStreamCall<FILE* (*)(int, const char*)>("fdopen");
    if (!testsupport::g_streamRule.load(std::memory_order_acquire) || !testsupport::OpensForWriting(aMode))
        return next(aFd, aMode);
    return testsupport::StreamOn(aFd, aMode);
}

// The real function opens the path first, so a failed open fails as the C library makes it fail;
// only an opened writable stream is handed over.
#define VM_FOPEN(name)                                                                                    \
    extern "C" FILE* name(const char* aPath, const char* aMode) {                                         \
        static const auto next = testsupport::NextStreamCall<FILE* (*)(const char*, const char*)>(#name); \
        FILE* opened = next(aPath, aMode);                                                                \
        if (!testsupport::g_streamRule.load(std::memory_order_acquire) ||                                 \
            !testsupport::OpensForWriting(aMode))                                                         \
            return opened;                                                                                \
        return testsupport::Handed(opened, aMode);                                                        \
    }
VM_FOPEN(fopen)
VM_FOPEN(fopen64)
