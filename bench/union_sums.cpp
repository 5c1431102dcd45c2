// Joining equal deal subjects and the sums per deal against the CSV load of the same table, in pairs:
//   bench_union_sums [ROWS=100000] [--pairs N=5]
// A generated table of deals of 1-10 rows in which about a third of the rows repeat an earlier row
// of their deal in all but quantity, total and date (so they join). Each pair loads the table into
// an empty document (the reference) and then runs the operation on it (ours), both in this process.
// Prints the medians and ratios beside their aim (at most the load's time) and the peak memory of
// the process during each operation (aim: under 120 MB).
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/files/csv_adapter.h"
#include "data/taxpayer/org_data.h"
#include "processing/data_processor.h"
#include "shared/mx_globals.h"
#include "shared/ui_service.h"
#include "shared/value.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <random>
#include <vector>

#include <ctime>

using namespace benchtools;

namespace {

constexpr double kAimRatio = 1.0;
constexpr double kAimPeakMiB = 120;

// Writes the table; gives the number of rows that repeat an earlier row of their deal.
int WriteJoinableTable(const QString& aPath, int aRows) {
    benchgen::TableGenerator gen(2019, 2019);
    std::mt19937 rng(32);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    AdapterForCsv csv;
    if (!csv.OpenFileForWriting(aPath, RawRow::kColsCount)) Fail(mxGlobals::LastAdapterError());
    int written = 0, repeats = 0, deal = 0;
    std::vector<RawRow> dealRows;
    while (written < aRows) {
        const int size = uniform(1, 10);
        ++deal;
        dealRows.clear();
        for (int k = 0; k < size && written < aRows; ++k) {
            RawRow row;
            if (k > 0 && uniform(1, 100) <= 40) {
                row = dealRows[size_t(uniform(0, k - 1))];
                row.SetCell(55, QString::number(uniform(1, 500)));
                row.SetCell(57, QString::number(uniform(1, 5000000)));
                row.SetCell(58, QStringLiteral("%1.%2.2019").arg(uniform(1, 28), 2, 10, QLatin1Char('0')).arg(uniform(1, 12), 2, 10, QLatin1Char('0')));
                ++repeats;
            } else {
                gen.NextRow(row);
                // The deal's columns are those of its first row.
                if (k > 0)
                    for (int c = 2; c <= 35; ++c) row.SetCell(c, dealRows.front().Cell(c));
                row.SetCell(1, QString::number(deal));
            }
            csv.StartNewRow();
            for (int c = 1; c <= RawRow::kColsCount; ++c) csv.WriteCell(Value(row.Cell(c)));
            dealRows.push_back(row);
            ++written;
        }
    }
    if (!csv.CommitFile()) Fail(mxGlobals::LastAdapterError());
    return repeats;
}

// Processor time of the whole process (every thread), in ms.
double ProcessorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures {
    PairedStats stats;
    PairedStats processor;
    qint64 peakKiB = 0;
    int rowsAfter = 0;
    int errors = 0;
    QString result;
};

Figures Measure(const QString& aCsv, int aRows, int aPairs, const std::function<void(DataProcessor&)>& aOperation,
                ScriptedUiService& rUi) {
    Figures f;
    RawTable table;
    std::vector<double> loadCpu, runCpu;
    const auto load = [&] {
        table.Initialize();
        const double cpu = ProcessorMs();
        const double ms = TimedMs([&] { LoadCsvTable(table, aCsv, aRows); });
        loadCpu.push_back(ProcessorMs() - cpu);
        return ms;
    };
    bool first = true;
    const auto run = [&] {
        if (first) ResetPeakMemory();
        DataProcessor p;
        p.Table = &table;
        rUi.shown.clear();
        const double cpu = ProcessorMs();
        const double ms = TimedMs([&] { aOperation(p); });
        runCpu.push_back(ProcessorMs() - cpu);
        if (first) {
            f.peakKiB = PeakMemoryKiB();
            first = false;
        }
        f.rowsAfter = table.RowsCount();
        f.errors = table.errStorage()->ErrorsCount();
        f.result = rUi.shown.isEmpty() ? QStringLiteral("(no box)") : rUi.shown.last().text;
        return ms;
    };
    f.stats = PairedRuns(aPairs, load, run);
    f.processor = StatsOf(runCpu, loadCpu);
    return f;
}

void Report(const QString& aName, const Figures& f) {
    Say(QStringLiteral("%1 %2").arg(aName, PairedLine(f.stats, QStringLiteral("CSV load"), kAimRatio)));
    Say(QStringLiteral("       processor time %1").arg(PairedLine(f.processor, QStringLiteral("CSV load"))));
    const double peakMiB = f.peakKiB / 1024.0;
    Say(QStringLiteral("       peak memory of the process during it %1 MiB   aim under %2 MB: %3")
            .arg(peakMiB, 0, 'f', 1)
            .arg(kAimPeakMiB)
            .arg(peakMiB * 1.048576 < kAimPeakMiB ? "met" : "not met"));
    Say(QStringLiteral("       rows after it %1, errors %2, result: %3")
            .arg(f.rowsAfter)
            .arg(f.errors)
            .arg(QString(f.result).replace(QStringLiteral("\r\n"), QStringLiteral(" / "))));
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = tmp.path();
    QDir().mkpath(work + "/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + "/config"));
    ::setenv("TMPDIR", QFile::encodeName(work).constData(), 1);
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ScriptedUiService ui;
    UiService::install(&ui);
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);
    OrgData record = mxUtils::LoadOrgData();
    record.RepYear = 2019;
    mxUtils::SaveOrgData(record);

    const QString csv = work + "/joinable.csv";
    const int repeats = WriteJoinableTable(csv, rows);
    Say(QStringLiteral("table: %1 rows x 96 columns in deals of 1-10 rows, %2 rows repeat an earlier row of their "
                       "deal (generator's seed 2019); %3 pairs of a CSV load (reference) and the operation (ours)")
            .arg(rows)
            .arg(repeats)
            .arg(pairs));
    const Figures u = Measure(csv, rows, pairs, [](DataProcessor& p) { p.UnionDeals(1); }, ui);
    const Figures s = Measure(csv, rows, pairs, [](DataProcessor& p) { p.SummByDeal(1); }, ui);
    Report(QStringLiteral("union of equal subjects"), u);
    Report(QStringLiteral("sums per deal          "), s);
    UiService::install(nullptr);
    return 0;
}
