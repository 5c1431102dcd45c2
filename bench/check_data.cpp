// The data check against the load of the same table, side by side in one run:
//   bench_check_data [ROWS=100000] [--dicts ZvDealDicts.mdb]
// loads a generated CSV table, checks it as generated (a clean table), then with faults planted in
// every hundredth row, and prints the times, the ratio of each check to the load, the error counts and
// the peak memory.
#include "bench_tools.h"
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
#include <cstdio>

using namespace benchtools;

namespace {

void say(const QString& line) { std::printf("%s\n", qPrintable(line)); }

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// Faults of several rule groups in every hundredth row: a deal code out of range, an impossible
// contract date, a short organisation INN, an unlisted country, a different deal value.
void plantFaults(RawTable& t) {
    dbe::Transaction transaction(mxUtils::WDB().RowsDataBase());
    for (int r = 100; r <= t.RowsCount(); r += 100) {
        t.SetCell(r, 13, QStringLiteral("033"));
        t.SetCell(r, 43, QStringLiteral("31.02.2019"));
        t.SetCell(r, 62, QStringLiteral("12345"));
        t.SetCell(r, 44, QStringLiteral("999"));
        t.SetCell(r, 20, QStringLiteral("иначе"));
    }
    transaction.Commit();
}

struct CheckRun {
    double ms = 0;
    qint64 peakKiB = 0;
    int errors = 0;
};

// The most frequent findings, so that a generator and the rules that disagree show at once.
void printTopFindings(RawTable& t) {
    QHash<QString, int> counts;
    t.errStorage()->ForEachError([&](int32_t, int32_t, int32_t col, const QString& text) {
        ++counts[QStringLiteral("%1: %2").arg(col).arg(text.left(100))];
    });
    QList<QPair<int, QString>> top;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) top << qMakePair(it.value(), it.key());
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < top.size() && i < 8; ++i) say(QStringLiteral("    %1 x %2").arg(top[i].first).arg(top[i].second));
}

CheckRun runCheck(RawTable& t) {
    CheckRun run;
    ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    DataProcessor p;
    p.Table = &t;
    p.CheckData();
    run.ms = timer.nsecsElapsed() / 1e6;
    run.peakKiB = PeakMemoryKiB();
    run.errors = t.errStorage()->ErrorsCount();
    return run;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = tmp.path();
    QDir().mkpath(work + "/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    int rows = 100000;
    QString dicts = QCoreApplication::applicationDirPath() + "/../bin/ZvDealDicts.mdb";
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--dicts") == 0 && i + 1 < argc)
            dicts = QString::fromLocal8Bit(argv[++i]);
        else
            rows = QString::fromLocal8Bit(argv[i]).toInt();
    }
    mxDicts::ConnectToDictsDataBase(dicts);
    OrgData record = mxUtils::LoadOrgData();
    record.RepYear = 2019;
    mxUtils::SaveOrgData(record);

    const QString csv = work + "/table.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) fail(error);
    say(QStringLiteral("table: %1 rows x 96 columns").arg(rows));

    RawTable table;
    table.Initialize();
    QString msg;
    ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    if (!table.LoadFromFile(csv, msg)) fail("load: " + msg);
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const qint64 loadPeak = PeakMemoryKiB();
    say(QStringLiteral("load CSV            %1   peak memory %2 KiB").arg(Ms(loadMs)).arg(loadPeak));

    const CheckRun clean = runCheck(table);
    say(QStringLiteral("check, as generated %1   ratio to load %2   errors %3   peak memory %4 KiB")
            .arg(Ms(clean.ms), Ratio(clean.ms, loadMs))
            .arg(clean.errors)
            .arg(clean.peakKiB));
    printTopFindings(table);

    plantFaults(table);
    const CheckRun faulty = runCheck(table);
    say(QStringLiteral("check, faults       %1   ratio to load %2   errors %3   peak memory %4 KiB%5")
            .arg(Ms(faulty.ms), Ratio(faulty.ms, loadMs))
            .arg(faulty.errors)
            .arg(faulty.peakKiB)
            .arg(faulty.errors > 10000 ? QStringLiteral("   (stopped at the error limit)") : QString()));
    mxDicts::CloseDictsDataBase();
    return 0;
}
