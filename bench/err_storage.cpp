// Error store: storing 10,000 errors in one transaction, then asking RowHasErrors for each of
// 100,000 rows, each in pairs with its reference (the same stores without a transaction, and the
// answer by one index seek per row; the first pairs each side in a fresh process of its own, the warm
// ones repeated in this process); and a full grid paint, once.
//   bench_err_storage [--pairs N=5]
#include "data/engine/db_engine_cursor.h"
#include "data/document/err_storage.h"
#include "data/engine/working_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench_tools.h"
#include "first_and_warm.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kErrors = 10000;
constexpr int kRows = 100000;
constexpr int kColumns = 96;

qint64 AddErrors(ErrStorage& store, WorkingDataBase* wdb, quint32 seed) {
    QRandomGenerator rnd(seed);
    QElapsedTimer t;
    t.start();
    std::unique_ptr<dbe::Transaction> tx;
    if (wdb) tx = std::make_unique<dbe::Transaction>(wdb->SecondDataBase());
    for (int i = 0; i < kErrors; ++i) {
        const int row = rnd.bounded(1, kRows + 1);
        if (i % 10 == 0)
            store.AddRowError(row, QStringLiteral("Строка заполнена не полностью"));
        else
            store.AddCellError(row, rnd.bounded(1, kColumns + 1), QStringLiteral("Значение не соответствует классификатору"));
    }
    if (tx) tx->Commit();
    return t.nsecsElapsed();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Keep the scratch files away from a running program's.
    QTemporaryDir sandbox;
    ::setenv("TMPDIR", QFile::encodeName(sandbox.path()).constData(), 1);
    QCoreApplication app(argc, argv);

    const int pairs = benchtools::PairsArgument(argc, argv);
    WorkingDataBase wdb;
    wdb.Initialize();
    ErrStorage store(&wdb);

    const auto storeErrors = [&](bool aOneTransaction) {
        return [&, aOneTransaction] {
            store.Initialize();
            store.LockNotifications = true;
            return AddErrors(store, aOneTransaction ? &wdb : nullptr, 1) / 1e6;
        };
    };
    const benchtools::FirstAndWarm adds = benchtools::Measure(
        pairs, {QStringLiteral("store"), storeErrors(false), storeErrors(true), benchtools::FirstReference::Apart});
    benchtools::SayPaired(QStringLiteral("10,000 errors stored in one transaction      "), adds,
                          QStringLiteral("each in a transaction of its own"));

    int marked = 0, seeked = 0;
    decltype(wdb.OpenRs_ErrStorage_ByErrPos()) rs;
    const auto fromMemory = [&] {
        QElapsedTimer t;
        t.start();
        marked = 0;
        for (int row = 1; row <= kRows; ++row) marked += store.RowHasErrors(row);
        return t.nsecsElapsed() / 1e6;
    };
    const auto bySeeks = [&] {
        if (!rs) rs = wdb.OpenRs_ErrStorage_ByErrPos();
        QElapsedTimer t;
        t.start();
        seeked = 0;
        for (int row = 1; row <= kRows; ++row) {
            rs->Seek(QStringLiteral("="), {1, row});
            bool has = !rs->NoMatch();
            if (!has) {
                rs->Seek(QStringLiteral("="), {2, row});
                has = !rs->NoMatch();
            }
            seeked += has;
        }
        return t.nsecsElapsed() / 1e6;
    };
    // Both ask a store that holds the errors.
    const benchtools::FirstAndWarm asks = benchtools::Measure(
        pairs, {QStringLiteral("ask"), bySeeks, fromMemory, benchtools::FirstReference::Apart, [&] { storeErrors(true)(); }});
    benchtools::SayPaired(QStringLiteral("RowHasErrors over 100,000 rows               "), asks,
                          QStringLiteral("index seeks per row"));
    if (marked != seeked) std::printf("MISMATCH: %d rows from memory, %d by seeks\n", marked, seeked);
    QElapsedTimer t;

    // The grid asks RowHasErrors for every painted cell, CellHasErrors in rows with errors.
    t.restart();
    int cells = 0;
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kColumns; ++col)
            if (store.RowHasErrors(row)) cells += store.CellHasErrors(row, col);
    const qint64 paint = t.nsecsElapsed();
    std::printf("%-52s %9.1f ms   (%d rows, %d cells with errors)\n", "paint pass: 100,000 rows x 96 cells (warm, once)", paint / 1e6,
                marked, cells);
    return marked == seeked ? 0 : 1;
}
