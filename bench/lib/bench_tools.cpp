/*
 * Holds the helpers behind the benchmark programs: memory figures read from /proc/self/status,
 * page-cache control through fadvise and mincore, timing of external programs and of fresh child
 * runs of the benchmark itself through posix_spawn and wait4, and paired statistics built on
 * medians and turned into report lines. A child run reports its time by printing "ms <time>"
 * (ChildSays), which RunChild then searches its captured output for. UseOwnFolders stores the
 * chosen input folder in gInputFolder for InputFolder, and BenchProcess calls it before the
 * application object exists, so the environment it sets is already in place.
 */
#include "bench_tools.h"

#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

#include <QTemporaryFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

// Passed to posix_spawn so each child inherits this process's environment, including the TMPDIR
// and XDG_CONFIG_HOME set by UseOwnFolders.
extern char** environ;

#include <algorithm>

namespace benchtools {

// VmHWM is the resident high-water mark, already in kB, so the number is returned as read; -1 when
// the file or the line is missing.
qint64 PeakMemoryKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString status = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(status);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Same parsing as PeakMemoryKiB, but VmRSS is the resident size at this moment.
qint64 ResidentMemoryKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString status = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(status);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// On Linux, writing "5" to clear_refs sets VmHWM back to the current resident size; success means
// the single byte was written.
bool ResetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// POSIX_FADV_DONTNEED leaves dirty pages in the cache, hence fdatasync first; offset 0 with length
// 0 covers the whole file.
bool DropFromPageCache(const QString& aPath) {
    const int fd = ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Dirty pages stay in the cache: they are written back first.
    const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

// mincore fills one byte per page, with bit 0 set for a resident page; e.g. a 10000-byte file with
// 4096-byte pages gives 3 entries, and 2 resident ones give 0.67. An empty file gives -1, because
// zero bytes cannot be mapped.
double CachedShare(const QString& aPath) {
    const int fd = ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    double share = -1;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const size_t page = size_t(::sysconf(_SC_PAGESIZE));
            std::vector<unsigned char> resident((size_t(st.st_size) + page - 1) / page);
            if (::mincore(map, size_t(st.st_size), resident.data()) == 0)
                share = double(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; })) /
                        double(resident.size());
            ::munmap(map, size_t(st.st_size));
        }
    }
    ::close(fd);
    return share;
}

// The timer starts before the shell does, so the process start-up counts in the time; -bail stops
// at the first failing statement, so an error shows as a non-zero exit.
double RunSqliteShell(const QString& aDatabase, const QString& aScript, QString* rError) {
    QProcess shell;
    shell.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), aDatabase});
    if (!shell.waitForStarted()) {
        if (rError) *rError = QStringLiteral("sqlite3 does not start: ") + shell.errorString();
        return -1;
    }
    // The whole script goes in, then the input is closed, so the shell sees its end and exits;
    // waitForFinished(-1) waits with no time limit.
    shell.write(aScript.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        if (rError) *rError = QString::fromUtf8(shell.readAllStandardError());
        return -1;
    }
    return ms;
}

// Takes the values by copy so it can sort them; e.g. {3,1,2,4} sorts to 1,2,3,4 and gives (2+3)/2
// = 2.5.
double Median(std::vector<double> aValues) {
    if (aValues.empty()) return 0;
    std::sort(aValues.begin(), aValues.end());
    const size_t n = aValues.size();
    return n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

// The ratio is the median of per-pair ratios, not oursMs/referenceMs: ours {2,6} and reference
// {1,2} give ratios 2 and 3, so 2.5, while the medians give 4/1.5 = 2.67. Pairs whose reference is
// not positive give no ratio, and any surplus in the longer vector still enters its own median.
PairedStats StatsOf(const std::vector<double>& aOurs, const std::vector<double>& aReference) {
    PairedStats s;
    s.reference = aReference;
    s.ours = aOurs;
    std::vector<double> ratios;
    for (size_t i = 0; i < aOurs.size() && i < aReference.size(); ++i)
        if (aReference[i] > 0) ratios.push_back(aOurs[i] / aReference[i]);
    s.pairs = int(ratios.size());
    if (s.pairs == 0) return s;
    s.oursMs = Median(s.ours);
    s.referenceMs = Median(s.reference);
    s.ratio = Median(ratios);
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    s.ratioMin = *lo;
    s.ratioMax = *hi;
    return s;
}

// The multi-argument arg fills %1 to %6 in one pass, then the second arg fills %7 with the pair
// count.
QString PairedLine(const PairedStats& aStats, const QString& aReferenceName) {
    if (!aStats.ok()) return QStringLiteral("no complete pair of runs");
    const auto r = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral("x"); };
    return QStringLiteral("ours %1   %2 %3   ratio %4 (min %5, max %6, %7 pairs)")
        .arg(Ms(aStats.oursMs), aReferenceName, Ms(aStats.referenceMs), r(aStats.ratio), r(aStats.ratioMin),
             r(aStats.ratioMax))
        .arg(aStats.pairs);
}

