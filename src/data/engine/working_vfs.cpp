#include "data/engine/working_vfs.h"

#include "data/engine/memory_super_journals.h"
#include "data/engine/noted_vfs.h"
#include "data/engine/vfs_shim.h"
#include "shared/file_look.h"

#include <QByteArray>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace dbe::detail {

namespace {

sqlite3_vfs g_vfs;

// Nothing of a working file has to reach the platter.
int Sync(sqlite3_file*, int) { return SQLITE_OK; }
// Appends and writes land in order as far as anything after a crash is concerned, which for files
// thrown away at the next start is nothing: the journals need no record counts rewritten and no
// fresh headers when pages are spilled, as at synchronous OFF.
int DeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* real = vfsshim::Real(f);
    return real->pMethods->xDeviceCharacteristics(real) | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL;
}

// Every failed call noted, as for any database of the program, but for the syncs.
const sqlite3_io_methods kMethods = [] {
    sqlite3_io_methods m = noted::Methods();
    m.xSync = Sync;
    m.xDeviceCharacteristics = DeviceCharacteristics;
    return m;
}();

// The layer's path limit. SQLite names a commit's super-journal after the rows' file plus 12
// characters and reads that name back from each journal with a buffer of this size + 1 (a longer
// name reads as none, and a journal left behind after the commit is then played back), and writes
// two zeros after it. In a playback the name lands in the pager's page buffer (page size + 8 bytes,
// the name 4 bytes in, the zeros after it): at SQLite's default page size of 4096, where a pager
// starts when a file's header does not tell its own, the limit can be no more than this. The
// database files the layer takes are shorter still (LongestDatabasePath).
constexpr int kLongestPath = 4096 + 2;
// SQLite's names beside a database file: "<db>-journal", and "<db>-mj" and nine characters for a
// super-journal named after it.
constexpr int kJournalSuffix = 8;
constexpr int kSuperJournalSuffix = 12;

constexpr int kJournalKinds = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;

// Where SQLite's own layer puts a temporary file, looked for in the same order.
QByteArray TemporaryFolder() {
    const char* const candidates[] = {sqlite3_temp_directory, std::getenv("SQLITE_TMPDIR"), std::getenv("TMPDIR"),
                                      "/var/tmp", "/usr/tmp", "/tmp", "."};
    for (const char* folder : candidates) {
        struct stat st {};
        if (folder && *folder && ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder, W_OK | X_OK) == 0)
            return QByteArray(folder);
    }
    return QByteArray();
}

// A new name for a temporary file, in memory SQLite frees (sqlite3_free) and ended by two zeros as
// SQLite's own names are; nullptr when none can be had, with what SQLite's layer would answer then
// in rRc and the cause noted. The default layer would make it in a buffer of its own path limit
// (512 bytes), too short for a long temporary folder.
char* NewTemporaryName(int& rRc) {
    rRc = SQLITE_CANTOPEN;
    const QByteArray folder = TemporaryFolder();
    if (folder.isEmpty()) {
        // No folder to write in, as SQLite's own layer says it: no call of its failed.
        rRc = SQLITE_IOERR_GETTEMPPATH;
        return nullptr;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        sqlite3_uint64 random = 0;
        sqlite3_randomness(sizeof random, &random);
        const QByteArray path = folder + "/etilqs_" + QByteArray::number(quint64(random), 16);
        if (path.size() > kLongestPath) {
            noted::NoteCause(path.constData(), ENAMETOOLONG);
            return nullptr;
        }
        // A name taken, or one the system will not say is free, is not used.
        const fileLook::Look look = fileLook::At(QFile::decodeName(path));
        if (!look.IsAbsent()) {
            errno = look.IsRefused() ? look.error : EEXIST;
            if (attempt == 9) noted::Note(path.constData(), SQLITE_CANTOPEN);
            continue;
        }
        auto* name = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(path.size()) + 2));
        if (!name) {
            rRc = SQLITE_NOMEM;
            return nullptr;
        }
        std::memcpy(name, path.constData(), size_t(path.size()));
        name[path.size()] = name[path.size() + 1] = '\0';
        return name;
    }
    return nullptr;
}

// Whether opening aPath under aFlags makes the file: the system says nothing is at its name yet. The
// look leaves errno as it was, for a failure of the opening to be told by its own call.
bool OpeningMakes(const char* aPath, int aFlags) {
    if (!(aFlags & SQLITE_OPEN_CREATE)) return false;
    const int error = errno;
    const bool absent = fileLook::At(QFile::decodeName(aPath)).IsAbsent();
    errno = error;
    return absent;
}

