#pragma once
// SQLite's file layer with calls that a test can have refused as a failing disk refuses them, file by
// file: the writes (as a full disk: SQLITE_FULL, as a failing disk, or as a read-only one), and where
// asked the reads, truncations, syncs, creations and removals (as an I/O error; a creation as a full
// disk), of a database file, of its journal or of the super-journal of a commit over several files.
// Each comes back as SQLite's own unix layer answers that errno; a read is refused beneath that layer,
// at its system call, so the layer answers it itself (an I/O error on a read it reports as a damaged
// file).
#include <QString>

#include <utility>
#include <vector>

namespace testsupport {

// While it lives, the chosen calls of the chosen files are refused, as a disk that has just filled up
// or fails refuses them: the first aCount after aSkip of them (then the disk takes them again, so
// SQLite can put the file back as it was). Several may live at once, each counting its own calls.
// Install() must have run before the databases were opened (the working databases open on first
// use).
class RefusedWrites {
public:
    enum class Files {
        AllOf,        // the database file, its journal and the super-journal named after it
        FileOnly,     // the database file alone: its writes come with the commit
        JournalOnly,  // its rollback journal ("<name>-journal")
        SuperJournal  // the super-journal of a commit over several files ("<name>-mj...")
    };
    // Write: refused as a full disk refuses it; WriteError: as a failing disk does (an I/O error);
    // WriteDenied: as a disk that may no longer be written (remounted read-only).
    // Read: a file's pages not in the cache, a journal when SQLite puts its file back; reads of the
    // second reader beside the working connection too.
    enum Call { Write = 1, Truncate = 2, Sync = 4, Create = 8, Delete = 16, WriteError = 32, Read = 64, WriteDenied = 128 };
    // Every kind of call that changes a file, with its name ("write", "truncation", ...), for tables
    // of cases.
    static const std::vector<std::pair<Call, const char*>>& Calls();
    // aFileName: the database's file name ("Velmora.tmp.mdb"). aSkip chosen calls pass first; aCount
    // < 0: every one after them is refused, 0: none (the calls are only counted). aCalls: the kinds
    // of call refused (Call bits). aErrno: what the system says to each refused call (0: what a disk
    // refusing that kind of call says, as above); SQLite's layer answers it as it answers the system.
    RefusedWrites(const QString& aFileName, Files aFiles, int aSkip = 0, int aCount = 1, int aCalls = Write,
                  int aErrno = 0);
    ~RefusedWrites();
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

    // How many of its calls this one refused, and how many it saw (refused or let pass).
    int refused() const;
    int seen() const;
    // The same over every one made since none lived.
    static int Refused();
    static int Seen();
    // Makes the refusing file layer the default one; a test calls it once, before any database opens.
    static void Install();

    struct Rule;  // what one chooses and what it counted

private:
    Rule* m_rule;
};

}  // namespace testsupport
