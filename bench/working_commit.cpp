// The commits of the working data at working scale, beside the same benchmark built from the code
// before a change, in one run:
//   bench_working_commit [ROWS=100000] [--pairs N=5] --before PROGRAM
// PROGRAM is this benchmark built from the earlier code (a worktree of that commit, its target
// bench_working_commit). Each operation runs in a fresh process of either build in turn (which goes
// first alternates from pair to pair), the table made untimed before it: the CSV load of a table of
// deals whose rows partly repeat (bench_union_sums's) into an empty document; a second load over
// that table with 2,000 error marks on it (the marks go in the same step); the union of equal
// subjects; the deletion of every second row (half the table); and 400 single edits as the grid
// commits them with their follow-ups, the table holding 2,000 error marks: a subject's cell with its
// row's re-check ("edits", a commit of each file apart), and a deal's cell copied to the rows of its
// deal, which are re-checked with it ("dealcopy", one commit over both files). For the edits the
// median and the worst edit are given.
// Aim: none slower than 1.05 times the code before.
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/dicts/dicts.h"
#include "processing/data_processor.h"
#include "processing/program_options.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "shared/ui_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace benchtools;

namespace {

constexpr double kAim = 1.05;
constexpr int kEdits = 400;
constexpr int kMarkedRows = 2000;

const char* const kOperations[] = {"load", "reload", "union", "delete", "edits", "dealcopy"};
// The edited columns: a subject's (its row re-checked), and a deal's (copied to the deal's rows,
// which are re-checked with it).
constexpr int kSubjectCol = 40;
constexpr int kDealCol = 3;

void MarkRows(RawTable& t, int aCount) {
    TableBatch batch(t);
    for (int r = 1; r <= aCount; ++r)
        t.errStorage()->AddCellError(t.RowNumToRowID(r * (t.RowsCount() / aCount)), 5, QStringLiteral("Ошибка."));
    batch.Commit();
}

// One operation in this process, its table made first; says its time (the edits' median, and the
// worst edit as "worst").
void RunOperation(const QString& aOperation, const QString& aCsv, int aRows) {
    RawTable t;
    t.Initialize();
    if (aOperation == QLatin1String("load")) {
        ChildSays(TimedMs([&] { LoadCsvTable(t, aCsv, aRows); }));
        return;
    }
    LoadCsvTable(t, aCsv, aRows);
    if (aOperation == QLatin1String("reload")) {
        MarkRows(t, kMarkedRows);
        ChildSays(TimedMs([&] { LoadCsvTable(t, aCsv, aRows); }));
    } else if (aOperation == QLatin1String("union")) {
        DataProcessor p;
        p.Table = &t;
        ChildSays(TimedMs([&] { p.UnionDeals(1); }));
    } else if (aOperation == QLatin1String("delete")) {
        QByteArray flags(aRows + 1, '\0');
        for (int r = 2; r <= aRows; r += 2) flags[r] = 1;
        ChildSays(TimedMs([&] { t.DeleteRowsByFlags(flags); }));
    } else if (aOperation == QLatin1String("edits") || aOperation == QLatin1String("dealcopy")) {
        MarkRows(t, kMarkedRows);
        const bool copy = aOperation == QLatin1String("dealcopy");
        DataProcessor p;
        p.Table = &t;
        std::vector<double> times;
        for (int i = 0; i < kEdits; ++i) {
            const int row = 1 + (i * 7919) % aRows;
            times.push_back(TimedMs([&] {
                // As the grid commits an edit, then its follow-ups.
                t.SetCell(row, copy ? kDealCol : kSubjectCol, QString::number(i));
                if (copy)
                    p.GroupEdit1A(kDealCol, row);
                else
                    p.RecheckRow(row);
            }));
        }
        Say(QStringLiteral("worst %1").arg(*std::max_element(times.begin(), times.end())));
        ChildSays(Median(times));
    } else {
        Fail(QStringLiteral("no operation ") + aOperation);
    }
}

struct Side {
    std::vector<double> ms, worst;
};

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    ScriptedUiService ui;
    UiService::install(&ui);
    const int rows = RowsArgument(argc, argv);
    const QString csv = work + QStringLiteral("/joinable.csv");
    const QString operation = Argument(argc, argv, "--operation");
    if (!operation.isEmpty()) {
        StoreReportYear(2019);
        mxDicts::ConnectToDictsDataBase(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/ZvDealDicts.mdb"));
        CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), programOptions::kAutoReCheckRow, Value(1));
        RunOperation(operation, csv, rows);
        UiService::install(nullptr);
        return 0;
    }
    const QString before = Argument(argc, argv, "--before");
    if (before.isEmpty() || !QFileInfo(before).isExecutable()) Fail(QStringLiteral("--before PROGRAM is needed"));
    const int pairs = PairsArgument(argc, argv);
    QString error;
    const int repeats = benchgen::WriteJoinableTable(csv, rows, &error);
    if (repeats < 0) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 rows repeat an earlier row of their deal; %3 pairs of fresh "
                       "processes, this build beside %4")
            .arg(rows)
            .arg(repeats)
            .arg(pairs)
            .arg(before));
    for (const char* name : kOperations) {
        Side ours, old;
        for (int pair = 0; pair < pairs; ++pair) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool oursNow = (pair + turn) % 2 == 0;
                const QStringList args{QString::number(rows), QStringLiteral("--operation"), QString::fromLatin1(name),
                                       QStringLiteral("--data"), work};
                QString report;
                const double ms = RunChild(args, &error, nullptr, &report, oursNow ? QString() : before);
                if (ms < 0) Fail(error);
                Side& side = oursNow ? ours : old;
                side.ms.push_back(ms);
                side.worst.push_back(ReportValue(report, QStringLiteral("worst")));
            }
        }
        Say(QStringLiteral("%1  %2").arg(QString::fromLatin1(name), -7).arg(PairedLine(StatsOf(ours.ms, old.ms), QStringLiteral("before"), kAim)));
        if (ours.worst.front() > 0)
            Say(QStringLiteral("       worst edit %1").arg(PairedLine(StatsOf(ours.worst, old.worst), QStringLiteral("before"), kAim)));
    }
    UiService::install(nullptr);
    return 0;
}