// A file the layer made is its owner's alone to read and write, whatever the process's mask: a
// mask that takes the owner's writing (0277) would leave a journal SQLite cannot open again for
// writing. Set before SQLite writes its first byte (an opening writes nothing); SQLite's own layer
// leaves a database or a journal opened as this layer opens it with the mask's bits.
void KeepWorkingFilePrivate(const char* aPath) {
    const int error = errno;
    (void)::chmod(aPath, S_IRUSR | S_IWUSR);
    errno = error;
}

// Every file SQLite asks for, at any path the layer takes, on either face.
int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    // SQLite opens each journal a super-journal lists under the super-journal's flag as well, to
    // read back which super-journal it names (pager_delsuper): that one is a file on the disk.
    if ((flags & SQLITE_OPEN_SUPER_JOURNAL) && superjournals::IsSuperJournalName(name))
        return superjournals::Open(name, f, flags, outFlags);
    if (!name) {
        // A temporary file: named here, the file removed at once by the layer beneath and its
        // name freed when the file closes.
        int refused = SQLITE_OK;
        char* made = NewTemporaryName(refused);
        if (!made) {
            vfsshim::Of(f)->base.pMethods = nullptr;
            return refused;
        }
        const int rc = noted::OpenBeneath(vfs, made, f, flags | SQLITE_OPEN_DELETEONCLOSE, outFlags, &kMethods);
        if (rc == SQLITE_OK)
            vfsshim::Of(f)->ownedName = made;
        else
            sqlite3_free(made);
        return rc;
    }
    // The default layer copies a journal's database path into a buffer of its own limit (512)
    // when it opens the file as a journal (findCreateFileMode): opened as SQLite opens a journal
    // to read it back, it is the same file, made with the default mode.
    const int kind = flags & kJournalKinds;
    const int beneath = kind ? (flags & ~kJournalKinds) | SQLITE_OPEN_SUPER_JOURNAL : flags;
    const bool makes = OpeningMakes(name, flags);
    const int rc = noted::OpenBeneath(vfs, name, f, beneath, outFlags, &kMethods);
    if (kind && outFlags) *outFlags = (*outFlags & ~SQLITE_OPEN_SUPER_JOURNAL) | kind;
    if (rc == SQLITE_OK && makes) KeepWorkingFilePrivate(name);
    return rc;
}

// No folder's sync: the deletion itself is what counts. A super-journal is never on the disk.
int Delete(sqlite3_vfs* vfs, const char* name, int) {
    if (superjournals::IsSuperJournalName(name))
        return superjournals::Remove(name) ? SQLITE_OK : SQLITE_IOERR_DELETE_NOENT;
    return noted::Delete(vfs, name, 0);
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    if (superjournals::IsSuperJournalName(name)) {
        *out = superjournals::Exists(name) ? 1 : 0;
        return SQLITE_OK;
    }
    return noted::Access(vfs, name, flags, out);
}

// The layer over aBase under aName: the working files' calls, their path limit, super-journals in
// memory.
void MakeLayer(sqlite3_vfs& rVfs, sqlite3_vfs* aBase, const char* aName) {
    vfsshim::Make(rVfs, aBase, aName, Open, Delete);
    rVfs.mxPathname = kLongestPath;
    rVfs.xAccess = Access;
    rVfs.xFullPathname = noted::FullPathname;
    rVfs.szOsFile = std::max(rVfs.szOsFile, superjournals::FileSize());
    sqlite3_vfs_register(&rVfs, 0);
}

sqlite3_vfs g_readerVfs;

}  // namespace

const char* WorkingVfs() {
    ConfigureSqlite();
    static std::once_flag once;
    std::call_once(once, [] { MakeLayer(g_vfs, sqlite3_vfs_find(nullptr), "velmora-working"); });
    return g_vfs.zName;
}

const char* WorkingReaderVfs() {
    ConfigureSqlite();
    static std::once_flag once;
    std::call_once(once, [] { MakeLayer(g_readerVfs, sqlite3_vfs_find("unix-none"), "velmora-working-reader"); });
    return g_readerVfs.zName;
}

int LongestDatabasePath() {
    // SQLite reads a super-journal's name back into a buffer of the layer's limit + 1 and writes two
    // zeros after it; the pager itself wants the journal's name within the limit; the system takes
    // paths of PATH_MAX - 1.
    return std::min({kLongestPath - 1 - kSuperJournalSuffix, kLongestPath - kJournalSuffix,
                     PATH_MAX - 1 - kJournalSuffix});
}

bool TakesDatabasePath(const QString& aPath) {
    return noted::TakesPath(sqlite3_vfs_find(WorkingVfs()), aPath, LongestDatabasePath());
}

}  // namespace dbe::detail
