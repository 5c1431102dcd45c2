#include "refused_writes.h"

#include "data/engine/vfs_shim.h"

#include <QByteArray>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace testsupport {

namespace {

// What is refused now: set by RefusedWrites on the test's thread, read by whichever thread writes.
std::mutex g_lock;
QByteArray g_name;  // the database file's name; empty: nothing refused
RefusedWrites::Files g_files = RefusedWrites::Files::AllOf;
int g_calls = RefusedWrites::Write;
int g_skip = 0;
int g_count = 0;
std::atomic<int> g_refused{0};
std::atomic<int> g_seen{0};

sqlite3_vfs g_vfs;

QByteArray NameOf(const char* aPath) {
    const char* slash = std::strrchr(aPath, '/');
    return QByteArray(slash ? slash + 1 : aPath);
}

bool Chosen(const QByteArray& aName) {
    switch (g_files) {
    case RefusedWrites::Files::AllOf: return aName.startsWith(g_name);
    case RefusedWrites::Files::FileOnly: return aName == g_name;
    case RefusedWrites::Files::JournalOnly: return aName == g_name + "-journal";
    case RefusedWrites::Files::SuperJournal: return aName.startsWith(g_name + "-mj");
    }
    return false;
}

// Whether this call of the file aPath is refused; errno is set as the system sets it then.
bool Refuses(const char* aPath, RefusedWrites::Call aCall, int aErrno) {
    if (!aPath) return false;
    const QByteArray name = NameOf(aPath);
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_name.isEmpty() || !(g_calls & aCall) || !Chosen(name)) return false;
    ++g_seen;
    if (g_skip > 0) {
        --g_skip;
        return false;
    }
    if (g_count >= 0 && g_refused >= g_count) return false;
    ++g_refused;
    errno = aErrno;
    return true;
}

using dbe::vfsshim::Of;
using dbe::vfsshim::Real;

int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    if (Refuses(Of(f)->path, RefusedWrites::Write, ENOSPC)) return SQLITE_FULL;
    if (Refuses(Of(f)->path, RefusedWrites::WriteError, EIO)) return SQLITE_IOERR_WRITE;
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
    dbe::vfsshim::Make(g_vfs, sqlite3_vfs_find("unix"), "refusing", Open, Remove);
    sqlite3_vfs_register(&g_vfs, 1);
}

RefusedWrites::RefusedWrites(const QString& aFileName, Files aFiles, int aSkip, int aCount, int aCalls) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_name = aFileName.toUtf8();
    g_files = aFiles;
    g_calls = aCalls;
    g_skip = aSkip;
    g_count = aCount;
    g_refused = 0;
    g_seen = 0;
}

RefusedWrites::~RefusedWrites() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_name.clear();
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
