// The data check against the CSV load of the same table, in pairs:
//   bench_check_data [ROWS=100000] [--pairs N=5] [--dicts ZvDealDicts.mdb] [--only-check N]
// Two generated tables of the same seed: one that passes the check (the generator's default) and one
// with a fault in every hundredth row on average (--faults 0.01 of bench_gen_table). Each pair loads
// the table into an empty document (the reference, the CSV load) and then checks it (ours), as the
// program does: the first pairs each in a fresh process, the warm ones repeated in this process.
// Prints medians with min and max of the ratios beside their aims (clean at most 1.0x, with faults at
// most 1.3x), the findings, the peak memory of a check and the memory the process holds after it
// compared with before (aim: within 10 MB).
// --only-load N and --only-check N load the clean table N times and check it N times (for a profiler).
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "data/taxpayer/org_data.h"
#include "processing/data_processor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/resource.h>

using namespace benchtools;

namespace {

// The most frequent findings, so that a generator and the rules that disagree show at once.
void PrintTopFindings(RawTable& t) {
    QHash<QString, int> counts;
    t.errStorage()->ForEachError([&](int32_t, int32_t, int32_t col, const QString& text) {
        ++counts[QStringLiteral("%1: %2").arg(col).arg(text.left(100))];
    });
    QList<QPair<int, QString>> top;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) top << qMakePair(it.value(), it.key());
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < top.size() && i < 6; ++i)
        Say(QStringLiteral("    %1 x %2").arg(top[i].first).arg(top[i].second));
}

double gLastCpuMs = 0, gLastSysMs = 0;  // processor time of the last Timed work, and of it the system's

double Timed(const std::function<void()>& aWork) {
    const auto cpu = [](bool aSystem) {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const timeval& t = aSystem ? u.ru_stime : u.ru_utime;
        return t.tv_sec * 1e3 + t.tv_usec / 1e3;
    };
    const double userBefore = cpu(false), sysBefore = cpu(true);
    QElapsedTimer timer;
    timer.start();
    aWork();
    const double ms = timer.nsecsElapsed() / 1e6;
    gLastSysMs = cpu(true) - sysBefore;
    gLastCpuMs = cpu(false) - userBefore + gLastSysMs;
    return ms;
}

struct CheckFigures {
    FirstAndWarm runs;
    int errors = 0;
    qint64 peakKiB = 0;
    qint64 heldBeforeKiB = 0, heldAfterKiB = 0;
};

// Pairs of a load of aCsv (reference) and the check of what it loaded (ours).
CheckFigures MeasureCheck(const QString& aName, const QString& aCsv, int aRows, int aPairs) {
    CheckFigures f;
    RawTable table;
    const auto load = [&] {
        table.Initialize();
        return Timed([&] { LoadCsvTable(table, aCsv, aRows); });
    };
    bool first = true;
    const auto check = [&] {
        if (first) {
            f.heldBeforeKiB = ResidentMemoryKiB();
            ResetPeakMemory();
        }
        DataProcessor p;
        p.Table = &table;
        const double ms = Timed([&] { p.CheckData(); });
        if (first) {
            f.peakKiB = PeakMemoryKiB();
            f.heldAfterKiB = ResidentMemoryKiB();
            first = false;
        }
        f.errors = table.errStorage()->ErrorsCount();
        return ms;
    };
    f.runs = Measure(aPairs, {aName, load, check});
    if (f.runs.warm.stats.ok()) PrintTopFindings(table);  // (a child for another case checked nothing)
    return f;
}

void Report(const QString& aLabel, const CheckFigures& f, double aAim) {
    SayPaired(QStringLiteral("check, %1 ").arg(aLabel), f.runs, QStringLiteral("CSV load"), aAim);
    const double held = double(f.heldAfterKiB - f.heldBeforeKiB) / 1024.0;
    Say(QStringLiteral("       findings %1   peak memory during the check %2 KiB   memory held after it %3%4 MiB "
                       "(%5 KiB before)   aim within 10 MB: %6")
            .arg(f.errors)
            .arg(f.peakKiB)
            .arg(held >= 0 ? "+" : "")
            .arg(held, 0, 'f', 1)
            .arg(f.heldBeforeKiB)
            .arg(held * 1.048576 <= 10 ? "met" : "not met"));
}

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);
    QString dicts = Argument(argc, argv, "--dicts");
    if (dicts.isEmpty()) dicts = QCoreApplication::applicationDirPath() + "/../bin/ZvDealDicts.mdb";
    mxDicts::ConnectToDictsDataBase(dicts);
    OrgData record = mxUtils::LoadOrgData();
    record.RepYear = 2019;
    mxUtils::SaveOrgData(record);

    const QString clean = work + "/clean.csv", faulty = work + "/faults.csv";
    QString error;
    if (!IsFirstRunChild() && (!benchgen::WriteTableCsv(clean, rows, 2019, &error) ||
                               !benchgen::WriteTableCsv(faulty, rows, 2019, &error, 0.01)))
        Fail(error);

    // For a profiler: the clean table loaded --only-load times, then checked --only-check times.
    const int only = Argument(argc, argv, "--only-check").toInt();
    const int onlyLoads = Argument(argc, argv, "--only-load").toInt();
    if (only > 0 || onlyLoads > 0) {
        RawTable table;
        QString msg;
        for (int i = 0; i < std::max(onlyLoads, 1); ++i) {
            table.Initialize();
            const double ms = Timed([&] {
                if (!table.LoadFromFile(clean, msg)) Fail("load: " + msg);
            });
            if (onlyLoads > 0) Say(QStringLiteral("load %1 (processor %2, system %3)").arg(Ms(ms), Ms(gLastCpuMs), Ms(gLastSysMs)));
        }
        for (int i = 0; i < only; ++i) {
            DataProcessor p;
            p.Table = &table;
            const double ms = Timed([&] { p.CheckData(); });
            Say(QStringLiteral("check %1 (processor %2, system %3)").arg(Ms(ms), Ms(gLastCpuMs), Ms(gLastSysMs)));
        }
        return 0;
    }

    Say(QStringLiteral("tables: %1 rows x 96 columns, one that passes the check and one with a fault in every "
                       "hundredth row (generator's seed 2019); %2 pairs of a CSV load (reference) and a check (ours), "
                       "first in a fresh process and warm")
            .arg(rows)
            .arg(pairs));
    const CheckFigures c = MeasureCheck(QStringLiteral("clean"), clean, rows, pairs);
    const CheckFigures f = MeasureCheck(QStringLiteral("faults"), faulty, rows, pairs);
    Report(QStringLiteral("clean      "), c, 1.0);
    Report(QStringLiteral("with faults"), f, 1.3);
    mxDicts::CloseDictsDataBase();
    return 0;
}
