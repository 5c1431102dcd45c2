/*
 * Tests an error store kept in the ErrStorage table of a working database. Errors are added at
 * table, row or cell level, asked about through in-memory answers, and cleared one row, several
 * rows or all at once. Each test checks the count, the row and cell answers and the
 * OnErrorsCountChanged signals caught by a QSignalSpy. One WorkingDataBase serves the whole case.
 * init builds a fresh store and spy before every test, and cleanup drops them spy first, so no
 * test counts another's signals. Some tests read the table directly to check that the answers from
 * memory match what was stored.
 */
#include "data/engine/db_engine_cursor.h"
#include "data/document/err_storage.h"
#include "data/engine/working_database.h"
#include "test_sandbox.h"

#include <QRandomGenerator>
#include <QSignalSpy>

namespace {

// Turns each error into Source:ColNum:Text and joins them with " | ", so a whole list can be
// compared as one string, order included. For example, a row error with text r1 becomes "2:0:r1",
// and a cell error in column 2 becomes "1:2:…".
QString Describe(const ErrItems& items) {
    QStringList parts;
    for (const ErrItem& e : items) parts << QStringLiteral("%1:%2:%3").arg(e.Source).arg(e.ColNum).arg(e.Text);
    return parts.join(QStringLiteral(" | "));
}

// The answer of the table itself, asked afresh.
bool TableHas(WorkingDataBase& w, const QString& where, const QList<Value>& values) {
    // Runs a new select on the second database instead of asking the store. The values bind to ?1,
    // ?2 in list order, and any matching record makes Eof false.
    return !w.SecondDataBase().OpenSelect(QStringLiteral("select 1 from ErrStorage where ") + where, values)->Eof();
}

}  // namespace

class TestErrStorage : public QObject {
    Q_OBJECT
    std::unique_ptr<WorkingDataBase> m_wdb;
    // Built again by init before every test, so each test begins with no errors counted. cleanup
    // drops it before cleanupTestCase drops the database it points at.
    std::unique_ptr<ErrStorage> m_store;
    // Counts OnErrorsCountChanged of the current store. It is reset before the store, so it never
    // outlives the object it watches.
    std::unique_ptr<QSignalSpy> m_events;

    ErrStorage& store() { return *m_store; }
    // Signals seen since the spy was made or last cleared.
    int events() { return int(m_events->count()); }

private slots:
    void initTestCase() {
        m_wdb = std::make_unique<WorkingDataBase>();
        m_wdb->Initialize();
    }
    void init() {
        m_store = std::make_unique<ErrStorage>(m_wdb.get());
        m_store->Initialize();
        // The spy is attached after Initialize, so only signals from the test body are counted.
        m_events = std::make_unique<QSignalSpy>(m_store.get(), &ErrStorage::OnErrorsCountChanged);
    }
    void cleanup() {
        m_events.reset();
        m_store.reset();
    }
    void cleanupTestCase() { m_wdb.reset(); }

    // A table error counts and signals once but marks no row or cell, not even row 0 and column 0.
    void onlyATableError() {
        store().AddTableError(QStringLiteral("нет строк"));
        QCOMPARE(events(), 1);
        QCOMPARE(store().ErrorsCount(), 1);
        QVERIFY(store().HasAnyErrors());
        QVERIFY(!store().RowHasErrors(0));
        QVERIFY(!store().CellHasErrors(0, 0));
        QVERIFY(store().GetRowErrors(0, true).isEmpty());
    }

    void errorsOfARowInOrder() {
        store().AddCellError(7, 5, QStringLiteral("c5"));
        store().AddRowError(7, QStringLiteral("r1"));
        store().AddCellError(7, 2, QStringLiteral("c2a"));
        store().AddCellError(7, 2, QStringLiteral("c2b"));
        store().AddCellError(8, 2, QStringLiteral("other row"));
        store().AddTableError(QStringLiteral("t"));
        QCOMPARE(store().ErrorsCount(), 6);
        QCOMPARE(events(), 6);
        // With false, only the row's own error comes back. Cell errors and the other row's error
        // are left out.
        QCOMPARE(Describe(store().GetRowErrors(7, false)), QStringLiteral("2:0:r1"));
        // With true, the cell errors come first, ordered by column and then by the order they were
        // added, and the row error comes last. This holds even though c5 was added first.
        QCOMPARE(Describe(store().GetRowErrors(7, true)), QStringLiteral("1:2:c2a | 1:2:c2b | 1:5:c5 | 2:0:r1"));
        QCOMPARE(Describe(store().GetCellErrors(7, 2, false)), QStringLiteral("1:2:c2a | 1:2:c2b"));
        // Column 3 has no cell error, but the true flag adds the row's errors, so r1 is the only
        // answer.
        QCOMPARE(Describe(store().GetCellErrors(7, 3, true)), QStringLiteral("2:0:r1"));
        QCOMPARE(Describe(store().GetCellErrors(8, 2, true)), QStringLiteral("1:2:other row"));
        QVERIFY(store().GetRowErrors(9, true).isEmpty());
    }

