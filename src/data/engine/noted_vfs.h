#pragma once
// SQLite's file layer with every failed call noted: the file the call concerned, the database file it
// belongs to (a journal or a log to its database, the super-journal to the file it is named after)
// and the system's errno at that call, so a failure is told by its cause and its file, never by the
// errno a later call left behind. A read the system refused is a failed read, not a damaged file
// (SQLite's own layer answers EIO on a read as a damaged file system, which it reports as a damaged
// database), and a look at a database's name the system refused is a failed call, not a file moved
// away (which SQLite refuses to write as read-only). Every database of the program opens through it:
// the working files through their own layer built on it (working_vfs.h), the others (the reference
// books, the classifiers) through it.
#include <QString>

#include <sqlite3.h>

namespace dbe::detail {

// Sets SQLite up once, before its first start: every way into SQLite (the layers' names below, so the
// path checks and every opening) calls it first, whichever database the process opens first.
void ConfigureSqlite();

// The layer's name for sqlite3_open_v2, over the default layer of the moment of the first call (a
// test's own file layer, when that was made the default before).
const char* NotedVfs();
// The same without locks, over SQLite's "unix-none", for a reader beside a connection that holds the
// file locked.
const char* NotedReaderVfs();

struct FileFailure {
    QString Database;     // the database file's path; empty when no call failed
    QString File;         // the file whose call failed (the database, a journal, a log, a temporary)
    int SystemError = 0;  // errno of the failed call
    // No call failed, yet the layer would not take the file: ENAMETOOLONG, its path too long.
    int Cause = 0;
};
// The first failure noted since the last Take or Forget (on this thread), and forgets it.
FileFailure TakeFileFailure();
void ForgetFileFailure();

// Whether the layer takes a database file at aPath, and the longest such path in bytes: SQLite's
// pager wants the name of its journal (8 bytes longer) within the layer's limit, 512 bytes.
bool NotedTakesDatabasePath(const QString& aPath);
int NotedLongestDatabasePath();

// For a layer built on this one.
namespace noted {
// Notes the failure aRc of a call on the file aPath with the errno of the moment, unless a failure
// is noted already (a lock held elsewhere is no failure of the disk).
void Note(const char* aPath, int aRc);
// File methods that note every failed call; a layer replaces those it answers itself.
sqlite3_io_methods Methods();
// vfsshim::OpenBeneath, its failure noted with the errno of the first open the system refused: when
// a creation is refused, SQLite's layer tries the file again read-only, and that errno (the file is
// not there) is not the refusal.
int OpenBeneath(sqlite3_vfs* aVfs, sqlite3_filename aName, sqlite3_file* f, int aFlags, int* rOutFlags,
                const sqlite3_io_methods* aMethods);
// Notes that the layer does not take the file aPath, though no call failed (aCause: ENAMETOOLONG),
// unless a failure is noted already.
void NoteCause(const char* aPath, int aCause);
// The layer beneath's deletion and full path, their failures noted (a name the layer will not take,
// too long, as such); aSync as SQLite asks. Whether a file is there is answered by a look that can
// tell a refusal: a refused one is a failed call (SQLITE_IOERR_ACCESS) with the system's errno.
int Delete(sqlite3_vfs* aVfs, const char* aName, int aSync);
int Access(sqlite3_vfs* aVfs, const char* aName, int aFlags, int* rOut);
int FullPathname(sqlite3_vfs* aVfs, const char* aName, int aSize, char* rOut);
// Whether the layer aVfs takes a database file at aPath no longer than aLongest bytes, as SQLite
// names it (made absolute, links followed). A look refused on the way counts as taken: the opening
// tells it.
bool TakesPath(sqlite3_vfs* aVfs, const QString& aPath, int aLongest);
// Whether the layer beneath failed to make a path whole because a system call failed (errno was
// cleared before): a part of the path that is not there yet (the database file itself) leaves ENOENT
// behind without failing, and a path longer than its buffer is no call's failure.
bool FullPathRefusedBySystem();
}  // namespace noted

}  // namespace dbe::detail
