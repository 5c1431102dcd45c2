// Reading rows ahead on a thread of its own (or two aside, over their own connections): every row
// arrives once, in order, whatever the block size, and the table can be read while the reader is
// paused, also with pauses asked back to back. A read that fails reaches the caller at its own
// block, after every row before it.
#include "data/document/raw_table.h"
#include "data/document/row_block_reader.h"
#include "data/engine/working_database.h"
#include "damaged_page.h"
#include "test_sandbox.h"

#include <QString>
#include <QThread>

namespace {

constexpr int kRows = 1500;

QString Text(std::string_view aUtf8) { return QString::fromUtf8(aUtf8.data(), qsizetype(aUtf8.size())); }

}  // namespace

class TestRowBlockReader : public QObject {
    Q_OBJECT
    RawTable t;

private slots:
    void initTestCase() {
        t.Initialize();
        // Rows inserted before others have higher identifiers: the walks seek as well as step on.
        t.AddNewLines(kRows - 20);
        t.InsertNewLines(10, 20);
        for (int r = 1; r <= kRows; ++r) {
            t.SetCell(r, 1, QString::number(r));
            t.SetCell(r, 96, QStringLiteral("Ж%1").arg(r));
        }
    }

    void rowsInOrderAcrossPauses_data() {
        QTest::addColumn<int>("blockRows");
        QTest::addColumn<int>("pauseEvery");  // rows between pauses; 0: none
        QTest::addColumn<bool>("twice");      // a second pause straight after the first one ends
        QTest::addColumn<bool>("aside");
        QTest::newRow("no pauses") << 64 << 0 << false << false;
        QTest::newRow("a row a block") << 1 << 1 << false << false;
        QTest::newRow("pause every row") << 100 << 1 << false << false;
        QTest::newRow("pauses back to back") << 1024 << 1 << true << false;
        QTest::newRow("pauses apart") << 1024 << 128 << true << false;
        QTest::newRow("one block for all") << kRows << 7 << false << false;
        QTest::newRow("aside") << 64 << 0 << false << true;
        QTest::newRow("aside, a row a block") << 1 << 0 << false << true;
        QTest::newRow("aside, table read meanwhile") << 100 << 1 << true << true;
        QTest::newRow("aside, one block for all") << kRows << 7 << false << true;
    }
    void rowsInOrderAcrossPauses() {
        QFETCH(int, blockRows);
        QFETCH(int, pauseEvery);
        QFETCH(bool, twice);
        QFETCH(bool, aside);
        int expected = 1;
        {
            RowBlockReader reader(t, 1, kRows, blockRows, nullptr, {}, aside);
            QCOMPARE(reader.ReadsAside(), aside && blockRows < kRows);
            while (const RowBlockReader::Block* block = reader.Next()) {
                QCOMPARE(block->FirstRow, expected);
                for (int i = 0; i < block->Count; ++i, ++expected) {
                    QVERIFY(block->Read[size_t(i)]);
                    QCOMPARE(Text(block->Rows[size_t(i)].Cell(1)), QString::number(expected));
                    QCOMPARE(Text(block->Rows[size_t(i)].Cell(96)), QStringLiteral("Ж%1").arg(expected));
                    if (pauseEvery == 0 || expected % pauseEvery != 0) continue;
                    {
                        // The table is ours while the reader stands still.
                        const ReaderPause pause(reader);
                        QCOMPARE(t.GetCell(kRows + 1 - expected, 1), QString::number(kRows + 1 - expected));
                    }
                    if (twice) const ReaderPause again(reader);
                }
            }
        }
        t.EndRowWalk();
        QCOMPARE(expected, kRows + 1);
    }

    void noReadersAsideInsideABatch() {
        // Changes of an open batch may lie half in the file: the one reader reads through the table.
        const int level = t.BeginBatch();
        t.SetCell(5, 1, QStringLiteral("изменено"));
        int rows = 0;
        QString fifth;
        {
            RowBlockReader reader(t, 1, kRows, 64, nullptr, {}, true);
            QVERIFY(!reader.ReadsAside());
            while (const RowBlockReader::Block* block = reader.Next())
                for (int i = 0; i < block->Count; ++i, ++rows)
                    if (block->FirstRow + i == 5) fifth = Text(block->Rows[size_t(i)].Cell(1));
        }
        t.EndRowWalk();
        t.EndBatch(level);
        t.SetCell(5, 1, QStringLiteral("5"));
        QCOMPARE(rows, kRows);
        QCOMPARE(fifth, QStringLiteral("изменено"));
    }

    // Two readers aside read alternate blocks: the one ahead may meet a damaged page while the caller
    // still works on a block before it. The pass gets every block before the damaged one, whichever
    // reader was faster, and the failure at the damaged block.
    void failedReadReachesItsOwnBlock() {
        constexpr int kBlockRows = 64;
        for (int r = 1; r <= kRows; ++r) t.SetCell(r, 37, QStringLiteral("длинный текст строки %1 ").arg(r).repeated(6));
        const QList<qint64> leaves =
            testsupport::LeafPages(mxUtils::WDB().RowsDataBase(), QStringLiteral("main"), QStringLiteral("RawRows"));
        QVERIFY(leaves.size() > 8);
        const testsupport::DamagedPage page(mxUtils::WDB().RowsDataBasePath(), leaves[leaves.size() / 2]);
        QVERIFY(page.Done());
        // The first row that cannot be read, as a reader in order meets it.
        int damaged = 0;
        {
            const std::unique_ptr<RawTable::AsideRows> rows = t.OpenAsideRows();
            QVERIFY(rows);
            Utf8Row row;
            for (int r = 1; r <= kRows && damaged == 0; ++r) {
                try {
                    rows->GetRowUtf8(r, row);
                } catch (...) {
                    damaged = r;
                }
            }
        }
        QVERIFY(damaged > 2 * kBlockRows);
        const int damagedBlockStart = (damaged - 1) / kBlockRows * kBlockRows + 1;
        for (int run = 0; run < 3; ++run) {
            int expected = 1;
            bool failed = false;
            {
                RowBlockReader reader(t, 1, kRows, kBlockRows, nullptr, {}, true);
                QVERIFY(reader.ReadsAside());
                try {
                    for (;;) {
                        // The readers get time to meet the damage while the blocks before it wait.
                        if (expected == damagedBlockStart - kBlockRows) QThread::msleep(200);
                        const RowBlockReader::Block* block = reader.Next();
                        if (!block) break;
                        QCOMPARE(block->FirstRow, expected);
                        expected += block->Count;
                    }
                } catch (...) {
                    failed = true;
                }
            }
            t.EndRowWalk();
            QVERIFY(failed);
            QCOMPARE(expected, damagedBlockStart);
        }
    }
};

VELMORA_TEST_MAIN(TestRowBlockReader)
#include "tst_row_block_reader.moc"
