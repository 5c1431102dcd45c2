#pragma once
// The document's writes failing on demand, as a full disk or a refused file would make them fail:
// the rows' working database refuses the deletion or the cell writes of row records, or the commit
// after them. Temporary triggers of the program's own connection do it, so nothing in the program
// knows it is tested.
#include "data/engine/working_database.h"

#include <QString>

namespace writefailure {

enum class Failure {
    Deletion,              // a deletion of rows is refused; the transaction stays open
    DeletionEndsAll,       // the same, and the database gives the whole transaction up
    CellWrites,            // a write of cells is refused
    CellWritesEndAll,      // the same, and the transaction is given up
    CommitAfterDeletion,   // everything is written, then the commit is refused
    CommitAfterCellWrites, // the same when only cells were written
};

// While it lives, the rows' database fails as asked. Set it up after the table's rows are in place.
class RowsWriteFailure {
public:
    explicit RowsWriteFailure(Failure aFailure) {
        const bool deletion = aFailure == Failure::Deletion || aFailure == Failure::DeletionEndsAll ||
                              aFailure == Failure::CommitAfterDeletion;
        const QString statement = deletion ? QStringLiteral("DELETE") : QStringLiteral("UPDATE");
        // A deferred constraint that the writes break fails the commit and leaves the transaction
        // open. The tables stay for the next case: no table can be dropped while the document holds
        // a read open.
        Db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        Db().Execute(
            QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS vm_fail_parent(id INTEGER PRIMARY KEY)"));
        Db().Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS vm_fail_child(parent INTEGER REFERENCES "
                                    "vm_fail_parent(id) DEFERRABLE INITIALLY DEFERRED)"));
        const QString refuse =
            QStringLiteral("BEFORE %1 ON main.RawRows BEGIN SELECT RAISE(%2, 'disk is full'); END");
        QString action;
        switch (aFailure) {
        case Failure::Deletion:
        case Failure::CellWrites:
            action = refuse.arg(statement, QStringLiteral("ABORT"));
            break;
        case Failure::DeletionEndsAll:
        case Failure::CellWritesEndAll:
            action = refuse.arg(statement, QStringLiteral("ROLLBACK"));
            break;
        case Failure::CommitAfterDeletion:
        case Failure::CommitAfterCellWrites:
            action =
                QStringLiteral("AFTER %1 ON main.RawRows BEGIN INSERT INTO vm_fail_child VALUES (1); END")
                    .arg(statement);
            break;
        }
        Db().Execute(QStringLiteral("CREATE TEMP TRIGGER vm_fail ") + action);
    }
    ~RowsWriteFailure() {
        Db().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.vm_fail"));
        Db().Execute(QStringLiteral("DELETE FROM temp.vm_fail_child"));
        Db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    RowsWriteFailure(const RowsWriteFailure&) = delete;
    RowsWriteFailure& operator=(const RowsWriteFailure&) = delete;

private:
    static dbe::Database& Db() { return mxUtils::WDB().RowsDataBase(); }
};

} // namespace writefailure
