#pragma once
// The super-journals of the working files' commits, kept in memory by the working file layer
// (working_vfs.h). A super-journal only tells, while a commit over several files is under way or was
// broken off, that the files' journals belong together; it has to outlast nothing but this process
// (the working files are made afresh at every start), so the layer keeps it out of the disk's way:
// no file is made, written or removed at a commit over both files.
#include <sqlite3.h>

namespace dbe::detail::superjournals {

// The size a file of the layer needs for one held in memory.
int FileSize();
// Opens aName, made when aFlags ask for it, inside f; SQLITE_CANTOPEN when it is not there.
int Open(const char* aName, sqlite3_file* f, int aFlags, int* rOutFlags);
bool Exists(const char* aName);
// Whether aName is one SQLite gives a super-journal ("<database>-mj" and nine characters): such a
// file is never looked for on the disk.
bool IsSuperJournalName(const char* aName);
// Removes it; false when there is none of that name.
bool Remove(const char* aName);

}  // namespace dbe::detail::superjournals
