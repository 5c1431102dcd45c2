#pragma once
// What the reference-book database's bad days say to the user. Each is raised as a failure the user
// can mend (mErrorHandling::RaiseForUser): it passes up to the command or button that started the
// work, which shows it in a warning box, naming the file, its folder and what to do.
//
//   heapfaults::CheckPlace(path);                   // before the file is opened or made
//   try { db->Execute(...); } catch (...) { heapfaults::RethrowForUser(path, heapfaults::Work::Write); }
#include "data/engine/engine_failures.h"
#include "shared/mx_globals.h"

#include <QString>

#include <functional>

namespace heapfaults {

inline const QString kTitle = mxGlobals::kProgramName;

// Error numbers, as the Jet engine numbered the same conditions.
enum ErrorNumber : int {
    kErrNoDatabase = 91,    // no database is open: a list has no table to read
    kErrDiskFull = dbe::kErrDiskFull,
    kErrDiskFailure = dbe::kErrDiskFailure,  // an I/O error, a folder or a link where a file goes
    kErrDamaged = 3049,
    kErrNoRights = dbe::kErrNoWriteRights,
    kErrHeldElsewhere = 3045,
    kErrNoLock = 3050,
};

// No database is open (the folder question was declined): how to get one.
[[noreturn]] void RaiseNoDatabase();

// Another program holds the file: aProgram, aPid and aHost as its lock file names them (all empty
// when the holder is unknown). A holder on another computer may have left its lock file behind.
[[noreturn]] void RaiseHeldElsewhere(const QString& aPath, const QString& aProgram, qint64 aPid, const QString& aHost);

// The lock file beside the database at aPath names no holder and could not be removed (a folder of
// that name, one without the user's rights, or one a copy starting this moment has not yet written):
// the message names it and says it may be deleted when no copy of the program uses the database.
[[noreturn]] void RaiseLockWithoutHolder(const QString& aPath);

// The system refused a read of the lock file beside the database at aPath, or a look at it (aErrno):
// who holds the database is not known, so it is not opened; the message names the lock file, its
// folder and the system's reason, and never advises deleting a lock that may be held.
[[noreturn]] void RaiseLockUnread(const QString& aPath, int aErrno);

// The file's pages are damaged: refused before anything is written to it.
[[noreturn]] void RaiseDamaged(const QString& aPath);

// No lock file could be made beside the database at aPath, so other copies of the program could not
// learn who holds it: refused, for a full disk with the full-disk message, for open files or memory
// run out (aErrno, as the failed making left it; 0 when not known) with their words, else naming the
// lock file.
[[noreturn]] void RaiseLockNotMade(const QString& aPath, int aErrno);

// Whether a failure numbered aNumber lies in the file or its folder as they stand (a damaged file, a
// full or failing disk, missing rights, a folder where a file goes), so that the way out may be
// another folder.
bool CallsForAnotherFolder(int aNumber);

// Bytes this user may still write on the disk of aFolder, as the system answers (-1 when it cannot
// tell). Tests put their own answer in TestRoomOnDisk.
qint64 RoomOnDisk(const QString& aFolder);
extern std::function<qint64(const QString& aFolder)> TestRoomOnDisk;

// Whether this user may read and write aPath (a file or a folder), as the system answers (for root
// always yes). Tests put their own answer in TestMayWrite.
bool MayWrite(const QString& aPath);
extern std::function<bool(const QString& aPath)> TestMayWrite;

// What the work that failed did with the database, as a refusal of the disk says it.
enum class Work { Open, Create, Read, Write };

// Refuses the database at aPath when the user may not enter, read or write its folder (a folder not
// entered, that one or one on the way to it, is named with the right to its access), or may not read
// and write the file itself (the rights are missing, and where), or a link stands at its name (RaiseLinkAtName,
// made where it leads were it followed, else opened). A look or check the system refused for another
// reason than rights is told as its refusal (RaiseLookRefused).
void CheckPlace(const QString& aPath);

// A symbolic link stands at the name of the database at aPath: it is never followed to make or open
// the database elsewhere; told with the link's name as what stands in the way, during aWork.
[[noreturn]] void RaiseLinkAtName(const QString& aPath, Work aWork);

// The system would not say what stands at aLooked (the database at aPath, its folder or a file beside
// it): its refusal aErrno, told as a refused opening of the database with the folder and the reason.
[[noreturn]] void RaiseLookRefused(const QString& aPath, const QString& aLooked, int aErrno);

// Only from inside a catch block: a failure of the database engine on the file at aPath (or on a file
// made for it) during aWork, said in the user's words when the user can mend it (the disk refused it:
// no room, no rights, a failing disk, a folder or a link in a file's place; a damaged file; a file
// held elsewhere); any other failure passes on unchanged.
[[noreturn]] void RethrowForUser(const QString& aPath, Work aWork);

// Raises, for RethrowForUser to tell, the disk's refusal of a call on aFile (the database at aPath or
// a file made for it) with the system's aErrno.
[[noreturn]] void RaiseFileRefused(const QString& aPath, const QString& aFile, int aErrno);

}  // namespace heapfaults
