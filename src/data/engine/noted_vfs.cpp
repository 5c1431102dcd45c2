#include "data/engine/noted_vfs.h"

#include "data/engine/memory_super_journals.h"
#include "data/engine/vfs_shim.h"
#include "shared/file_look.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

namespace dbe::detail {

namespace {

struct NotedFailure {
    QByteArray file;
    QByteArray database;
    int error = 0;
    int cause = 0;
};
thread_local NotedFailure t_noted;

// SQLite's pager wants the journal's name, "<db>-journal", within the layer's path limit.
constexpr int kPagerJournalSuffix = 8;

// The database file a file of SQLite's belongs to: "<db>-journal", "<db>-wal" and the super-journal
// "<db>-mjXXXXXXXXX" to <db>, any other file to itself.
QByteArray NotedDatabaseOf(const char* aPath) {
    QByteArray path(aPath);
    for (const char* suffix : {"-journal", "-wal"})
        if (path.endsWith(suffix)) return path.chopped(qsizetype(qstrlen(suffix)));
    if (superjournals::IsSuperJournalName(aPath)) return path.left(path.lastIndexOf("-mj"));
    return path;
}

// The errno of the first open the system refused while a layer's open runs on this thread. SQLite's
// layer opens through its "open" system call, which every unix layer of SQLite shares.
using SystemOpen = int (*)(const char*, int, int);
SystemOpen g_systemOpen = nullptr;
thread_local bool t_watchingOpens = false;
thread_local int t_refusedOpen = 0;

int WatchedOpen(const char* aPath, int aFlags, int aMode) {
    const int fd = g_systemOpen(aPath, aFlags, aMode);
    if (fd < 0 && t_watchingOpens && t_refusedOpen == 0) t_refusedOpen = errno;
    return fd;
}

// The errno of the first look at a file's name (SQLite's "stat" system call) the system refused
// while SQLite's layer asks whether the database file has moved: it answers a refused look as
// "moved", and SQLite refuses a write to a moved file as to a read-only database.
using SystemStat = int (*)(const char*, struct stat*);
SystemStat g_systemStat = nullptr;
thread_local bool t_watchingStats = false;
thread_local int t_refusedStat = 0;

int WatchedStat(const char* aPath, struct stat* rStat) {
    const int rc = g_systemStat(aPath, rStat);
    if (rc != 0 && t_watchingStats && t_refusedStat == 0) t_refusedStat = errno;
    return rc;
}

void WatchOpens() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* posixLayer = sqlite3_vfs_find("unix");
        if (!posixLayer || posixLayer->iVersion < 3 || !posixLayer->xGetSystemCall) return;
        g_systemOpen = reinterpret_cast<SystemOpen>(posixLayer->xGetSystemCall(posixLayer, "open"));
        if (g_systemOpen) posixLayer->xSetSystemCall(posixLayer, "open", reinterpret_cast<sqlite3_syscall_ptr>(&WatchedOpen));
        g_systemStat = reinterpret_cast<SystemStat>(posixLayer->xGetSystemCall(posixLayer, "stat"));
        if (g_systemStat)
            posixLayer->xSetSystemCall(posixLayer, "stat", reinterpret_cast<sqlite3_syscall_ptr>(&WatchedStat));
    });
}

using vfsshim::Of;
using vfsshim::Real;

const sqlite3_io_methods& NotedBeneath(sqlite3_file* f) { return *Real(f)->pMethods; }
int NoteOf(sqlite3_file* f, int rc) {
    noted::Note(Of(f)->path, rc);
    return rc;
}

int NotedRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    const int rc = NotedBeneath(f).xRead(Real(f), buf, n, at);
    // A short read is how SQLite learns of the end of a file, not a failure.
    if (rc == SQLITE_IOERR_SHORT_READ) return rc;
    // SQLite's own layer answers a read the disk refused (EIO, ENXIO, ERANGE) as a damaged file
    // system, which SQLite reports as a damaged database: it is a failed read, and stays one while
    // the file waits for its undoing.
    return NoteOf(f, rc == SQLITE_IOERR_CORRUPTFS ? SQLITE_IOERR_READ : rc);
}
int NotedWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) { return NoteOf(f, NotedBeneath(f).xWrite(Real(f), buf, n, at)); }
int NotedTruncate(sqlite3_file* f, sqlite3_int64 size) { return NoteOf(f, NotedBeneath(f).xTruncate(Real(f), size)); }
int NotedSync(sqlite3_file* f, int flags) { return NoteOf(f, NotedBeneath(f).xSync(Real(f), flags)); }
int NotedFileSize(sqlite3_file* f, sqlite3_int64* size) { return NoteOf(f, NotedBeneath(f).xFileSize(Real(f), size)); }
int NotedLock(sqlite3_file* f, int level) { return NoteOf(f, NotedBeneath(f).xLock(Real(f), level)); }
int NotedUnlock(sqlite3_file* f, int level) { return NoteOf(f, NotedBeneath(f).xUnlock(Real(f), level)); }
int NotedCheckReservedLock(sqlite3_file* f, int* out) { return NoteOf(f, NotedBeneath(f).xCheckReservedLock(Real(f), out)); }
int NotedFileControl(sqlite3_file* f, int op, void* arg) {
    if (op != SQLITE_FCNTL_HAS_MOVED) return NotedBeneath(f).xFileControl(Real(f), op, arg);
    t_watchingStats = true;
    t_refusedStat = 0;
    const int rc = NotedBeneath(f).xFileControl(Real(f), op, arg);
    t_watchingStats = false;
    // Moved only where the system said nothing is there, or another file is: a look it refused
    // is that refusal, a failed call with its errno.
    const int refused = t_refusedStat;
    if (rc == SQLITE_OK && *static_cast<int*>(arg) != 0 && refused != 0 && refused != ENOENT && refused != ENOTDIR) {
        *static_cast<int*>(arg) = 0;
        errno = refused;
        return NoteOf(f, SQLITE_IOERR_FSTAT);
    }
    return rc;
}

const sqlite3_io_methods kNotedMethods = noted::Methods();

int NotedOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    return noted::OpenBeneath(vfs, name, f, flags, outFlags, &kNotedMethods);
}

sqlite3_vfs g_notedVfs;
sqlite3_vfs g_notedReaderVfs;

void MakeNotedLayer(sqlite3_vfs& rVfs, sqlite3_vfs* aBase, const char* aName) {
    WatchOpens();
    vfsshim::Make(rVfs, aBase, aName, NotedOpen, noted::Delete);
    rVfs.xAccess = noted::Access;
    rVfs.xFullPathname = noted::FullPathname;
    sqlite3_vfs_register(&rVfs, 0);
}

}  // namespace

