/*
 * Refuses chosen system calls on chosen files with a chosen errno, for tests of how the program
 * meets such failures. Wrappers of the C library's open, read, stat and access families run each
 * call through Refuses, which matches it against the one current Rule by path text or, for calls
 * on a descriptor, by a descriptor Opened recorded; calls that pass go on to the library's own
 * function. A RefusedCalls puts its rule in place and takes it away, and its accessors read the
 * rule's counts and log, all under g_lock.
 */
#include "refused_calls.h"

#include <QFile>
#include <QSet>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// calls is a mask of RefusedCalls kinds, match the bytes a path must contain; matching calls,
// numbered from 0, are refused from number skip for count of them.
struct Rule {
    QByteArray match;
    int calls = 0;
    int skip = 0;
    int count = 0;
    int error = 0;
    int seen = 0;
    int refused = 0;
    QSet<int> files;  // descriptors opened under a matching path
    QStringList log;
};

std::mutex g_lock;
// Atomic so a wrapper can see without the lock that no rule is set; every change and use of the
// rule itself happens under g_lock, so a rule is never deleted while Refuses reads it.
std::atomic<Rule*> g_rule{nullptr};

// Whether this call is refused; counts it when it matches. aPath: the path named, or nullptr for a
// call on a descriptor aFd.
bool Refuses(int aKind, const char* aName, const char* aPath, int aFd = -1) {
    if (!g_rule.load(std::memory_order_acquire)) return false;
    const std::lock_guard<std::mutex> hold(g_lock);
    // Loaded again under the lock, as the rule can have been replaced or removed since the first
    // look.
    Rule* rule = g_rule.load();
    if (!rule || !(rule->calls & aKind)) return false;
    // An empty path never matches, and a path is matched by its text as given, so a relative one
    // is not resolved first.
    const bool matches = aPath ? (*aPath && std::strstr(aPath, rule->match.constData()) != nullptr)
                               : rule->files.contains(aFd);
    if (!matches) return false;
    const int at = rule->seen++;
    rule->log << QString::fromLatin1(aName) + QLatin1Char(' ') +
                     (aPath ? QString::fromUtf8(aPath) : QStringLiteral("fd %1").arg(aFd));
    // With skip 1 and count 2, matching calls numbered 0 to 3 go: 0 passes, 1 and 2 are refused, 3
    // passes; all four are logged and refused ends at 2.
    if (at < rule->skip || at >= rule->skip + rule->count) return false;
    ++rule->refused;
    rule->log.last() += QStringLiteral(" REFUSED");
    errno = rule->error;
    return true;
}

// A descriptor opened under a matching path: its reads are the file's. Any other one that takes its
// number is not.
void Opened(const char* aPath, int aFd) {
    // With no rule set nothing is recorded, so descriptors opened before a RefusedCalls exists are
    // never in its files and their reads always pass.
    if (!g_rule.load(std::memory_order_acquire)) return;
    const std::lock_guard<std::mutex> hold(g_lock);
    Rule* rule = g_rule.load();
    if (!rule) return;
    if (aFd >= 0 && aPath && std::strstr(aPath, rule->match.constData()))
        rule->files.insert(aFd);
    else
        rule->files.remove(aFd);
}

void Closed(int aFd) {
    if (!g_rule.load(std::memory_order_acquire)) return;
    const std::lock_guard<std::mutex> hold(g_lock);
    if (Rule* rule = g_rule.load()) rule->files.remove(aFd);
}

template <class F>
F Next(const char* aName) {
    // RTLD_NEXT finds the next definition after this object's, the library's own; each wrapper
    // looks it up once, at its first call, and keeps it in a static.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, aName));
}

// A call on the descriptor aDir alone: an empty path with AT_EMPTY_PATH. Asked apart from the call,
// whose path the library declares never null.
bool OnDescriptor(int aFlags, const char* aPath) { return (aFlags & AT_EMPTY_PATH) && aPath && !*aPath; }

// The mode is a variadic argument that only creating callers pass; it is read here and forwarded,
// or 0 otherwise.
mode_t ModeOf(int aFlags, va_list& aArgs) {
    return (aFlags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(aArgs, int)) : 0;
}

}  // namespace

