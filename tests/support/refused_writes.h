#pragma once
// SQLite's file layer with writes that a test can have refused as a full disk refuses them
// (SQLITE_FULL), file by file: the write of a database's journal, or the write of its pages into the
// database file itself, which a small table's transaction makes only when it commits.
#include <QString>

namespace testsupport {

// While it lives, writes to the chosen files are refused, as a disk that has just filled up refuses
// them: the first aCount after aSkip of them (then room comes back, so SQLite can put the file back
// as it was). Install() must have run before the databases were opened (the working databases open
// on first use).
class RefusedWrites {
public:
    enum class Files {
        AllOf,    // the database file, its journals and the commit's journal of several files
        FileOnly  // the database file alone: its writes come with the commit
    };
    // aFileName: the database's file name ("Velmora.tmp.mdb"). aSkip writes pass first; aCount < 0:
    // every write after them is refused.
    RefusedWrites(const QString& aFileName, Files aFiles, int aSkip = 0, int aCount = 1);
    ~RefusedWrites();
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

    // How many writes were refused so far.
    static int Refused();
    // Makes the refusing file layer the default one; a test calls it once, before any database opens.
    static void Install();
};

}  // namespace testsupport
