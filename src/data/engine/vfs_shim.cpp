/*
 * Builds a pass-through SQLite file layer over another one. Make copies the base layer and
 * installs the given open and delete. OpenBeneath opens the base layer's file in the same
 * allocation, right after the shim's header. PassingMethods forwards every file call to that file
 * beneath, so a layer built on it replaces only the entries it answers itself.
 */
#include "data/engine/vfs_shim.h"

namespace dbe::vfsshim {

namespace {

const sqlite3_io_methods& M(sqlite3_file* f) { return *Real(f)->pMethods; }

// The file beneath is closed before the owned name is freed. ownedName is null unless set, and
// sqlite3_free ignores null.
int Close(sqlite3_file* f) {
    const int rc = M(f).xClose(Real(f));
    sqlite3_free(Of(f)->ownedName);
    Of(f)->ownedName = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return M(f).xRead(Real(f), buf, n, at); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) { return M(f).xWrite(Real(f), buf, n, at); }
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return M(f).xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return M(f).xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return M(f).xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return M(f).xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return M(f).xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return M(f).xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return M(f).xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return M(f).xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return M(f).xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return M(f).xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return M(f).xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { M(f).xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return M(f).xShmUnmap(Real(f), del); }
// Files beneath of an older kind map nothing into memory: SQLite reads them then.
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    if (M(f).iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return M(f).xFetch(Real(f), at, n, out);
}
// As with Fetch, an older file beneath fetched nothing, so there is nothing to release.
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return M(f).iVersion < 3 ? SQLITE_OK : M(f).xUnfetch(Real(f), at, p);
}

int Access(sqlite3_vfs* v, const char* name, int flags, int* out) { return Base(v)->xAccess(Base(v), name, flags, out); }
int FullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return Base(v)->xFullPathname(Base(v), name, n, out);
}
void* DlOpen(sqlite3_vfs* v, const char* name) { return Base(v)->xDlOpen(Base(v), name); }
void DlError(sqlite3_vfs* v, int n, char* out) { Base(v)->xDlError(Base(v), n, out); }
void (*DlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return Base(v)->xDlSym(Base(v), h, sym); }
void DlClose(sqlite3_vfs* v, void* h) { Base(v)->xDlClose(Base(v), h); }
int Randomness(sqlite3_vfs* v, int n, char* out) { return Base(v)->xRandomness(Base(v), n, out); }
int Sleep(sqlite3_vfs* v, int us) { return Base(v)->xSleep(Base(v), us); }
int CurrentTime(sqlite3_vfs* v, double* out) { return Base(v)->xCurrentTime(Base(v), out); }
int GetLastError(sqlite3_vfs* v, int n, char* out) { return Base(v)->xGetLastError(Base(v), n, out); }
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return Base(v)->xCurrentTimeInt64(Base(v), out); }

}  // namespace

sqlite3_io_methods PassingMethods() {
    // Version 3 lets SQLite call the shared-memory and fetch entries. MethodsOver removes the
    // shared-memory ones per file when the file beneath lacks them.
    return {3,        Close,  Read,   Write,       Truncate,  Sync,     FileSize, Lock,  Unlock, CheckReservedLock,
            FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
}

void Make(sqlite3_vfs& rVfs, sqlite3_vfs* aBase, const char* aName, decltype(sqlite3_vfs::xOpen) aOpen,
          decltype(sqlite3_vfs::xDelete) aDelete) {
    // The whole base layer is copied, then overridden. iVersion 2 keeps SQLite from using the
    // version 3 system-call entries through this layer.
    rVfs = *aBase;
    rVfs.iVersion = 2;
    // SQLite allocates this many bytes per file: the shim's header followed by the base layer's
    // own file.
    rVfs.szOsFile = int(sizeof(File)) + aBase->szOsFile;
    rVfs.pNext = nullptr;
    rVfs.zName = aName;
    // pAppData keeps the base layer, since rVfs itself now carries the shim's functions.
    rVfs.pAppData = aBase;
    rVfs.xOpen = aOpen;
    rVfs.xDelete = aDelete;
    rVfs.xAccess = Access;
    rVfs.xFullPathname = FullPathname;
    rVfs.xDlOpen = DlOpen;
    rVfs.xDlError = DlError;
    rVfs.xDlSym = DlSym;
    rVfs.xDlClose = DlClose;
    rVfs.xRandomness = Randomness;
    rVfs.xSleep = Sleep;
    rVfs.xCurrentTime = CurrentTime;
    rVfs.xGetLastError = GetLastError;
    rVfs.xCurrentTimeInt64 = CurrentTimeInt64;
}

namespace {

const sqlite3_io_methods* MethodsOver(File& rFile, const sqlite3_io_methods* aMethods) {
    const sqlite3_io_methods* beneath = rFile.real->pMethods;
    // A file beneath with shared memory gets the shared table. Otherwise the file gets its own
    // copy in unshared with the shared-memory entries nulled, so SQLite does not call them.
    if (!beneath || (beneath->iVersion >= 2 && beneath->xShmMap)) return aMethods;
    rFile.unshared = *aMethods;
    rFile.unshared.xShmMap = nullptr;
    rFile.unshared.xShmLock = nullptr;
    rFile.unshared.xShmBarrier = nullptr;
    rFile.unshared.xShmUnmap = nullptr;
    return &rFile.unshared;
}

}  // namespace

int OpenBeneath(sqlite3_vfs* aVfs, sqlite3_filename aName, sqlite3_file* f, int aFlags, int* rOutFlags,
                const sqlite3_io_methods* aMethods) {
    File* p = Of(f);
    // The base layer's file lives in the bytes right after the header, which szOsFile in Make
    // reserved.
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    p->path = aName;
    p->ownedName = nullptr;
    // Left null until the base open succeeds, so a failed open is never closed through the shim.
    p->base.pMethods = nullptr;
    const int rc = Base(aVfs)->xOpen(Base(aVfs), aName, p->real, aFlags, rOutFlags);
    if (rc == SQLITE_OK) p->base.pMethods = MethodsOver(*p, aMethods);
    return rc;
}

}  // namespace dbe::vfsshim
