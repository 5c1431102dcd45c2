#pragma once
// The system's own calls on chosen files refused as a failing disk or a refused right refuses them,
// whoever makes them: the program, Qt (QFile, QFileInfo, QSettings, QLockFile), SQLite's file layer.
// The test program defines open, openat, read, pread, stat, lstat, fstatat, statx, fstat, access
// and their 64-bit names itself (linking this file does it), so every library's call comes here
// first; while no RefusedCalls lives, each goes straight to the system.
//
// While one lives, the calls of the chosen kinds on every file whose path holds aMatch (or, for a
// read or an fstat, that was opened under such a path) are counted, and the aSkip+1-th to the
// aSkip+aCount-th of them are refused with aErrno. A sweep counts the calls of a step with aCount 0,
// then runs the step again once for each of them refused:
//
//   int calls = 0;
//   { testsupport::RefusedCalls count(QStringLiteral("/Velmora.heap.mdb"), RefusedCalls::Any, 0, 0);
//     Step(); calls = count.seen(); }
//   for (int i = 0; i < calls; ++i) { testsupport::RefusedCalls one(..., RefusedCalls::Any, i, 1, EIO); Step(); ... }
#include <QString>
#include <QStringList>

#include <cerrno>

namespace testsupport {

class RefusedCalls {
public:
    // Open: open and openat, a creation included; Look: stat, lstat, fstatat, statx, fstat, access;
    // Read: read and pread of a file opened under a matching path.
    enum Call { Open = 1, Look = 2, Read = 4, Any = Open | Look | Read };
    RefusedCalls(const QString& aMatch, int aCalls, int aSkip = 0, int aCount = 1, int aErrno = EIO);
    ~RefusedCalls();
    RefusedCalls(const RefusedCalls&) = delete;
    RefusedCalls& operator=(const RefusedCalls&) = delete;

    // Matching calls seen so far (refused or let pass), and how many were refused.
    int seen() const;
    int refused() const;
    // One line per call seen ("stat /path", "read /path"), for a failure's message.
    QStringList log() const;
};

}  // namespace testsupport
