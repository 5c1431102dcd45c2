#pragma once
// A damaged working file (SQLite found its content wrong, no system call failed) as the user is told
// of it: which file, what the table in front of the user still allows (a save, or none; a check only
// after a restart) and what to do, by which file is damaged and whether the table has a file of its
// own and changes not saved. Whoever holds the table and reports a failure gives it to the failure
// (KnowTable), and the report tells the damage in those words: no fault of the program, whichever
// command met it first.
#include "shared/program_error.h"

#include <QString>

class RawTable;

namespace mWorkingDamage {

// The table in front of the user when a working file is found damaged.
struct DamagedTable {
    bool rowsDamaged = true;   // the damaged file holds the rows (else the error marks alone)
    bool rowsUnread = false;   // its rows could not be read back from a damaged rows' file: shown grey,
                               // not saved until they read
    bool rowsWaiting = false;  // its rows wait for the disk to give them back: shown grey, nothing lost
    bool hasFile = true;       // it has a file of its own (it was opened from it or saved to it)
    bool modified = false;     // it holds changes not saved since
};

// The damaged working file aPath named with its folder, to follow what was not done: "файл рабочих
// данных программы "<name>" повреждён.", then the folder on a line of its own, ending in a line end.
QString DamagedFileText(const QString& aPath);

// What a damaged working file leaves the user of a table with a file of its own: the file the table
// was opened from is untouched and opens again after a restart.
QString UntouchedSourceText();
// What such a table still allows and what to do. A command that meets the damage tells what it did
// not do, the damaged file and these words; the grid's words for rows it cannot read end with them.
QString DamageLeftText(const DamagedTable& aTable);

// Only inside a catch block: when the failure being handled met a damaged working file, its report
// tells what it left of aTable (the window's table; none yet: a table without rows of its own). The
// rows are read first when the rows' file is the damaged one (RawTable::ReadRowsAfterDamage).
void KnowTable(RawTable* aTable) noexcept;
// Only inside a catch block: reports the failure being handled as ReportError does, a damage with
// what it left of aTable.
void Report(RawTable* aTable, const QString& module, const QString& procedure, int statement,
            const QString& extra = QString());

}  // namespace mWorkingDamage

// VM_PROC_REPORT where the table in front of the user is known.
#define VM_PROC_REPORT_TABLE(table, module, procedure)                                                       \
    }                                                                                                        \
    catch (...) {                                                                                            \
        ::mWorkingDamage::Report(table, module, procedure, vmStatement_);                                    \
    }
