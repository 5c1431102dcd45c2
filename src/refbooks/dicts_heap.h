#pragma once
// The one access point to the reference books: the program's HeapDataBase, one cached recordset
// for each of the four tables the lists work on, and the setting of the database's folder. The
// launchers of the lists and of the deal entry are in refbooks/refbook_launchers.h.
#include "refbooks/heap_database.h"
#include "refbooks/heap_recordset.h"

#include <QString>

namespace mxDictsHeap {

inline const QString kDataBasePathValue = QStringLiteral("DataBasePath");

// The program's reference-book database. The first call creates it and opens it once (asking for
// the folder when needed; a failure there is raised, the instance stays without a database); later
// calls never try again. HDB().Initialize() tries again.
HeapDataBase& HDB();
// HDB() for a list about to open: while an earlier use left no database (the folder question
// declined, the file held elsewhere or damaged), it tries again, as the deal entry does; the first
// use of a run asks once.
HeapDataBase& HDBTryingAgain();

// The cached recordsets of DHObjs, DH070100, DHPartsLp and DHPartsNp, opened on first use and kept
// for the run, or until the database they read is let go (found damaged); nullptr while no database
// is open (the next call tries again).
HeapRecordset* DHObjsRS();
HeapRecordset* DH070100RS();
HeapRecordset* DHPartsLpRS();
HeapRecordset* DHPartsNpRS();

// The folder proposed when none is stored: the user's data folder of the program.
QString GetDefault_PathFolderDataBase();
// "DataBasePath" under the program's key, else the default folder.
QString Get_PathFolderDataBase();
// Stores "DataBasePath"; false when the settings could not be written.
bool Set_PathFolderDataBase(const QString& aPath);

// Forgets the recordsets and closes the database, letting its file go: at the end of the run, and
// between tests. The next HDB() starts afresh.
void Release();

}  // namespace mxDictsHeap