// E.g. ratio 1.12 against aim 1.00 gives (1.12/1.00 - 1) * 100 = 12, so "not met by 12 %".
QString AimText(double aRatio, double aAimAtMost) {
    const QString aim = QStringLiteral("aim at most %1x: ").arg(aAimAtMost, 0, 'f', 2);
    if (aRatio <= aAimAtMost) return aim + QStringLiteral("met");
    return aim + QStringLiteral("not met by %1 %").arg((aRatio / aAimAtMost - 1) * 100, 0, 'f', 0);
}

QString PairedLine(const PairedStats& aStats, const QString& aReferenceName, double aAimAtMost) {
    if (!aStats.ok()) return PairedLine(aStats, aReferenceName);
    return PairedLine(aStats, aReferenceName) + QStringLiteral("   ") + AimText(aStats.ratio, aAimAtMost);
}

// Only stops before the last word, so a trailing "--pairs" with no number is ignored; a non-number
// converts to 0 and is raised to 1.
int PairsArgument(int argc, char* argv[], int aDefault) {
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--pairs") == 0) return std::max(1, QByteArray(argv[i + 1]).toInt());
    return aDefault;
}

// Standard output goes to /dev/null and standard error to a temporary file, which is read back
// only on failure; posix_spawnp searches PATH for the program. The wall time runs from spawning to
// reaping.
double RunProgram(const QString& aProgram, const QStringList& aArgs, QString* rError, double* rCpuMs, bool aExitOne) {
    // Spawned and reaped here (wait4), so the processor time is that child's alone.
    QTemporaryFile errors;
    if (!errors.open()) {
        if (rError) *rError = QStringLiteral("no temporary file for the error output");
        return -1;
    }
    // The byte arrays own the text that argv points into, so they must live until the spawn has
    // been made.
    std::vector<QByteArray> args{QFile::encodeName(aProgram)};
    for (const QString& a : aArgs) args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors.handle(), 2);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (rError) *rError = aProgram + QStringLiteral(" does not start");
        return -1;
    }
    int status = 0;
    rusage usage{};
    // wait4 is retried when a signal interrupts it; its rusage holds only this child's use.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (rCpuMs) {
        const auto msOf = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        *rCpuMs = msOf(usage.ru_utime) + msOf(usage.ru_stime);
    }
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !(aExitOne && WEXITSTATUS(status) == 1))) {
        if (rError) {
            QFile text(errors.fileName());
            *rError = text.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(text.read(2000))
                                                     : aProgram + QStringLiteral(" failed");
        }
        return -1;
    }
    return ms;
}

// The name is escaped so it matches literally, and MultilineOption lets ^ and $ match each line; a
// missing line or a non-number gives 0.
double ReportValue(const QString& aReport, const QString& aName) {
    const auto m = QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(aName) + QStringLiteral(" (\\S+)$"),
                                      QRegularExpression::MultilineOption)
                       .match(aReport);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// Uses posix_spawn without a PATH search, so the program path is taken as given (by default this
// program's own path). Both output streams share one temporary file, so the "ms" line and any
// error text come back together.
double RunChild(const QStringList& aArgs, QString* rError, qint64* rPeakKiB, QString* rReport, const QString& aProgram) {
    QTemporaryFile output;
    if (!output.open()) {
        if (rError) *rError = QStringLiteral("no temporary file for the child's report");
        return -1;
    }
    std::vector<QByteArray> args{
        QFile::encodeName(aProgram.isEmpty() ? QCoreApplication::applicationFilePath() : aProgram)};
    for (const QString& a : aArgs) args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its error output goes with the report: what it says when it fails, and no warnings of its
    // start-up between the lines of the benchmark.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output.handle(), 1);
    posix_spawn_file_actions_adddup2(&actions, output.handle(), 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (rError) *rError = QStringLiteral("the benchmark does not start itself again");
        return -1;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // On Linux, ru_maxrss of the reaped child is in KiB.
    if (rPeakKiB) *rPeakKiB = qint64(usage.ru_maxrss);
    QFile text(output.fileName());
    const QString report = text.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(text.readAll()) : QString();
    const auto m = QRegularExpression(QStringLiteral("^ms (\\S+)$"), QRegularExpression::MultilineOption).match(report);
    if (rReport) *rReport = report;
    // A run counts as failed on an abnormal end, a non-zero status, or no "ms" line, and the error
    // then carries the last 2000 characters of the report.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !m.hasMatch()) {
        if (rError) *rError = QStringLiteral("the child run failed: ") + report.right(2000);
        return -1;
    }
    return m.captured(1).toDouble();
}

