// The check and the union with the working files in a long folder against the same in a short one,
// in pairs:
//   bench_long_folder [ROWS=100000] [--pairs N=3] [--length N=3900] [--dicts ZvDealDicts.mdb]
// Each side runs in a fresh process of its own (a process keeps its working folder): the table is
// loaded untimed, then checked and joined (the union of equal subjects), each timed. The long side's
// temporary folder is N characters long; the short one is the benchmark's own. Both sides take the
// same path through the working files (the check's and the union's reader beside the working
// connection included), so the ratios long / short are about 1.0 (aim: at most 1.1).
#include "bench_tools.h"
#include "deep_folder.h"
#include "table_generator.h"

#include "data/dicts/dicts.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "data/taxpayer/org_data.h"
#include "processing/data_processor.h"

#include <QDir>
#include <QFile>

#include <vector>

using namespace benchtools;

namespace {

// One side, in this (child) process: the table loaded, then checked and joined; says both times.
int RunSide(const QString& aCsv, int aRows) {
    RawTable table;
    table.Initialize();
    Say(QStringLiteral("path %1").arg(QFile::encodeName(mxUtils::WDB().RowsDataBasePath()).size()));
    LoadCsvTable(table, aCsv, aRows);
    const double check = TimedMs([&] {
        DataProcessor p;
        p.Table = &table;
        p.CheckData();
    });
    const double join = TimedMs([&] {
        DataProcessor p;
        p.Table = &table;
        p.UnionDeals(1);
    });
    Say(QStringLiteral("check %1").arg(check, 0, 'f', 3));
    Say(QStringLiteral("union %1").arg(join, 0, 'f', 3));
    ChildSays(check + join);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv, 3);
    const QString lengthText = Argument(argc, argv, "--length");
    const int length = lengthText.isEmpty() ? 3900 : lengthText.toInt();
    // The long side's temporary folder, before anything makes the run's folder (the settings may).
    const QString side = Argument(argc, argv, "--side");
    if (side == QLatin1String("long")) {
        const QString folder = testsupport::DeepFolder(process.Scratch() + QStringLiteral("/long"), length, QLatin1Char('t'));
        if (folder.isEmpty()) Fail(QStringLiteral("no folder of %1 characters").arg(length));
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    QString dicts = Argument(argc, argv, "--dicts");
    if (dicts.isEmpty()) dicts = QCoreApplication::applicationDirPath() + "/../bin/ZvDealDicts.mdb";
    mxDicts::ConnectToDictsDataBase(dicts);
    StoreReportYear(2019);
    const QString csv = work + "/table.csv";

    if (!side.isEmpty()) return RunSide(csv, rows);

    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error, 0.01)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns with a fault in every hundredth row (generator's seed 2019); %2 "
                       "pairs of the check and the union with the working files in a folder of %3 characters (ours) "
                       "and in a short one (reference), each side in a fresh process")
            .arg(rows)
            .arg(pairs)
            .arg(length));
    std::vector<double> checkLong, checkShort, unionLong, unionShort;
    const QString rowsText = QString::number(rows);
    for (int i = 0; i < pairs; ++i) {
        for (const QString& which : {QStringLiteral("short"), QStringLiteral("long")}) {
            QString report;
            const QStringList args{rowsText, "--data", work, "--side", which, "--length", QString::number(length),
                                   "--dicts", dicts};
            if (RunChild(args, &error, nullptr, &report) < 0) Fail(which + ": " + error);
            const double check = ReportValue(report, "check"), join = ReportValue(report, "union");
            if (check <= 0 || join <= 0) Fail(which + QStringLiteral(" side said: ") + report);
            // The long side's working files do lie in its long folder.
            if (which == QLatin1String("long") && ReportValue(report, "path") < length)
                Fail(QStringLiteral("the long side's working files lie elsewhere: ") + report);
            (which == QLatin1String("long") ? checkLong : checkShort).push_back(check);
            (which == QLatin1String("long") ? unionLong : unionShort).push_back(join);
        }
    }
    Say(QStringLiteral("check  ") + PairedLine(StatsOf(checkLong, checkShort), QStringLiteral("short folder"), 1.1));
    Say(QStringLiteral("union  ") + PairedLine(StatsOf(unionLong, unionShort), QStringLiteral("short folder"), 1.1));
    mxDicts::CloseDictsDataBase();
    return 0;
}
