#pragma once
// The file layer of the working databases: SQLite's default one, except that nothing waits for the
// disk. A sync returns at once, a deletion syncs no folder, and the super-journal of a commit over
// both files is kept in memory (memory_super_journals.h), since the files are thrown away at every
// start and nothing of them has to outlast a crash; every other call goes through. So the files can
// run at a synchronous level above OFF, the only levels at which SQLite commits a transaction over
// the attached files with a super-journal (both files or neither), without a command paying for it.
// Its path limit is long enough for the super-journal's name in any folder the system allows, and
// no path reaches a buffer of the default layer's own limit (512 bytes): journals are opened under a
// flag that copies no path, temporary files are named here.
//
// Like every database's layer (noted_vfs.h, which it is built on), it notes the first call of a
// working file that failed since it was last asked (TakeFileFailure), so a failure names the file and
// the cause it had.
#include "data/engine/noted_vfs.h"

#include <QString>

namespace dbe::detail {

// The layer's name for sqlite3_open_v2. The layer is put over the default one of the moment of the
// first call (a test's own file layer, when that was made the default before).
const char* WorkingVfs();
// The same layer without locks, for a reader beside a connection that holds a working file locked:
// over SQLite's "unix-none", opening every file as the working layer does.
const char* WorkingReaderVfs();

// Whether the layer takes a database file at aPath (its journal and the super-journal named after it
// included), and the longest such path in bytes: the super-journal's name and the two zeros SQLite
// writes after it when it reads the name back fit its buffers, and the journal's path fits the
// system's limit.
bool TakesDatabasePath(const QString& aPath);
int LongestDatabasePath();

}  // namespace dbe::detail