RefusedCalls::RefusedCalls(const QString& aMatch, int aCalls, int aSkip, int aCount, int aErrno) {
    auto* rule = new Rule;
    // Kept in the file system's encoding, the bytes the system calls get.
    rule->match = QFile::encodeName(aMatch);
    rule->calls = aCalls;
    rule->skip = aSkip;
    rule->count = aCount;
    rule->error = aErrno;
    const std::lock_guard<std::mutex> hold(g_lock);
    // One rule at a time: a new one replaces and deletes any earlier rule, and destroying any
    // RefusedCalls removes whatever rule is current.
    delete g_rule.exchange(rule);
}

RefusedCalls::~RefusedCalls() {
    const std::lock_guard<std::mutex> hold(g_lock);
    delete g_rule.exchange(nullptr);
}

// Read under the lock, as wrappers on other threads may be changing the counts.
int RefusedCalls::seen() const {
    const std::lock_guard<std::mutex> hold(g_lock);
    return g_rule.load() ? g_rule.load()->seen : 0;
}

int RefusedCalls::refused() const {
    const std::lock_guard<std::mutex> hold(g_lock);
    return g_rule.load() ? g_rule.load()->refused : 0;
}

QStringList RefusedCalls::log() const {
    const std::lock_guard<std::mutex> hold(g_lock);
    return g_rule.load() ? g_rule.load()->log : QStringList();
}

}  // namespace testsupport

using testsupport::RefusedCalls;
using testsupport::Refuses;

