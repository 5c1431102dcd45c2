#pragma once
// Small helpers of the benchmark programs: timing, peak memory, the sqlite3 shell as a reference.
#include <QString>

namespace benchtools {

// Peak resident memory of this process since the last reset, in KiB.
qint64 PeakMemoryKiB();
// Starts a new peak measurement (Linux clear_refs); false where the system does not allow it.
bool ResetPeakMemory();

// Runs the sqlite3 command-line shell on aDatabase with aScript on its input; the wall time in ms,
// or -1 with rError.
double RunSqliteShell(const QString& aDatabase, const QString& aScript, QString* rError);

// "12.3 ms" and ratios as the reports print them.
QString Ms(double ms);
QString Ratio(double ours, double reference);

}  // namespace benchtools
