#pragma once
// Small helpers of the benchmark programs: timing, peak memory, the sqlite3 shell as a reference.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

class RawTable;

namespace benchtools {

// Peak resident memory of this process since the last reset, in KiB.
qint64 PeakMemoryKiB();
// Resident memory of this process now, in KiB.
qint64 ResidentMemoryKiB();
// Starts a new peak measurement (Linux clear_refs); false where the system does not allow it.
bool ResetPeakMemory();
// Processor time of this process so far (every thread, user and system), in ms.
double ProcessorMs();

// The file's pages put out of the system's page cache (written back first), as after a start of the
// computer, leaving every other file's alone; needs no more rights than reading it. False when it
// could not be done.
bool DropFromPageCache(const QString& aPath);
// The share of the file's pages in the system's page cache (0 to 1); -1 when it cannot be told.
double CachedShare(const QString& aPath);

// Runs the sqlite3 command-line shell on aDatabase with aScript on its input; the wall time in ms,
// or -1 with rError.
double RunSqliteShell(const QString& aDatabase, const QString& aScript, QString* rError);

// Paired runs: the reference and ours in turn, so drifts of the machine (cache, clock, other load)
// hit both alike (Measure of first_and_warm.h runs them).
struct PairedStats {
    int pairs = 0;                 // pairs completed
    double oursMs = 0;             // median of our times
    double referenceMs = 0;        // median of the reference's times
    double ratio = 0;              // median of the per-pair ratios ours / reference
    double ratioMin = 0, ratioMax = 0;
    std::vector<double> ours, reference;
    bool ok() const { return pairs > 0; }
};
// The figures of times taken in pairs (element i of both from pair i).
PairedStats StatsOf(const std::vector<double>& aOurs, const std::vector<double>& aReference);
// "ours 612.3 ms   <name> 1100.2 ms   ratio 0.56x (min 0.54x, max 0.60x, 5 pairs)"
QString PairedLine(const PairedStats& aStats, const QString& aReferenceName);
// The same with the aim beside it: "...   aim at most 1.00x: met" (or "not met by 12 %").
QString PairedLine(const PairedStats& aStats, const QString& aReferenceName, double aAimAtMost);
// "aim at most 1.00x: met" for a median ratio.
QString AimText(double aRatio, double aAimAtMost);
// The median of some times (0 for none).
double Median(std::vector<double> aValues);
// The value of "--pairs N" on the command line (at least 1), else aDefault.
int PairsArgument(int argc, char* argv[], int aDefault = 5);
// The table's row count: the first argument when it is no option, else aDefault.
int RowsArgument(int argc, char* argv[], int aDefault = 100000);

// Wall time of a program run with its output thrown away, in ms; -1 with rError when it fails.
// rCpuMs, when given, receives that run's processor time (user + system).
// aExitOne: an exit status of 1 counts as done too (grep when it finds nothing).
double RunProgram(const QString& aProgram, const QStringList& aArgs, QString* rError, double* rCpuMs = nullptr,
                  bool aExitOne = false);
// Our side as a fresh process, as the reference is one: this benchmark program run again with
// aArgs, which times its own work and prints it as a line "ms <time>" (ChildSays). Gives that time,
// or -1 with rError; rPeakKiB, when given, receives the child's peak memory, rReport what it wrote
// (its error output too). aProgram: another build of this benchmark to run in its place (the code
// before a change, measured side by side).
double RunChild(const QStringList& aArgs, QString* rError, qint64* rPeakKiB = nullptr, QString* rReport = nullptr,
                const QString& aProgram = QString());
// The number after "NAME " on a line of a child's report (0 when there is none).
double ReportValue(const QString& aReport, const QString& aName);
// The child's report of its own timed work (for RunChild).
void ChildSays(double aMs);
// The value of "NAME VALUE" on the command line, else the empty text.
QString Argument(int argc, char* argv[], const char* aName);
// The folder of a run's input files ("--keep DIR", else aScratch; for a first-run child, "--data DIR":
// the one of the run that started it), its settings (in that folder; a first-run child's under
// aScratch) and a private temporary folder under aScratch for this process's working databases (a
// child run is another process, and its scratch lies in this one's); returns the input folder.
QString UseOwnFolders(int argc, char* argv[], const QString& aScratch);
// What a benchmark's main makes first and keeps for its length: its own folders (UseOwnFolders, under
// a temporary folder of its own), then the application object, and the Russian locale.
class BenchProcess {
public:
    BenchProcess(int& argc, char* argv[]);
    // The input folder, and the process's own scratch folder.
    const QString& Work() const { return m_work; }
    QString Scratch() const { return m_scratch.path(); }

private:
    QTemporaryDir m_scratch;
    QString m_work;
    QCoreApplication m_app;
};
// The input folder UseOwnFolders chose (empty before it ran).
QString InputFolder();
// Largest peak resident memory of the finished child processes so far, in KiB.
qint64 ChildrenPeakMemoryKiB();

// A line of the report on standard output, flushed (long runs show their progress).
void Say(const QString& aLine);
// The reason on standard error, then the program ends with status 1.
[[noreturn]] void Fail(const QString& aReason);

// The stored title page's reporting year becomes aYear (the generated tables' dates lie in it).
void StoreReportYear(int aYear);

// The wall time of aWork, in ms.
double TimedMs(const std::function<void()>& aWork);
// Loads the CSV file into the table as the program does; the benchmark fails unless it gives aRows rows.
void LoadCsvTable(RawTable& rTable, const QString& aCsv, int aRows);

// "12.3 ms" and ratios as the reports print them.
QString Ms(double ms);
QString Ratio(double ours, double reference);

}  // namespace benchtools