namespace noted {

void Note(const char* aPath, int aRc) {
    if (aRc == SQLITE_OK || (aRc & 0xff) == SQLITE_BUSY || !aPath || !t_noted.file.isEmpty()) return;
    const int error = errno;
    t_noted.file = QByteArray(aPath);
    t_noted.database = NotedDatabaseOf(aPath);
    t_noted.error = error;
}

void NoteCause(const char* aPath, int aCause) {
    if (!aPath || !t_noted.file.isEmpty()) return;
    t_noted.file = QByteArray(aPath);
    t_noted.database = NotedDatabaseOf(aPath);
    t_noted.cause = aCause;
}

sqlite3_io_methods Methods() {
    sqlite3_io_methods m = vfsshim::PassingMethods();
    m.xRead = NotedRead;
    m.xWrite = NotedWrite;
    m.xTruncate = NotedTruncate;
    m.xSync = NotedSync;
    m.xFileSize = NotedFileSize;
    m.xLock = NotedLock;
    m.xUnlock = NotedUnlock;
    m.xCheckReservedLock = NotedCheckReservedLock;
    m.xFileControl = NotedFileControl;
    return m;
}

int OpenBeneath(sqlite3_vfs* aVfs, sqlite3_filename aName, sqlite3_file* f, int aFlags, int* rOutFlags,
                const sqlite3_io_methods* aMethods) {
    WatchOpens();
    t_watchingOpens = true;
    t_refusedOpen = 0;
    int rc = vfsshim::OpenBeneath(aVfs, aName, f, aFlags, rOutFlags, aMethods);
    t_watchingOpens = false;
    // Refused for writing, SQLite's layer opens the file for reading alone. Every file the program
    // opens for writing is to be written (and locked for it): the opening fails with what the system
    // said, where the file would fail its first write or lock with a word of its own (EBADF).
    const int refused = t_refusedOpen;
    if (rc == SQLITE_OK && refused != 0 && (aFlags & SQLITE_OPEN_READWRITE) && rOutFlags &&
        (*rOutFlags & SQLITE_OPEN_READONLY)) {
        f->pMethods->xClose(f);
        f->pMethods = nullptr;
        rc = SQLITE_CANTOPEN;
    }
    if (rc != SQLITE_OK && refused != 0) errno = refused;
    Note(aName, rc);
    return rc;
}

int Delete(sqlite3_vfs* aVfs, const char* aName, int aSync) {
    const int rc = vfsshim::Base(aVfs)->xDelete(vfsshim::Base(aVfs), aName, aSync);
    // A file that is not there is not to be removed.
    if (rc != SQLITE_IOERR_DELETE_NOENT) Note(aName, rc);
    return rc;
}

int Access(sqlite3_vfs* aVfs, const char* aName, int aFlags, int* rOut) {
    if (aFlags != SQLITE_ACCESS_EXISTS) {
        const int rc = vfsshim::Base(aVfs)->xAccess(vfsshim::Base(aVfs), aName, aFlags, rOut);
        Note(aName, rc);
        return rc;
    }
    // SQLite's own layer answers a look the system refused as "not there": a hot journal or a log
    // not yet folded in would be passed over and the file read without them. Whether a file counts
    // as there is SQLite's rule (anything but an empty regular file), links followed as it follows them.
    const fileLook::Look look = fileLook::Through(QFile::decodeName(aName));
    if (look.IsRefused()) {
        *rOut = 0;
        errno = look.error;
        Note(aName, SQLITE_IOERR_ACCESS);
        return SQLITE_IOERR_ACCESS;
    }
    *rOut = look.IsAbsent() || (look.IsFile() && look.size == 0) ? 0 : 1;
    return SQLITE_OK;
}

bool FullPathRefusedBySystem() { return errno != 0 && errno != ENOENT; }

int FullPathname(sqlite3_vfs* aVfs, const char* aName, int aSize, char* rOut) {
    errno = 0;
    const int rc = vfsshim::Base(aVfs)->xFullPathname(vfsshim::Base(aVfs), aName, aSize, rOut);
    if (rc != SQLITE_OK && FullPathRefusedBySystem()) Note(aName, rc);
    // No call failed, yet the layer does not take the name: the whole name did not fit, or the pager
    // will refuse it, its journal's name being longer than the layer's limit.
    else if (rc != SQLITE_OK || int(std::strlen(rOut)) + kPagerJournalSuffix > aVfs->mxPathname)
        NoteCause(aName, ENAMETOOLONG);
    return rc;
}

bool TakesPath(sqlite3_vfs* aVfs, const QString& aPath, int aLongest) {
    const QByteArray path = QFile::encodeName(aPath);
    if (path.size() > aLongest) return false;
    // As SQLite names the file: made absolute, its links followed.
    QByteArray full(aVfs->mxPathname + 1, '\0');
    const bool notedBefore = !t_noted.file.isEmpty();
    errno = 0;
    const int rc = aVfs->xFullPathname(aVfs, path.constData(), int(full.size()), full.data());
    const bool refused = FullPathRefusedBySystem();
    // What this look noted is the opening's to meet and tell, not a failure of anything before it.
    if (!notedBefore) ForgetFileFailure();
    // A call that failed is told by the opening; otherwise the whole name did not fit.
    if (rc != SQLITE_OK) return refused;
    return int(std::strlen(full.constData())) <= aLongest;
}

}  // namespace noted

void ConfigureSqlite() {
    // No allocation statistics: they take a global lock at every allocation. Refused once SQLite has
    // started, so before any call that starts it.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
}

const char* NotedVfs() {
    ConfigureSqlite();
    static std::once_flag once;
    std::call_once(once, [] { MakeNotedLayer(g_notedVfs, sqlite3_vfs_find(nullptr), "velmora-noted"); });
    return g_notedVfs.zName;
}

const char* NotedReaderVfs() {
    ConfigureSqlite();
    static std::once_flag once;
    std::call_once(once, [] { MakeNotedLayer(g_notedReaderVfs, sqlite3_vfs_find("unix-none"), "velmora-noted-reader"); });
    return g_notedReaderVfs.zName;
}

int NotedLongestDatabasePath() { return sqlite3_vfs_find(NotedVfs())->mxPathname - kPagerJournalSuffix; }

bool NotedTakesDatabasePath(const QString& aPath) {
    return noted::TakesPath(sqlite3_vfs_find(NotedVfs()), aPath, NotedLongestDatabasePath());
}

FileFailure TakeFileFailure() {
    FileFailure failure{QFile::decodeName(t_noted.database), QFile::decodeName(t_noted.file), t_noted.error,
                        t_noted.cause};
    ForgetFileFailure();
    return failure;
}

void ForgetFileFailure() {
    t_noted.file.clear();
    t_noted.database.clear();
    t_noted.error = 0;
    t_noted.cause = 0;
}

}  // namespace dbe::detail
