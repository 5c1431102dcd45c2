#include "refused_writes.h"

#include "data/engine/vfs_shim.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace testsupport {

namespace {

// What is refused now: rules set by RefusedWrites on the test's thread, read by whichever thread
// calls.
std::mutex g_lock;
std::vector<RefusedWrites::Rule*> g_rules;
std::atomic<int> g_watched{0};  // the calls any rule chooses: the others pass without a look
std::atomic<int> g_refused{0};
std::atomic<int> g_seen{0};

sqlite3_vfs g_vfs;

QByteArray NameOf(const char* aPath) {
    const char* slash = std::strrchr(aPath, '/');
    return QByteArray(slash ? slash + 1 : aPath);
}

}  // namespace

struct RefusedWrites::Rule {
    QByteArray name;  // the database file's name
    Files files;
    int calls;
    int skip;
    int count;
    int error;  // the errno of a refused call; 0: its kind's own
    int refused = 0;
    int seen = 0;

    bool Chooses(const QByteArray& aName, Call aCall) const {
        if (!(calls & aCall)) return false;
        switch (files) {
        case Files::AllOf: return aName.startsWith(name);
        case Files::FileOnly: return aName == name;
        case Files::JournalOnly: return aName == name + "-journal";
        case Files::SuperJournal: return aName.startsWith(name + "-mj");
        }
        return false;
    }
};

namespace {

// Whether this call of the file aPath is refused; errno is set as the system sets it then (aErrno,
// or the rule's own).
bool Refuses(const char* aPath, RefusedWrites::Call aCall, int aErrno) {
    if (!aPath || !(g_watched & aCall)) return false;
    const QByteArray name = NameOf(aPath);
    std::lock_guard<std::mutex> hold(g_lock);
    bool refuse = false;
    for (RefusedWrites::Rule* rule : g_rules) {
        if (!rule->Chooses(name, aCall)) continue;
        ++rule->seen;
        ++g_seen;
        if (rule->skip > 0) {
            --rule->skip;
            continue;
        }
        if (rule->count >= 0 && rule->refused >= rule->count) continue;
        ++rule->refused;
        ++g_refused;
        refuse = true;
        if (rule->error != 0) aErrno = rule->error;
    }
    if (refuse) errno = aErrno;
    return refuse;
}

using dbe::vfsshim::Of;
using dbe::vfsshim::Real;

// Reads are refused beneath SQLite's own layer, at the system call, so that the layer answers them
// as it answers a disk that cannot read: EIO comes back from it as SQLITE_IOERR_CORRUPTFS, which
// SQLite reports as a damaged database. The file is known by its descriptor.
using PositionedRead = ssize_t (*)(int, void*, size_t, off_t);
PositionedRead g_pread64 = nullptr;

bool RefusesReadOf(int aFd) {
    if (!(g_watched & RefusedWrites::Read)) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", aFd);
    QByteArray path(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link, path.data(), size_t(path.size()));
    if (n <= 0) return false;
    path.truncate(n);
    return Refuses(path.constData(), RefusedWrites::Read, EIO);
}

ssize_t RefusablePread64(int aFd, void* aBuf, size_t aCount, off_t aOffset) {
    if (RefusesReadOf(aFd)) return -1;
    return g_pread64(aFd, aBuf, aCount, aOffset);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    // SQLite's layer: a full disk is SQLITE_FULL, any other refusal a failed write.
    const auto answer = [] { return errno == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE; };
    if (Refuses(Of(f)->path, RefusedWrites::Write, ENOSPC)) return answer();
    if (Refuses(Of(f)->path, RefusedWrites::WriteError, EIO)) return answer();
    if (Refuses(Of(f)->path, RefusedWrites::WriteDenied, EROFS)) return answer();
    return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (Refuses(Of(f)->path, RefusedWrites::Truncate, EIO)) return SQLITE_IOERR_TRUNCATE;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (Refuses(Of(f)->path, RefusedWrites::Sync, EIO)) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}

const sqlite3_io_methods kMethods = [] {
    sqlite3_io_methods m = dbe::vfsshim::PassingMethods();
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = Sync;
    return m;
}();

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    if (name && (flags & SQLITE_OPEN_CREATE) && ::access(name, F_OK) != 0 &&
        Refuses(name, RefusedWrites::Create, ENOSPC)) {
        Of(f)->base.pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return dbe::vfsshim::OpenBeneath(vfs, name, f, flags, outFlags, &kMethods);
}

int Remove(sqlite3_vfs* vfs, const char* name, int sync) {
    if (Refuses(name, RefusedWrites::Delete, EIO)) return SQLITE_IOERR_DELETE;
    return dbe::vfsshim::Base(vfs)->xDelete(dbe::vfsshim::Base(vfs), name, sync);
}

}  // namespace

void RefusedWrites::Install() {
    if (g_vfs.zName) return;
    sqlite3_vfs* beneath = sqlite3_vfs_find("unix");
    // The unix layers read through pread64 (SQLite as built here); every one of them shares it.
    g_pread64 = reinterpret_cast<PositionedRead>(beneath->xGetSystemCall(beneath, "pread64"));
    if (!g_pread64) qFatal("SQLite's unix layer does not read through pread64");
    beneath->xSetSystemCall(beneath, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(&RefusablePread64));
    dbe::vfsshim::Make(g_vfs, beneath, "refusing", Open, Remove);
    sqlite3_vfs_register(&g_vfs, 1);
}

RefusedWrites::RefusedWrites(const QString& aFileName, Files aFiles, int aSkip, int aCount, int aCalls, int aErrno)
    : m_rule(new Rule{aFileName.toUtf8(), aFiles, aCalls, aSkip, aCount, aErrno}) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_rules.empty()) {
        g_refused = 0;
        g_seen = 0;
    }
    g_rules.push_back(m_rule);
    g_watched |= aCalls;
}

RefusedWrites::~RefusedWrites() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_rules.erase(std::find(g_rules.begin(), g_rules.end(), m_rule));
    int watched = 0;
    for (const Rule* rule : g_rules) watched |= rule->calls;
    g_watched = watched;
    delete m_rule;
}

int RefusedWrites::refused() const {
    std::lock_guard<std::mutex> hold(g_lock);
    return m_rule->refused;
}

int RefusedWrites::seen() const {
    std::lock_guard<std::mutex> hold(g_lock);
    return m_rule->seen;
}

int RefusedWrites::Refused() { return g_refused; }

const std::vector<std::pair<RefusedWrites::Call, const char*>>& RefusedWrites::Calls() {
    static const std::vector<std::pair<Call, const char*>> calls = {
        {Write, "write"},       {WriteError, "failing write"}, {Truncate, "truncation"},
        {Sync, "sync"},         {Create, "creation"},          {Delete, "removal"}};
    return calls;
}

int RefusedWrites::Seen() { return g_seen; }

}  // namespace testsupport
