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
    QTemporaryDir tmp;
    const QString work = tmp.path();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv";
    QString error, msg;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns; %2 pairs of runs").arg(rows).arg(pairs));

    RawTable table;
    table.Initialize();
    const auto load = [&] {
        QElapsedTimer timer;
        timer.start();
        if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (table.RowsCount() != rows) Fail(QStringLiteral("load gave %1 rows").arg(table.RowsCount()));
        return ms;
    };
    const auto fill = [&] {
        TColOperItems conds{Rule(57, 8, QStringLiteral("1000")), Rule(58, 7, QStringLiteral("01.03.2019")),
                            Rule(37, 2, QStringLiteral("о"))};
        const TColOperItems opers{Rule(12, 0, QStringLiteral("1")), Rule(92, 0, QStringLiteral("заполнено"))};
        DataProcessor p;
        p.Table = &table;
        QElapsedTimer timer;
        timer.start();
        p.GroupSearchAndReplace(conds, opers);
        return timer.nsecsElapsed() / 1e6;
    };
    ResetPeakMemory();
    const PairedStats stats = PairedRuns(pairs, load, fill);
    if (!stats.ok()) Fail("no complete pair");
    int filled = 0;
    for (int r = 1; r <= table.RowsCount(); ++r) filled += table.GetCell(r, 92) == QStringLiteral("заполнено");
    Say(QStringLiteral("fill   %1   aim: at most 1.00x").arg(PairedLine(stats, QStringLiteral("CSV load"))));
    Say(QStringLiteral("rows filled: %1 of %2   peak memory %3 KiB").arg(filled).arg(rows).arg(PeakMemoryKiB()));
    return 0;
}
