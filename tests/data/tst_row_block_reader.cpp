// Reading rows ahead on a thread of its own (or two aside, over their own connections): every row
// arrives once, in order, whatever the block size, and the table can be read while the reader is
// paused, also with pauses asked back to back.
#include "data/document/raw_table.h"
#include "data/document/row_block_reader.h"
#include "test_sandbox.h"

#include <QString>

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
};

VELMORA_TEST_MAIN(TestRowBlockReader)
#include "tst_row_block_reader.moc"
