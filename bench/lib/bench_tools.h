#pragma once
// Small helpers of the benchmark programs: timing, peak memory, the sqlite3 shell as a reference.
#include <QString>
#include <QStringList>

#include <functional>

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

// Paired runs: the reference and ours in turn, `pairs` times; each run gives its wall time in ms
// (negative: it failed, and the runs stop). Ratios are ours / reference of each pair.
struct PairedResult {
    int pairs = 0;
    double oursMedian = 0, referenceMedian = 0;
    double ratioMedian = 0, ratioMin = 0, ratioMax = 0;
    bool ok = false;
};
PairedResult PairedRuns(int pairs, const std::function<double()>& reference, const std::function<double()>& ours);
// "ours 812.0 ms | <name> 900.1 ms | ratio 0.90x (min 0.88x, max 0.93x, 5 pairs)"
QString PairedLine(const PairedResult& r, const QString& referenceName);

// Wall time of a program run with its output thrown away, in ms; -1 with rError when it fails.
double RunProgram(const QString& program, const QStringList& args, QString* rError);
// Largest peak resident memory of the finished child processes so far, in KiB.
qint64 ChildrenPeakMemoryKiB();

}  // namespace benchtools
