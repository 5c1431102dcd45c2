// Filling columns by rules at working scale, side by side with the CSV load of the same table:
//   bench_column_fill [ROWS=100000] [--pairs N]
// Each pair loads the generated table (the reference) and then fills it: conditions on the total
// (column 57), the deal date (58) and the subject's name (37), two operations (columns 12 and 92);
// the first pairs each in a fresh process, the warm ones repeated in this process. Prints the paired
// ratios beside their aim (at most the load's time), in wall and processor time, and how many rows
// were filled.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "processing/data_processor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace benchtools;

namespace {

TColOperItem Rule(int col, int code, const QString& value) {
    TColOperItem i;
    i.Column = col;
    i.Condition = code;
    i.StrValue = value;
    return i;
}

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv";
    QString error;
    if (!IsFirstRunChild() && !benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns; %2 pairs of runs").arg(rows).arg(pairs));

    RawTable table;
    table.Initialize();
    // Each run's wall time goes to the pairing; its processor time is noted for the second line,
    // which a busy machine disturbs less.
    const auto timed = [](const std::function<void()>& aWork) {
        const double cpu0 = ProcessorMs();
        QElapsedTimer timer;
        timer.start();
        aWork();
        const double ms = timer.nsecsElapsed() / 1e6;
        Note(QStringLiteral("cpu"), ProcessorMs() - cpu0);
        return ms;
    };
    const auto load = [&] {
        return timed([&] { LoadCsvTable(table, csv, rows); });
    };
    const auto fill = [&] {
        TColOperItems conds{Rule(57, 8, QStringLiteral("1000")), Rule(58, 7, QStringLiteral("01.03.2019")),
                            Rule(37, 2, QStringLiteral("о"))};
        const TColOperItems opers{Rule(12, 0, QStringLiteral("1")), Rule(92, 0, QStringLiteral("заполнено"))};
        DataProcessor p;
        p.Table = &table;
        return timed([&] { p.GroupSearchAndReplace(conds, opers); });
    };
    ResetPeakMemory();
    const FirstAndWarm runs = Measure(pairs, {QStringLiteral("fill"), load, fill});
    int filled = 0;
    for (int r = 1; r <= table.RowsCount(); ++r) filled += table.GetCell(r, 92) == QStringLiteral("заполнено");
    SayPaired(QStringLiteral("fill   "), runs, QStringLiteral("CSV load"), 1.0);
    ForEachKind(runs, [](const QString& aKind, const Runs& aRuns) {
        Say(QStringLiteral("fill   processor time, %1  %2")
                .arg(aKind, PairedLine(StatsOf(aRuns.Ours(QStringLiteral("cpu")), aRuns.Reference(QStringLiteral("cpu"))),
                                       QStringLiteral("CSV load"))));
    });
    Say(QStringLiteral("rows filled: %1 of %2   peak memory %3 KiB").arg(filled).arg(rows).arg(PeakMemoryKiB()));
    return 0;
}