    void rowErrorsDoNotMarkCells() {
        store().AddRowError(3, QStringLiteral("строка"));
        QVERIFY(store().RowHasErrors(3));
        // Every column from 0 to 96 is checked, so a row error marks none of them.
        for (int col = 0; col <= 96; ++col) QVERIFY(!store().CellHasErrors(3, col));
        store().AddCellError(4, 96, QStringLiteral("ячейка"));
        QVERIFY(store().CellHasErrors(4, 96));
        QVERIFY(!store().CellHasErrors(4, 95));
        // Row and column are not swapped: (96, 4) stays clear while (4, 96) is marked.
        QVERIFY(!store().CellHasErrors(96, 4));
        QVERIFY(store().RowHasErrors(4));
        QVERIFY(!store().RowHasErrors(5));
    }

    void clearingARow_data() {
        QTest::addColumn<bool>("locked");
        QTest::newRow("notifying") << false;
        QTest::newRow("locked") << true;
    }
    void clearingARow() {
        QFETCH(bool, locked);
        for (int col : {1, 2, 3}) store().AddCellError(10, col, QStringLiteral("c"));
        store().AddRowError(10, QStringLiteral("r"));
        store().AddCellError(11, 1, QStringLiteral("stays"));
        store().AddTableError(QStringLiteral("stays too"));
        QVERIFY(store().RowHasErrors(10));  // cached
        // The spy is emptied so that only the signals of the clear are counted below.
        m_events->clear();
        store().LockNotifications = locked;
        store().ClearErrorsInRow(10);
        // Without the lock, the four errors of row 10 (three cells and the row) give four signals.
        // With LockNotifications set, none are sent.
        QCOMPARE(events(), locked ? 0 : 4);
        QCOMPARE(store().ErrorsCount(), 2);
        // RowHasErrors(10) was asked before the clear, so this shows the cached true was dropped.
        QVERIFY(!store().RowHasErrors(10));
        QVERIFY(!store().CellHasErrors(10, 1));
        QVERIFY(store().CellHasErrors(11, 1));
        // The records are gone from the table as well, not only from memory.
        QVERIFY(!TableHas(*m_wdb, QStringLiteral("RowID = ?1"), {10}));
        // Clearing a row without errors changes neither the count nor the signals.
        store().ClearErrorsInRow(12);  // a row without errors
        QCOMPARE(store().ErrorsCount(), 2);
        QCOMPARE(events(), locked ? 0 : 4);
    }

    void lockedAddsStillCount() {
        store().LockNotifications = true;
        // The column stays within 1..96. For example, i = 50 gives 50 % 96 + 1 = 51.
        for (int i = 1; i <= 50; ++i) store().AddCellError(i, i % 96 + 1, QStringLiteral("e"));
        QCOMPARE(events(), 0);
        // Adds made while notifications are locked still update the count. Only the signals are
        // held back.
        QCOMPARE(store().ErrorsCount(), 50);
        store().LockNotifications = false;  // clearing the flag announces nothing by itself
        QCOMPARE(events(), 0);
        store().AddRowError(1, QStringLiteral("r"));
        QCOMPARE(events(), 1);
    }

    // Identifiers run on across a full clear; the clear announces the new count once.
    void clearAllKeepsTheRunningNumber() {
        store().AddCellError(1, 1, QStringLiteral("a"));
        store().AddCellError(1, 2, QStringLiteral("b"));
        store().ClearAllArrors();
        // Two adds and one signal for the clear make 3.
        QCOMPARE(events(), 3);
        QCOMPARE(store().ErrorsCount(), 0);
        QVERIFY(!store().HasAnyErrors());
        QVERIFY(!store().RowHasErrors(1));
        store().AddRowError(1, QStringLiteral("c"));
        auto rs = m_wdb->OpenRs_ErrStorage_ByErrPos();
        QCOMPARE(rs->RecordCount(), 1);
        // The two cleared errors took IDs 1 and 2, so the new row error gets 3.
        QCOMPARE(rs->GetValue(QStringLiteral("ID")).number(), 3.0);
    }

