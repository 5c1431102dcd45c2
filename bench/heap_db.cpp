// The reference-book database at working scale, side by side with the CSV load of a table of the
// same number of rows (paired runs):
//   bench_heap_db [ROWS=100000] [--pairs N]
// adds ROWS natural persons (taken from a generated table) through the recordset in one
// transaction, reads them back in order (the first pairs each in a fresh process, the warm ones
// repeated in this process), and times counting and moving by n against a walk.
// Aim: adding and reading each at most the load's time; counting and moving never walk the table.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "refbooks/dicts_heap.h"
#include "refbooks/heap_database.h"
#include "refbooks/heap_recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace benchtools;

namespace {

double timed(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

// ROWS persons: the 25 person columns (67-91) of the generated rows that hold a person, each cut to
// its field's width as a card would.
std::vector<QStringList> MakePersons(int aCount, const std::vector<int>& aWidths) {
    benchgen::TableGenerator gen(2019, 2019);
    std::vector<QStringList> persons;
    persons.reserve(size_t(aCount));
    RawRow row;
    while (int(persons.size()) < aCount) {
        gen.NextRow(row);
        if (row.Cell(69).trimmed().isEmpty()) continue;
        QStringList p;
        for (int i = 0; i < 25; ++i) {
            const QString v = row.Cell(67 + i);
            p << (aWidths[size_t(i)] > 0 ? v.left(aWidths[size_t(i)]) : v);
        }
        persons.push_back(p);
    }
    return persons;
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
    RawTable table;
    table.Initialize();
    auto load = [&] {
        QString msg;
        return timed([&] {
            if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
        });
    };

    // A fresh database per run, in a folder of its own (of this process: a database is held).
    int run = 0;
    std::unique_ptr<HeapDataBase> db;
    auto freshDatabase = [&] {
        db.reset();
        const QString folder = process.Scratch() + QStringLiteral("/heap%1").arg(++run);
        QDir().mkpath(folder);
        mxDictsHeap::Set_PathFolderDataBase(folder);
        db = std::make_unique<HeapDataBase>();
        if (!db->Initialize()) Fail("the database did not open");
    };
    freshDatabase();
    std::vector<int> widths;
    {
        auto rs = db->OpenRs(QStringLiteral("DHPartsNp"));
        for (int i = 0; i < rs->FieldCount(); ++i) widths.push_back(rs->FieldSize(i));
    }
    const std::vector<QStringList> persons = MakePersons(rows, widths);

    auto addPersons = [&] {
        auto rs = db->OpenRs(QStringLiteral("DHPartsNp"));
        dbe::Transaction tx(*db->Database());
        for (const QStringList& p : persons) {
            rs->AddNew();
            for (int i = 0; i < 25; ++i) rs->SetValue(i, p[i]);
            rs->Update();
        }
        tx.Commit();
    };
    auto add = [&] {
        freshDatabase();
        return timed(addPersons);
    };
    qint64 readCount = 0;
    auto read = [&] {
        return timed([&] {
            auto rs = db->OpenRs(QStringLiteral("DHPartsNp"));
            readCount = 0;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) readCount += rs->GetRecord().size() == 25;
        });
    };

    Say(QStringLiteral("table: %1 rows x 96 columns; %1 persons of 25 fields").arg(rows));
    const FirstAndWarm adding = Measure(pairs, {QStringLiteral("add"), load, add});
    SayPaired(QStringLiteral("add persons, one transaction").leftJustified(37), adding, QStringLiteral("CSV load"), 1.0);
    // A read needs the persons stored first.
    const FirstAndWarm reading = Measure(pairs, {QStringLiteral("read"), load, read, FirstReference::Before, [&] {
                                                     freshDatabase();
                                                     addPersons();
                                                 }});
    SayPaired(QStringLiteral("read them back in order").leftJustified(37), reading, QStringLiteral("CSV load"), 1.0);
    if (readCount != rows) Fail(QStringLiteral("read %1 records of %2").arg(readCount).arg(rows));

    // Counting and moving by n against one walk over the table.
    auto rs = db->OpenRs(QStringLiteral("DHPartsNp"));
    constexpr int kCalls = 1000;
    int32_t count = 0;
    const double countMs = timed([&] {
        for (int i = 0; i < kCalls; ++i) count += rs->RecordCount();
    });
    QString middle;
    const double moveMs = timed([&] {
        for (int i = 0; i < kCalls; ++i) {
            rs->MoveFirst();
            rs->Move(rows / 2 + i % 100);
        }
        middle = rs->GetText(2);
    });
    const double walkMs = timed([&] {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        }
    });
    auto us = [](double ms) { return QStringLiteral("%1 us").arg(ms * 1000.0 / kCalls, 0, 'f', 1); };
    Say(QStringLiteral("RecordCount: %1 per call; MoveFirst + Move(%2): %3 per call; one walk over the table: %4")
            .arg(us(countMs))
            .arg(rows / 2)
            .arg(us(moveMs), Ms(walkMs)));
    Say(QStringLiteral("peak memory %1 MB").arg(PeakMemoryKiB() / 1024.0, 0, 'f', 1));
    db.reset();
    return count == kCalls * rows && !middle.isEmpty() ? 0 : 1;
}