// The system's calls, each through the rule first. Names the C library exports under two names
// (open and open64, and the checked ones a fortified library calls) are each defined.
#define VM_OPEN(name)                                                                       \
    extern "C" int name(const char* aPath, int aFlags, ...) {                               \
        static const auto next = testsupport::Next<int (*)(const char*, int, ...)>(#name); \
        va_list args;                                                                       \
        va_start(args, aFlags);                                                             \
        const mode_t mode = testsupport::ModeOf(aFlags, args);                              \
        va_end(args);                                                                       \
        if (Refuses(RefusedCalls::Open, #name, aPath)) return -1;                           \
        const int fd = next(aPath, aFlags, mode);                                           \
        testsupport::Opened(aPath, fd);                                                     \
        return fd;                                                                          \
    }
// A refused open returns -1 with the rule's errno before the library is called, so Opened never
// sees it.
VM_OPEN(open)
VM_OPEN(open64)

#define VM_OPEN_2(name)                                                              \
    extern "C" int name(const char* aPath, int aFlags) {                             \
        static const auto next = testsupport::Next<int (*)(const char*, int)>(#name); \
        if (Refuses(RefusedCalls::Open, #name, aPath)) return -1;                    \
        const int fd = next(aPath, aFlags);                                          \
        testsupport::Opened(aPath, fd);                                              \
        return fd;                                                                   \
    }
VM_OPEN_2(__open_2)
VM_OPEN_2(__open64_2)

#define VM_OPENAT(name)                                                                          \
    extern "C" int name(int aDir, const char* aPath, int aFlags, ...) {                          \
        static const auto next = testsupport::Next<int (*)(int, const char*, int, ...)>(#name); \
        va_list args;                                                                            \
        va_start(args, aFlags);                                                                  \
        const mode_t mode = testsupport::ModeOf(aFlags, args);                                   \
        va_end(args);                                                                            \
        if (Refuses(RefusedCalls::Open, #name, aPath)) return -1;                                \
        const int fd = next(aDir, aPath, aFlags, mode);                                          \
        testsupport::Opened(aPath, fd);                                                          \
        return fd;                                                                               \
    }
VM_OPENAT(openat)
VM_OPENAT(openat64)

extern "C" int close(int aFd) {
    static const auto next = testsupport::Next<int (*)(int)>("close");
    // Dropped from the rule's files before the real close, so the number is out before the library
    // can hand it to another open.
    testsupport::Closed(aFd);
    return next(aFd);
}

extern "C" ssize_t read(int aFd, void* aData, size_t aSize) {
    static const auto next = testsupport::Next<ssize_t (*)(int, void*, size_t)>("read");
    if (Refuses(RefusedCalls::Read, "read", nullptr, aFd)) return -1;
    return next(aFd, aData, aSize);
}

extern "C" ssize_t __read_chk(int aFd, void* aData, size_t aSize, size_t aRoom) {
    static const auto next = testsupport::Next<ssize_t (*)(int, void*, size_t, size_t)>("__read_chk");
    // Logged as read, as the plain call is, so a test's log reads the same whether or not the
    // library was fortified.
    if (Refuses(RefusedCalls::Read, "read", nullptr, aFd)) return -1;
    return next(aFd, aData, aSize, aRoom);
}

// Both names are logged as pread, as both fstat names below are logged as fstat.
#define VM_PREAD(name)                                                                          \
    extern "C" ssize_t name(int aFd, void* aData, size_t aSize, off_t aAt) {                   \
        static const auto next = testsupport::Next<ssize_t (*)(int, void*, size_t, off_t)>(#name); \
        if (Refuses(RefusedCalls::Read, "pread", nullptr, aFd)) return -1;                      \
        return next(aFd, aData, aSize, aAt);                                                    \
    }
VM_PREAD(pread)
VM_PREAD(pread64)

#define VM_STAT(name, T)                                                               \
    extern "C" int name(const char* aPath, T* rSt) noexcept {                          \
        static const auto next = testsupport::Next<int (*)(const char*, T*)>(#name);   \
        if (Refuses(RefusedCalls::Look, #name, aPath)) return -1;                      \
        return next(aPath, rSt);                                                       \
    }
VM_STAT(stat, struct stat)
VM_STAT(lstat, struct stat)
VM_STAT(stat64, struct stat64)
VM_STAT(lstat64, struct stat64)

#define VM_FSTATAT(name, T)                                                                      \
    extern "C" int name(int aDir, const char* aPath, T* rSt, int aFlags) noexcept {              \
        static const auto next = testsupport::Next<int (*)(int, const char*, T*, int)>(#name);   \
        const bool byFd = testsupport::OnDescriptor(aFlags, aPath);                          \
        if (Refuses(RefusedCalls::Look, #name, byFd ? nullptr : aPath, aDir)) return -1;         \
        return next(aDir, aPath, rSt, aFlags);                                                   \
    }
VM_FSTATAT(fstatat, struct stat)
VM_FSTATAT(fstatat64, struct stat64)

extern "C" int statx(int aDir, const char* aPath, int aFlags, unsigned int aMask, struct statx* rSt) noexcept {
    static const auto next = testsupport::Next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    // With AT_EMPTY_PATH and an empty path the call looks at aDir itself, so it is matched as a
    // descriptor by aDir; any other call is matched by its path text, aDir playing no part.
    const bool byFd = testsupport::OnDescriptor(aFlags, aPath);
    if (Refuses(RefusedCalls::Look, "statx", byFd ? nullptr : aPath, aDir)) return -1;
    return next(aDir, aPath, aFlags, aMask, rSt);
}

#define VM_FSTAT(name, T)                                                  \
    extern "C" int name(int aFd, T* rSt) noexcept {                        \
        static const auto next = testsupport::Next<int (*)(int, T*)>(#name); \
        if (Refuses(RefusedCalls::Look, "fstat", nullptr, aFd)) return -1; \
        return next(aFd, rSt);                                             \
    }
VM_FSTAT(fstat, struct stat)
VM_FSTAT(fstat64, struct stat64)

extern "C" int access(const char* aPath, int aMode) noexcept {
    static const auto next = testsupport::Next<int (*)(const char*, int)>("access");
    // Only the path is matched; the asked mode plays no part.
    if (Refuses(RefusedCalls::Look, "access", aPath)) return -1;
    return next(aPath, aMode);
}

extern "C" int faccessat(int aDir, const char* aPath, int aMode, int aFlags) noexcept {
    static const auto next = testsupport::Next<int (*)(int, const char*, int, int)>("faccessat");
    // Matched by path text alone, aDir and aFlags playing no part, so an empty path never matches
    // here.
    if (Refuses(RefusedCalls::Look, "faccessat", aPath)) return -1;
    return next(aDir, aPath, aMode, aFlags);
}
