// Error store: storing 10,000 errors in one transaction, then asking RowHasErrors for each of
// 100,000 rows, and a full grid paint. Each is shown beside its reference: the same stores
// without a transaction, and the answer by one index seek per row.
#include "data/engine/db_engine_cursor.h"
#include "data/document/err_storage.h"
#include "data/engine/working_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kErrors = 10000;
constexpr int kRows = 100000;
constexpr int kColumns = 96;

void Print(const char* what, qint64 ns, const char* reference, qint64 referenceNs) {
    std::printf("%-52s %9.1f ms   | %-36s %9.1f ms\n", what, ns / 1e6, reference, referenceNs / 1e6);
}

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

    WorkingDataBase wdb;
    wdb.Initialize();
    ErrStorage store(&wdb);

    store.Initialize();
    store.LockNotifications = true;
    const qint64 withoutTx = AddErrors(store, nullptr, 1);
    store.Initialize();
    store.LockNotifications = true;
    const qint64 inTx = AddErrors(store, &wdb, 1);
    Print("10,000 errors stored in one transaction", inTx, "each in a transaction of its own", withoutTx);

    QElapsedTimer t;
    t.start();
    int marked = 0;
    for (int row = 1; row <= kRows; ++row) marked += store.RowHasErrors(row);
    const qint64 memory = t.nsecsElapsed();

    auto rs = wdb.OpenRs_ErrStorage_ByErrPos();
    t.restart();
    int seeked = 0;
    for (int row = 1; row <= kRows; ++row) {
        rs->Seek(QStringLiteral("="), {1, row});
        bool has = !rs->NoMatch();
        if (!has) {
            rs->Seek(QStringLiteral("="), {2, row});
            has = !rs->NoMatch();
        }
        seeked += has;
    }
    const qint64 seeks = t.nsecsElapsed();
    Print("RowHasErrors over 100,000 rows", memory, "index seeks per row", seeks);
    if (marked != seeked) std::printf("MISMATCH: %d rows from memory, %d by seeks\n", marked, seeked);

    // The grid asks RowHasErrors for every painted cell, CellHasErrors in rows with errors.
    t.restart();
    int cells = 0;
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kColumns; ++col)
            if (store.RowHasErrors(row)) cells += store.CellHasErrors(row, col);
    const qint64 paint = t.nsecsElapsed();
    std::printf("%-52s %9.1f ms   (%d rows, %d cells with errors)\n", "paint pass: 100,000 rows x 96 cells", paint / 1e6,
                marked, cells);
    return marked == seeked ? 0 : 1;
}
