// Filling columns by rules at working scale, side by side with the CSV load of the same table:
//   bench_column_fill [ROWS=100000] [--pairs N]
// Each pair loads the generated table (the reference) and then fills it: conditions on the total
// (column 57), the deal date (58) and the subject's name (37), two operations (columns 12 and 92).
// Prints the paired ratio beside its aim (at most the load's time) and how many rows were filled.
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "processing/data_processor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <ctime>
#include <functional>
#include <vector>

using namespace benchtools;

namespace {

// Processor time of this process so far (all threads, user and system).
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TColOperItem Rule(int col, int code, const QString& value) {
    TColOperItem i;
    i.Column = col;
    i.Condition = code;
    i.StrValue = value;
    return i;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = tmp.path();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns; %2 pairs of runs").arg(rows).arg(pairs));

    RawTable table;
    table.Initialize();
    // Each run's wall time goes to the pairing; its processor time is kept for the second line,
    // which a busy machine disturbs less.
    std::vector<double> loadCpu, fillCpu;
    const auto timed = [](const std::function<void()>& aWork, std::vector<double>& rCpu) {
        const double cpu0 = ProcessCpuMs();
        QElapsedTimer timer;
        timer.start();
        aWork();
        const double ms = timer.nsecsElapsed() / 1e6;
        rCpu.push_back(ProcessCpuMs() - cpu0);
        return ms;
    };
    const auto load = [&] {
        return timed([&] { LoadCsvTable(table, csv, rows); }, loadCpu);
    };
    const auto fill = [&] {
        TColOperItems conds{Rule(57, 8, QStringLiteral("1000")), Rule(58, 7, QStringLiteral("01.03.2019")),
                            Rule(37, 2, QStringLiteral("о"))};
        const TColOperItems opers{Rule(12, 0, QStringLiteral("1")), Rule(92, 0, QStringLiteral("заполнено"))};
        DataProcessor p;
        p.Table = &table;
        return timed([&] { p.GroupSearchAndReplace(conds, opers); }, fillCpu);
    };
    ResetPeakMemory();
    const PairedStats stats = PairedRuns(pairs, load, fill);
    if (!stats.ok()) Fail("no complete pair");
    std::vector<double> cpuRatios;
    for (size_t i = 0; i < fillCpu.size() && i < loadCpu.size(); ++i) cpuRatios.push_back(fillCpu[i] / loadCpu[i]);
    int filled = 0;
    for (int r = 1; r <= table.RowsCount(); ++r) filled += table.GetCell(r, 92) == QStringLiteral("заполнено");
    Say(QStringLiteral("fill   %1   aim: at most 1.00x").arg(PairedLine(stats, QStringLiteral("CSV load"))));
    Say(QStringLiteral("fill   processor time: ours %1   CSV load %2   ratio %3 (median of the pairs)")
            .arg(Ms(Median(fillCpu)), Ms(Median(loadCpu)), QString::number(Median(cpuRatios), 'f', 2) + QLatin1Char('x')));
    Say(QStringLiteral("rows filled: %1 of %2   peak memory %3 KiB").arg(filled).arg(rows).arg(PeakMemoryKiB()));
    return 0;
}
