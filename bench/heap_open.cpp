// Opening the reference-book database as a list's first use does (the folder stored, the file
// there): a database of ROWS records in each list against one of 20 records in each, paired runs:
//   bench_heap_open [ROWS=100000] [--pairs N]
// The first pairs each open in a fresh process of its own with the system's file cache dropped
// before (when this user may drop it: root), as after a start of the computer; the warm ones are
// repeated in this process. A third line opens the big database after a run that left its log
// behind, when every page is read.
// Aim: the opening of ROWS records within 3 times that of 20 records, first and warm.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "heap_records.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/heap_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <unistd.h>

using namespace benchtools;

namespace {

const QString kFileName = QStringLiteral("Velmora.heap.mdb");

// Every list table of the database in aFolder gets aRows records.
void MakeDatabase(const QString& aFolder, int aRows) {
    QDir().mkpath(aFolder);
    mxDictsHeap::Set_PathFolderDataBase(aFolder);
    HeapDataBase db;
    if (!db.Initialize()) Fail("the database did not open in " + aFolder);
    benchgen::FillHeapTable(db, QStringLiteral("DHObjs"), benchgen::SubjectRecord, aRows);
    benchgen::FillHeapTable(db, QStringLiteral("DH070100"), benchgen::TerritorialRecord, aRows);
    benchgen::FillHeapTable(db, QStringLiteral("DHPartsLp"), benchgen::OrganisationRecord, aRows);
    benchgen::FillHeapTable(db, QStringLiteral("DHPartsNp"), benchgen::PersonRecord, aRows);
}

// The system's file cache dropped, where this user may (written back first); false where not.
bool DropFileCache() {
    ::sync();
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    return f.open(QIODevice::WriteOnly) && f.write("3\n") == 2;
}

// One opening of the database in aFolder, timed; the database let go afterwards, untimed. The
// process's peak memory during the opening is noted.
double Open(const QString& aFolder) {
    mxDictsHeap::Set_PathFolderDataBase(aFolder);
    HeapDataBase db;
    ResetPeakMemory();
    const qint64 before = ResidentMemoryKiB();
    bool open = false;
    const double ms = TimedMs([&] { open = db.Initialize(); });
    Note(QStringLiteral("peak"), (PeakMemoryKiB() - before) / 1024.0);
    if (!open) Fail("the database did not open in " + aFolder);
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);

    const QString small = work + QStringLiteral("/small");
    const QString big = work + QStringLiteral("/big");
    if (!IsFirstRunChild()) {
        MakeDatabase(small, 20);
        MakeDatabase(big, rows);
        Say(QStringLiteral("databases: 20 records in each list (%1 KB) and %2 in each (%3 MB)")
                .arg(QFileInfo(small + "/" + kFileName).size() / 1024)
                .arg(rows)
                .arg(QFileInfo(big + "/" + kFileName).size() / 1048576.0, 0, 'f', 1));
        Say(DropFileCache() ? QStringLiteral("first runs: the file cache dropped before each")
                            : QStringLiteral("first runs: the file cache could not be dropped (not root); a fresh "
                                             "process each"));
    }
    const auto cold = [] { DropFileCache(); };

    const FirstAndWarm opening = Measure(pairs, {QStringLiteral("open"), [&] { return Open(small); },
                                                 [&] { return Open(big); }, FirstReference::Apart, cold});
    const QString label = QStringLiteral("open %1 records in each list").arg(rows).leftJustified(38);
    SayPaired(label, opening, QStringLiteral("20 records"), 3.0);

    // A log left behind beside the file, as by a run that ended without closing: every page is read.
    const QString log = big + QLatin1Char('/') + kFileName + QStringLiteral("-wal");
    const auto leaveLog = [&] {
        QFile f(log);
        if (!f.open(QIODevice::WriteOnly)) Fail("no log could be left in " + big);
    };
    const FirstAndWarm afterEnded = Measure(pairs, {QStringLiteral("after"), [&] { return Open(small); },
                                                    [&] {
                                                        leaveLog();
                                                        return Open(big);
                                                    },
                                                    FirstReference::Apart, cold});
    SayPaired(QStringLiteral("the same after an ended run").leftJustified(38), afterEnded, QStringLiteral("20 records"));

    Say(QStringLiteral("peak memory a first opening adds: %1 records %2 MiB, 20 records %3 MiB")
            .arg(rows)
            .arg(Median(opening.first.Ours(QStringLiteral("peak"))), 0, 'f', 1)
            .arg(Median(opening.first.Reference(QStringLiteral("peak"))), 0, 'f', 1));
    return 0;
}
