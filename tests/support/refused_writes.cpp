#include "refused_writes.h"

#include <QByteArray>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace testsupport {

namespace {

// What is refused now: set by RefusedWrites on the test's thread, read by whichever thread writes.
std::mutex g_lock;
QByteArray g_name;  // the database file's name; empty: nothing refused
bool g_fileOnly = false;
int g_skip = 0;
int g_count = 0;
std::atomic<int> g_refused{0};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    QByteArray* name;  // the file's own name (no folder); nullptr for files without one
};

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

bool Refuses(const File* f) {
    if (!f->name) return false;
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_name.isEmpty()) return false;
    const bool match = g_fileOnly ? *f->name == g_name : f->name->startsWith(g_name);
    if (!match) return false;
    if (g_skip > 0) {
        --g_skip;
        return false;
    }
    if (g_count >= 0 && g_refused >= g_count) return false;
    ++g_refused;
    return true;
}

int Close(sqlite3_file* f) {
    File* p = Of(f);
    const int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    delete p->name;
    p->name = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return Of(f)->real->pMethods->xRead(Of(f)->real, buf, n, at); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    if (Refuses(Of(f))) return SQLITE_FULL;
    return Of(f)->real->pMethods->xWrite(Of(f)->real, buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Of(f)->real->pMethods->xTruncate(Of(f)->real, size); }
int Sync(sqlite3_file* f, int flags) { return Of(f)->real->pMethods->xSync(Of(f)->real, flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Of(f)->real->pMethods->xFileSize(Of(f)->real, size); }
int Lock(sqlite3_file* f, int level) { return Of(f)->real->pMethods->xLock(Of(f)->real, level); }
int Unlock(sqlite3_file* f, int level) { return Of(f)->real->pMethods->xUnlock(Of(f)->real, level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Of(f)->real->pMethods->xCheckReservedLock(Of(f)->real, out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Of(f)->real->pMethods->xFileControl(Of(f)->real, op, arg); }
int SectorSize(sqlite3_file* f) { return Of(f)->real->pMethods->xSectorSize(Of(f)->real); }
int DeviceCharacteristics(sqlite3_file* f) { return Of(f)->real->pMethods->xDeviceCharacteristics(Of(f)->real); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Of(f)->real->pMethods->xShmMap(Of(f)->real, page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Of(f)->real->pMethods->xShmLock(Of(f)->real, offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Of(f)->real->pMethods->xShmBarrier(Of(f)->real); }
int ShmUnmap(sqlite3_file* f, int del) { return Of(f)->real->pMethods->xShmUnmap(Of(f)->real, del); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return Of(f)->real->pMethods->xFetch(Of(f)->real, at, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Of(f)->real->pMethods->xUnfetch(Of(f)->real, at, p); }

const sqlite3_io_methods kMethods = {3,        Close,   Read,       Write,        Truncate,      Sync,
                                     FileSize, Lock,    Unlock,     CheckReservedLock, FileControl, SectorSize,
                                     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* p = Of(f);
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    p->name = nullptr;
    p->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, p->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    if (name) {
        const char* slash = std::strrchr(name, '/');
        p->name = new QByteArray(slash ? slash + 1 : name);
    }
    p->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int sync) { return g_real->xDelete(g_real, name, sync); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_real->xFullPathname(g_real, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void DlError(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

}  // namespace

void RefusedWrites::Install() {
    if (g_real) return;
    g_real = sqlite3_vfs_find("unix");
    g_vfs = *g_real;
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.pNext = nullptr;
    g_vfs.zName = "refusing";
    g_vfs.pAppData = nullptr;
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, 1);
}

RefusedWrites::RefusedWrites(const QString& aFileName, Files aFiles, int aSkip, int aCount) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_name = aFileName.toUtf8();
    g_fileOnly = aFiles == Files::FileOnly;
    g_skip = aSkip;
    g_count = aCount;
    g_refused = 0;
}

RefusedWrites::~RefusedWrites() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_name.clear();
}

int RefusedWrites::Refused() { return g_refused; }

}  // namespace testsupport
