#pragma once
// A file layer of SQLite over another one: every call passes to the layer beneath, but for those a
// shim replaces. The working data's layer (working_vfs.h) is one; tests put one of their own
// beneath it.
#include <sqlite3.h>

namespace dbe::vfsshim {

// A file of the layer: the file of the layer beneath follows it in the same allocation.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    const char* path;  // the name SQLite opened it under (kept by SQLite until the file closes); may be null
    char* ownedName;   // a name the layer made for it (sqlite3_malloc), freed when it closes; may be null
    sqlite3_io_methods unshared;  // the layer's methods without shared memory, for a file beneath that has none
};
inline File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
inline sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

// File methods that pass every call to the file beneath: copy them and replace the ones to change.
sqlite3_io_methods PassingMethods();

// rVfs becomes a layer named aName over aBase (kept in pAppData) whose xOpen is aOpen and whose
// xDelete is aDelete; every other call goes to aBase. Register it afterwards.
void Make(sqlite3_vfs& rVfs, sqlite3_vfs* aBase, const char* aName, decltype(sqlite3_vfs::xOpen) aOpen,
          decltype(sqlite3_vfs::xDelete) aDelete);
inline sqlite3_vfs* Base(sqlite3_vfs* aVfs) { return static_cast<sqlite3_vfs*>(aVfs->pAppData); }

// For aOpen: opens the file beneath inside f and, when that succeeds, gives f aMethods; without their
// shared-memory methods where the file beneath has none (SQLite's "unix-none"): SQLite then refuses
// a write-ahead log it cannot share instead of calling what is not there.
int OpenBeneath(sqlite3_vfs* aVfs, sqlite3_filename aName, sqlite3_file* f, int aFlags, int* rOutFlags,
                const sqlite3_io_methods* aMethods);

}  // namespace dbe::vfsshim