    // A handler of the count event already sees the change it announces.
    void handlersSeeTheNewState() {
        QList<bool> seen;
        // The handler records RowHasErrors(20) on every signal.
        connect(m_store.get(), &ErrStorage::OnErrorsCountChanged, this, [&] { seen << store().RowHasErrors(20); });
        // Row 20 is asked once while empty, so its false answer is cached before the add.
        QVERIFY(!store().RowHasErrors(20));  // cached as false
        store().AddCellError(20, 1, QStringLiteral("x"));
        store().ClearErrorsInRow(20);
        // The add's signal sees true and the clear's signal sees false, so the cached answer is
        // updated before the signal is sent.
        QCOMPARE(seen, (QList<bool>{true, false}));
    }

    void rollbackBringsTheIndexBack() {
        store().AddCellError(30, 1, QStringLiteral("kept"));
        {
            // The transaction ends at the closing brace without a commit. The test expects both
            // adds made inside it to be taken back.
            dbe::Transaction tx(m_wdb->SecondDataBase());
            store().AddCellError(31, 1, QStringLiteral("taken back"));
            store().AddRowError(30, QStringLiteral("taken back"));
            QCOMPARE(store().ErrorsCount(), 3);
        }
        QCOMPARE(store().ErrorsCount(), 1);
        QVERIFY(!store().RowHasErrors(31));
        QVERIFY(store().CellHasErrors(30, 1));
        QCOMPARE(Describe(store().GetRowErrors(30, true)), QStringLiteral("1:1:kept"));
        QCOMPARE(events(), 4);  // three adds, then the count the rollback restored
    }

    // Rows 1 to 20 each get a cell error, and the odd rows also get a row error: 20 + 10 = 30.
    // Clearing rows 1 to 4 removes four cell errors and the row errors of 1 and 3, six in all,
    // with one signal. Row 99 has no errors and adds nothing.
    void clearingManyRowsAtOnce() {
        for (int row = 1; row <= 20; ++row) {
            store().AddCellError(row, 1, QStringLiteral("c"));
            if (row % 2) store().AddRowError(row, QStringLiteral("r"));
        }
        m_events->clear();
        store().ClearErrorsInRows({1, 2, 3, 4, 99});
        QCOMPARE(events(), 1);
        QCOMPARE(store().ErrorsCount(), 30 - 6);
        QVERIFY(!store().RowHasErrors(3));
        QVERIFY(store().RowHasErrors(5));
    }

    // After any mix of operations the answers from memory equal those of the table.
    void memoryAnswersEqualTheTable() {
        // The fixed seed repeats the same 400 steps on every run, so a failure can be replayed.
        // Rows fall in 1..8 and columns in 1..4, because the upper bound is excluded. Half of the
        // steps add cell errors (cases 0 to 2 of 6).
        QRandomGenerator rnd(4);
        for (int step = 0; step < 400; ++step) {
            const int row = rnd.bounded(1, 9), col = rnd.bounded(1, 5);
            switch (rnd.bounded(6)) {
            case 0:
            case 1:
            case 2: store().AddCellError(row, col, QStringLiteral("c")); break;
            case 3: store().AddRowError(row, QStringLiteral("r")); break;
            case 4: store().ClearErrorsInRow(row); break;
            case 5:
                // Case 5 clears everything one time in ten and otherwise adds a table error.
                if (rnd.bounded(10) == 0) store().ClearAllArrors();
                else store().AddTableError(QStringLiteral("t"));
                break;
            }
            // Rows 0 and 9 are never written, so they test the false answers. RowHasErrors matches
            // source types 1 and 2 (cell and row errors), while CellHasErrors matches type 1 only.
            for (int r = 0; r <= 9; ++r) {
                QCOMPARE(store().RowHasErrors(r), TableHas(*m_wdb, QStringLiteral("SrcType in (1, 2) and RowID = ?1"), {r}));
                for (int c = 1; c <= 4; ++c)
                    QCOMPARE(store().CellHasErrors(r, c),
                             TableHas(*m_wdb, QStringLiteral("SrcType = 1 and RowID = ?1 and ColNum = ?2"), {r, c}));
            }
            // The table count includes table errors, which no row or cell answer shows.
            auto count = m_wdb->SecondDataBase().OpenSelect(QStringLiteral("select count(*) from ErrStorage"));
            QCOMPARE(store().ErrorsCount(), int(count->GetValue(0).number()));
        }
    }
};

VELMORA_TEST_MAIN(TestErrStorage)
#include "tst_err_storage.moc"
