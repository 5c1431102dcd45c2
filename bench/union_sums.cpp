// Joining equal deal subjects and the sums per deal against the CSV load of the same table, in pairs:
//   bench_union_sums [ROWS=100000] [--pairs N=5]
// A generated table of deals of 1-10 rows in which about a third of the rows repeat an earlier row
// of their deal in all but quantity, total and date (so they join). Each pair loads the table into
// an empty document (the reference) and then runs the operation on it (ours): the first pairs each in
// a fresh process, the warm ones repeated in this process. Prints the medians and ratios beside their
// aim (at most the load's time) and the peak memory of the process during each operation (aim: under
// 120 MB).
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/files/csv_adapter.h"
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


using namespace benchtools;

namespace {

constexpr double kAimRatio = 1.0;
constexpr double kAimPeakMiB = 120;

struct Figures {
    FirstAndWarm runs;
    qint64 peakKiB = 0;
    int rowsAfter = 0;
    int errors = 0;
    QString result;
};

Figures MeasureOperation(const QString& aName, const QString& aCsv, int aRows, int aPairs,
                         const std::function<void(DataProcessor&)>& aOperation, ScriptedUiService& rUi) {
    Figures f;
    RawTable table;
    const auto load = [&] {
        table.Initialize();
        const double cpu = ProcessorMs();
        const double ms = TimedMs([&] { LoadCsvTable(table, aCsv, aRows); });
        Note(QStringLiteral("processor"), ProcessorMs() - cpu);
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
        Note(QStringLiteral("processor"), ProcessorMs() - cpu);
        if (first) {
            f.peakKiB = PeakMemoryKiB();
            first = false;
        }
        f.rowsAfter = table.RowsCount();
        f.errors = table.errStorage()->ErrorsCount();
        f.result = rUi.shown.isEmpty() ? QStringLiteral("(no box)") : rUi.shown.last().text;
        return ms;
    };
    f.runs = Measure(aPairs, {aName, load, run});
    return f;
}

void Report(const QString& aName, const Figures& f) {
    SayPaired(aName + QLatin1Char(' '), f.runs, QStringLiteral("CSV load"), kAimRatio);
    ForEachKind(f.runs, [](const QString& aKind, const Runs& aRuns) {
        const QString processor = QStringLiteral("processor");
        Say(QStringLiteral("       processor time, %1 %2")
                .arg(aKind, PairedLine(StatsOf(aRuns.Ours(processor), aRuns.Reference(processor)), QStringLiteral("CSV load"))));
    });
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
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    ScriptedUiService ui;
    UiService::install(&ui);
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);
    StoreReportYear(2019);

    const QString csv = work + "/joinable.csv";
    QString error;
    const int repeats = IsFirstRunChild() ? 0 : benchgen::WriteJoinableTable(csv, rows, &error);
    if (repeats < 0) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns in deals of 1-10 rows, %2 rows repeat an earlier row of their "
                       "deal (generator's seed 2019); %3 pairs of a CSV load (reference) and the operation (ours), first in a "
                       "fresh process and warm")
            .arg(rows)
            .arg(repeats)
            .arg(pairs));
    const Figures u = MeasureOperation(QStringLiteral("union"), csv, rows, pairs, [](DataProcessor& p) { p.UnionDeals(1); }, ui);
    const Figures s = MeasureOperation(QStringLiteral("sums"), csv, rows, pairs, [](DataProcessor& p) { p.SummByDeal(1); }, ui);
    Report(QStringLiteral("union of equal subjects"), u);
    Report(QStringLiteral("sums per deal          "), s);
    UiService::install(nullptr);
    return 0;
}
