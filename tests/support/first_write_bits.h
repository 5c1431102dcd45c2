#pragma once
// The permission bits each database file had when SQLite wrote its first byte into it: a file made
// with wider bits and narrowed afterwards is seen as it was while it already held data. Recorded at
// SQLite's unix layer's write system call (pwrite64, as SQLite is built here), for every file that
// layer writes: the main files, journals, logs, temporaries.
//
//   testsupport::FirstWriteBits seen;
//   ... make a database ...
//   QCOMPARE(seen.In(folder), (QMap<QString, int>{{"x.mdb", 0600}, ...}));
#include <QMap>
#include <QString>

namespace testsupport {

class FirstWriteBits {
public:
    // Records from now on, until it goes; one lives at a time.
    FirstWriteBits();
    ~FirstWriteBits();
    FirstWriteBits(const FirstWriteBits&) = delete;
    FirstWriteBits& operator=(const FirstWriteBits&) = delete;

    // The files of aFolder written since it began, by name, with their bits (st_mode & 07777) at
    // their first write.
    QMap<QString, int> In(const QString& aFolder) const;
};

}  // namespace testsupport
