#include "data/engine/working_vfs.h"

#include "data/engine/memory_super_journals.h"
#include "data/engine/vfs_shim.h"

#include <QByteArray>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace dbe::detail {

namespace {

sqlite3_vfs g_vfs;

struct Failure {
    QByteArray path;
    int error = 0;
};
thread_local Failure t_failure;

// The database file a file of SQLite's belongs to: "<db>-journal" and the super-journal
// "<db>-mjXXXXXXXXX" to <db>, any other file to itself.
QByteArray DatabaseOf(const char* aPath) {
    QByteArray path(aPath);
    static const QByteArray kJournal("-journal");
    if (path.endsWith(kJournal)) return path.chopped(kJournal.size());
    if (superjournals::IsSuperJournalName(aPath)) return path.left(path.lastIndexOf("-mj"));
    return path;
}

void Note(const char* aPath, int aRc) {
    if (aRc == SQLITE_OK || !aPath || !t_failure.path.isEmpty()) return;
    const int error = errno;
    t_failure.path = DatabaseOf(aPath);
    t_failure.error = error;
}

using vfsshim::Of;
using vfsshim::Real;

const sqlite3_io_methods& M(sqlite3_file* f) { return *Real(f)->pMethods; }
int Noted(sqlite3_file* f, int rc) {
    Note(Of(f)->path, rc);
    return rc;
}

int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    const int rc = M(f).xRead(Real(f), buf, n, at);
    // A short read is how SQLite learns of the end of a file, not a failure.
    return rc == SQLITE_IOERR_SHORT_READ ? rc : Noted(f, rc);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) { return Noted(f, M(f).xWrite(Real(f), buf, n, at)); }
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Noted(f, M(f).xTruncate(Real(f), size)); }
// Nothing of a working file has to reach the platter.
int Sync(sqlite3_file*, int) { return SQLITE_OK; }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Noted(f, M(f).xFileSize(Real(f), size)); }
// Appends and writes land in order as far as anything after a crash is concerned, which for files
// thrown away at the next start is nothing: the journals need no record counts rewritten and no
// fresh headers when pages are spilled, as at synchronous OFF.
int DeviceCharacteristics(sqlite3_file* f) {
    return M(f).xDeviceCharacteristics(Real(f)) | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL;
}

const sqlite3_io_methods kMethods = [] {
    sqlite3_io_methods m = vfsshim::PassingMethods();
    m.xRead = Read;
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = Sync;
    m.xFileSize = FileSize;
    m.xDeviceCharacteristics = DeviceCharacteristics;
    return m;
}();

// The longest path the layer takes. SQLite names a commit's super-journal after the rows' file plus
// 12 characters and reads that name back from each journal with a buffer of this size + 1: a longer
// name reads as none, and a journal left behind after the commit is then played back. The name
// lands in the pager's page buffer (page size + 8 bytes, the name 4 bytes in, two zeros after it):
// at SQLite's default page size of 4096, where a pager starts when a file's header does not tell its
// own, that holds 2 more. It is also enough for any folder in which the system can make both working
// files' journals (paths of at most PATH_MAX - 1): the rows' file's path is then at most 4086 long,
// its super-journal's name 4098.
constexpr int kLongestPath = 4096 + 2;

constexpr int kJournalKinds = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    // SQLite opens each journal a super-journal lists under the super-journal's flag as well, to
    // read back which super-journal it names (pager_delsuper): that one is a file on the disk.
    if ((flags & SQLITE_OPEN_SUPER_JOURNAL) && superjournals::IsSuperJournalName(name))
        return superjournals::Open(name, f, flags, outFlags);
    // The default layer copies a journal's database path into a buffer of its own limit (512)
    // when it opens the file as a journal (findCreateFileMode): opened as SQLite opens a journal
    // to read it back, it is the same file, made with the default mode.
    const int kind = flags & kJournalKinds;
    const int beneath = kind ? (flags & ~kJournalKinds) | SQLITE_OPEN_SUPER_JOURNAL : flags;
    const int rc = vfsshim::OpenBeneath(vfs, name, f, beneath, outFlags, &kMethods);
    if (kind && outFlags) *outFlags = (*outFlags & ~SQLITE_OPEN_SUPER_JOURNAL) | kind;
    Note(name, rc);
    return rc;
}

// No folder's sync: the deletion itself is what counts. A super-journal is never on the disk.
int Delete(sqlite3_vfs* vfs, const char* name, int) {
    if (superjournals::IsSuperJournalName(name))
        return superjournals::Remove(name) ? SQLITE_OK : SQLITE_IOERR_DELETE_NOENT;
    const int rc = vfsshim::Base(vfs)->xDelete(vfsshim::Base(vfs), name, 0);
    if (rc != SQLITE_IOERR_DELETE_NOENT) Note(name, rc);
    return rc;
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    if (superjournals::IsSuperJournalName(name)) {
        *out = superjournals::Exists(name) ? 1 : 0;
        return SQLITE_OK;
    }
    return vfsshim::Base(vfs)->xAccess(vfsshim::Base(vfs), name, flags, out);
}

}  // namespace

const char* WorkingVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        vfsshim::Make(g_vfs, sqlite3_vfs_find(nullptr), "velmora-working", Open, Delete);
        g_vfs.mxPathname = kLongestPath;
        g_vfs.xAccess = Access;
        g_vfs.szOsFile = std::max(g_vfs.szOsFile, superjournals::FileSize());
        sqlite3_vfs_register(&g_vfs, 0);
    });
    return g_vfs.zName;
}

FileFailure TakeFileFailure() {
    FileFailure failure{QFile::decodeName(t_failure.path), t_failure.error};
    ForgetFileFailure();
    return failure;
}

void ForgetFileFailure() {
    t_failure.path.clear();
    t_failure.error = 0;
}

}  // namespace dbe::detail