// Flushed at once so this line sits in order with the error output, which goes unbuffered into the
// same file.
void ChildSays(double aMs) {
    std::printf("ms %.3f\n", aMs);
    std::fflush(stdout);
}

// The first argument counts only when it does not start with '-'; text that is not a number gives
// 0 rows.
int RowsArgument(int argc, char* argv[], int aDefault) {
    return argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1]).toInt() : aDefault;
}

QString Argument(int argc, char* argv[], const char* aName) {
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], aName) == 0) return QString::fromLocal8Bit(argv[i + 1]);
    return QString();
}

namespace {
QString gInputFolder;
}

// The input folder comes from --data first, then --keep, then the scratch folder. A --data child
// keeps its settings under its own scratch folder and so leaves the parent run's settings alone.
// TMPDIR points later temporary files into the scratch folder.
QString UseOwnFolders(int argc, char* argv[], const QString& aScratch) {
    const QString given = Argument(argc, argv, "--data"), keep = Argument(argc, argv, "--keep");
    gInputFolder = !given.isEmpty() ? given : !keep.isEmpty() ? keep : aScratch;
    const QString settings = (given.isEmpty() ? gInputFolder : aScratch) + "/config";
    QDir().mkpath(settings);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));
    QDir().mkpath(aScratch + "/tmp");
    qputenv("TMPDIR", QFile::encodeName(aScratch + "/tmp"));
    return gInputFolder;
}

QString InputFolder() { return gInputFolder; }

// Members are built in declaration order (m_scratch, m_work, m_app), so the scratch path exists
// before UseOwnFolders runs, and the environment is set before the application object.
BenchProcess::BenchProcess(int& argc, char* argv[])
    : m_work(UseOwnFolders(argc, argv, m_scratch.path())), m_app(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// CLOCK_PROCESS_CPUTIME_ID adds up every thread of the process.
double ProcessorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Covers only children that have been waited for, and gives the largest single peak among them,
// not a sum.
qint64 ChildrenPeakMemoryKiB() {
    rusage u{};
    return getrusage(RUSAGE_CHILDREN, &u) == 0 ? qint64(u.ru_maxrss) : -1;
}

void Say(const QString& aLine) {
    std::printf("%s\n", qPrintable(aLine));
    std::fflush(stdout);
}

// Ends through std::exit, so the call never returns to its caller.
void Fail(const QString& aReason) {
    std::fprintf(stderr, "%s\n", qPrintable(aReason));
    std::exit(1);
}

// Three decimals below 10 ms, else one: 4.56789 gives "4.568 ms" and 123.46 gives "123.5 ms".
QString Ms(double ms) { return QString::number(ms, 'f', ms < 10 ? 3 : 1) + QStringLiteral(" ms"); }

// Gives "n/a" when the reference is zero or negative, so there is no division by it.
QString Ratio(double ours, double reference) {
    return reference > 0 ? QString::number(ours / reference, 'f', 2) + QStringLiteral("x") : QStringLiteral("n/a");
}

double TimedMs(const std::function<void()>& aWork) {
    QElapsedTimer timer;
    timer.start();
    aWork();
    return timer.nsecsElapsed() / 1e6;
}

// Loads the stored record, changes only its year and saves it back; a failed save ends the
// benchmark.
void StoreReportYear(int aYear) {
    OrgData record = mxUtils::LoadOrgData();
    record.RepYear = aYear;
    if (!mxUtils::SaveOrgData(record)) Fail(QStringLiteral("the title page was not stored"));
}

// Either a failed load or a row count other than aRows ends the benchmark.
void LoadCsvTable(RawTable& rTable, const QString& aCsv, int aRows) {
    QString msg;
    if (!rTable.LoadFromFile(aCsv, msg)) Fail("load: " + msg);
    if (rTable.RowsCount() != aRows) Fail(QStringLiteral("load gave %1 rows").arg(rTable.RowsCount()));
}

}  // namespace benchtools
