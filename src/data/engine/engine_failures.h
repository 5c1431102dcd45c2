#pragma once
// What a failure of the database engine is to the user, for every database of the program alike:
// the disk's refusal (the engine marks it on every connection: ProgramError::shortage, no room, no
// rights or a failing disk, with the folder, the file whose call failed and the system's errno), a
// damaged file, a file another program holds, or else a fault of the program itself. The working
// files' refusals are told by mErrorHandling::ShortageText; those of the other databases (the
// reference books, the classifiers) by RefusalText, in the same form: what was not done and why in
// the program's words, the system's reason, the folder, what to do.
//
//   catch (const ProgramError& e) {
//       if (dbe::IsRefusal(e)) mErrorHandling::RaiseForUser(dbe::RefusalNumber(e), ..., dbe::RefusalText(e, words));
//       if (dbe::IsDamage(e)) ...
//   }
#include "shared/program_error.h"

#include <QString>

namespace dbe {

// Error numbers of the refusals, as the Jet engine numbered the same conditions.
enum RefusalNumbers : int {
    kErrDiskFull = 3026,
    kErrDiskFailure = 3043,  // a disk or network error
    kErrNoWriteRights = 3051,
    kErrSystemResources = 3035,  // open files or memory run out
};

// Whether e is the disk's refusal of a database (or of a file made for one).
bool IsRefusal(const ProgramError& e);
// Whether SQLite found the file's content damaged (or no database at all); no system call failed.
bool IsDamage(const ProgramError& e);
// Whether another connection or program holds the file locked.
bool IsHeldElsewhere(const ProgramError& e);
// Its number: kErrDiskFull, kErrNoWriteRights, kErrSystemResources or kErrDiskFailure.
int RefusalNumber(const ProgramError& e);

// The database as a refusal names it.
struct RefusedDatabase {
    // What was not done, naming the database: "Не удалось открыть базу данных справочников
    // \"Velmora.heap.mdb\"".
    QString notDone;
    // The line that names its folder: "Папка базы данных справочников".
    QString place;
    // How the sentence of what to do ends: "повторите действие".
    QString retry;
    // Opened for reading alone: a refused right is one of reading its file.
    bool readOnly = false;
    // What to do about a path longer than the file layer or the system takes, a whole sentence; empty:
    // move the folder where its path is shorter.
    QString shorterPath;
};
// The text for the refusal e of aDatabase. A folder or a symbolic link standing where a file of the
// database goes (its journal, its log, a temporary) is named as such, with the file's name; so is a
// file that appeared at a name the program was about to give a file (EEXIST). A path too long is
// told as such, without a system's reason when no call failed. A right refused where the user may
// not enter the folder (or one on the way to it) names that folder and the right to its access;
// open files or memory run out are told in the words of mSystemShortage.
QString RefusalText(const ProgramError& e, const RefusedDatabase& aDatabase);

}  // namespace dbe
