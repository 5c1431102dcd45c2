// The bulk row path: rows carried as UTF-8 from the CSV file into the store and back, the ordered
// walk that reads them, and their agreement with the QString path they replace.
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/document/raw_table_store.h"
#include "data/document/utf8_row.h"
#include "data/engine/working_database.h"
#include "data/files/csv_adapter.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QTemporaryDir>

#include <memory>

using namespace rawtabletest;

namespace {

// Every byte the code page decodes, in one text (no separator, quote or line end).
QByteArray allUpperBytes() {
    QByteArray b;
    // Appends the 128 byte values 0x80 through 0xFF, each once, so the result is a single unquoted
    // cell with no separator, quote or line end in it.
    for (int i = 0x80; i <= 0xFF; ++i)
        b += char(i);
    return b;
}

// Rows as the writer writes them: 96 cells, quoted where needed, CR LF after each.
QByteArray trickyFile() {
    // Ten cells, the quoted ones already in the form the writer produces, so a load followed by a
    // save can be compared byte for byte with this text.
    const QList<QByteArray> cells{
        "plain",
        "\"with \"\"quotes\"\"\"",
        "\"semi;colon\"",
        "\"two\r\nlines\"",
        "\"only\nLF and \rCR\"",
        "\xC0\xE1\xE2\xA8\xB8 \xB9 \x80\x98\x88",
        allUpperBytes(),
        "\"\"\"\"",
        " ",
        QByteArray(3000, 'z'),
    };
    QByteArray bytes;
    // Forty rows; none is empty, so a load keeps all 40 of them.
    for (int r = 0; r < 40; ++r) {
        QByteArray line;
        for (int c = 1; c <= 96; ++c) {
            // A separator goes before every cell but the first, so 96 cells give 95 semicolons,
            // whether or not the cells are filled.
            if (c > 1) line += ';';
            // For each row the condition holds for exactly 32 of the 96 columns. For example, row
            // 1 fills columns 2, 5, 8 and so on, and its column 2 takes cells[3], the quoted CR LF
            // cell.
            if ((r * 7 + c) % 3 == 0) line += cells[(r + c) % cells.size()];
        }
        bytes += line + "\r\n";
    }
    return bytes;
}

}  // namespace

class TestRawTableBulk : public QObject {
    Q_OBJECT
    RawTable t;
    // Every slot writes its files into this one folder, and files reused by name are simply
    // overwritten.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The cells of a file read through both forms of the adapter, row by row.
    void compareReadPaths(const QByteArray& bytes) {
        // Both adapters open the same file with 96 columns and are read in lockstep, one row per
        // pass.
        WriteFile(path("both.csv"), bytes);
        AdapterForCsv byText, byBytes;
        QVERIFY(byText.OpenFileForReading(path("both.csv"), 96));
        QVERIFY(byBytes.OpenFileForReading(path("both.csv"), 96));
        RawRow text, fromBytes;
        Utf8Row utf8;
        for (int row = 1;; ++row) {
            const int a = byText.ReadRow(text);
            const int b = byBytes.ReadRowUtf8(utf8);
            // The return codes must agree on every call, including the last one, so the end of the
            // file and any read failure are compared as well.
            QCOMPARE(b, a);
            if (a != IFileAdapter::RowRead) break;
            // The UTF-8 row is converted to the QString form so its cells can be compared one by
            // one with the text path.
            utf8.ToRawRow(fromBytes);
            for (int c = 1; c <= 96; ++c)
                QCOMPARE(fromBytes.Cell(c), text.Cell(c));
            QCOMPARE(utf8.IsRowEmpty(), text.IsRowEmpty());
            // Progress must match after every row, not only at the end.
            QCOMPARE(byBytes.ProgressRate(), byText.ProgressRate());
        }
    }

private slots:
    void init() { t.Initialize(); }

    void loadAndSaveGiveTheSameBytes() {
        const QByteArray bytes = trickyFile();
        // Empty rows and blank lines are not rows: the saved file has none of them.
        QByteArray withGaps = bytes;
        // A line of 95 semicolons is a row of 96 empty cells; another follows the two blank lines
        // at the end. The expected output is the original 40 rows, so neither the empty rows nor
        // the blank lines may survive the round trip.
        withGaps.insert(0, QByteArray(95, ';') + "\r\n");
        withGaps += "\r\n\r\n" + QByteArray(95, ';') + "\r\n";
        WriteFile(path("in.csv"), withGaps);
        QString msg;
        QVERIFY(t.LoadFromFile(path("in.csv"), msg));
        QCOMPARE(t.RowsCount(), 40);
        QVERIFY(t.SaveToFile(path("out.csv"), msg));
        QCOMPARE(ReadFile(path("out.csv")), bytes);
    }

    void cellsBeyondTheLastColumnAreDropped() {
        QByteArray line;
        for (int c = 1; c <= 100; ++c)
            line += QByteArray::number(c) + (c < 100 ? ";" : "\r\n");
        WriteFile(path("wide.csv"), line);
        QString msg;
        QVERIFY(t.LoadFromFile(path("wide.csv"), msg));
        QCOMPARE(t.GetCell(1, 96), QStringLiteral("96"));
        QVERIFY(t.SaveToFile(path("wide.out.csv"), msg));
        // The expected output keeps cells 1 to 96. ";97;" first occurs right after "96", so
        // everything from the separator before 97 onward is cut, and CR LF is put back.
        QCOMPARE(ReadFile(path("wide.out.csv")), line.left(line.indexOf(";97;")) + "\r\n");
    }

    void bothReadPathsGiveTheSameCells_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("tricky") << trickyFile();
        QTest::newRow("no line end at the end") << QByteArray("a;b\r\nc;\"d\"");
        QTest::newRow("CR only, runs of line ends") << QByteArray("a\rb\r\r\n\nc;d\r");
        QTest::newRow("quote closed then text") << QByteArray("\"ab\"cd;\"\"\"x\"y\r\n");
        QTest::newRow("quote open at the end") << QByteArray("1;\"open\r\n2;two\r\n3;\"x\"\r\n");
        QTest::newRow("open quote across lines") << QByteArray("\"a\r\nb;c\r\nd\r\n");
        // 120 semicolons make 121 cells, with "last" in cell 121, followed by a second row "next"
        // that has no line end.
        QTest::newRow("over 96 cells") << QByteArray(120, ';') + "last\r\nnext";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("every byte") << allUpperBytes() + ";" + allUpperBytes() + "\r\n";
        // Longer than a read block, so the cells cross block ends.
        QTest::newRow("long cells") << QByteArray(AdapterForCsv::kBlockSize - 3, '\xE9') + ";\"" +
                                           QByteArray(AdapterForCsv::kBlockSize, '\xC9') + "\"\r\nx";
    }
    void bothReadPathsGiveTheSameCells() {
        QFETCH(QByteArray, bytes);
        compareReadPaths(bytes);
    }

    void bothWritePathsGiveTheSameBytes() {
        // Twelve texts, including an unpaired surrogate, a BOM and characters outside the
        // single-byte code page, so both write paths must substitute characters the same way.
        const QStringList texts{
            QString(),
            QStringLiteral("plain"),
            QStringLiteral("Ёлка ёж ЖУК"),
            QStringLiteral("semi;colon"),
            QStringLiteral("\"quoted\" text"),
            QStringLiteral("line\r\nbreak"),
            QStringLiteral("only\nLF"),
            QStringLiteral("€ № ‰ \u0098"),
            QStringLiteral("日本語 ü ß"),
            QString::fromUtf8("emoji \xF0\x9F\x98\x80 and \xF0\x9F\x98\x80;"),
            QString(1, QChar(0xD800)) + QStringLiteral(" lone"),
            QString(1, QChar(0xFEFF)) + QStringLiteral("bom"),
        };
        AdapterForCsv byText, byBytes;
        QVERIFY(byText.OpenFileForWriting(path("text.csv"), 96));
        QVERIFY(byBytes.OpenFileForWriting(path("bytes.csv"), 96));
        for (int r = 0; r < texts.size(); ++r) {
            byText.StartNewRow();
            byBytes.StartNewRow();
            for (int c = 0; c < 5; ++c) {
                // Row r column c takes text (r + c) mod 12, so across the 12 rows each text
                // appears in every one of the five columns.
                const QString& s = texts[(r + c) % texts.size()];
                const QByteArray utf8 = s.toUtf8();
                byText.WriteCell(Value(s));
                // The same text is passed as its UTF-8 bytes, with the size given explicitly.
                byBytes.WriteCellUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
            }
        }
        // A row of one empty cell leaves no line either way.
        byText.StartNewRow();
        byBytes.StartNewRow();
        byText.WriteCell(Value(QString()));
        // An empty view is the byte form of the empty QString written on the text path.
        byBytes.WriteCellUtf8({});
        QVERIFY(byText.CommitFile());
        QVERIFY(byBytes.CommitFile());
        const QByteArray expected = ReadFile(path("text.csv"));
        // The expected file must contain a quoted cell; this ensures the comparison is not between
        // two empty or unquoted files.
        QVERIFY(expected.contains("\"semi;colon\""));
        QCOMPARE(ReadFile(path("bytes.csv")), expected);
    }

    // A cell's U+FEFF is a character windows-1251 lacks, at the start as anywhere else.
    void byteOrderMarkInACellIsSavedAsAQuestionMark_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("at the start") << QStringLiteral("\uFEFFA") << QByteArray("?A");
        QTest::newRow("alone") << QStringLiteral("\uFEFF") << QByteArray("?");
        QTest::newRow("in the middle") << QStringLiteral("A\uFEFFB") << QByteArray("A?B");
        QTest::newRow("several at the start") << QStringLiteral("\uFEFF\uFEFFЖ") << QByteArray("??\xC6");
        QTest::newRow("at the start of a quoted cell") << QStringLiteral("\uFEFFa;b") << QByteArray("\"?a;b\"");
    }
    void byteOrderMarkInACellIsSavedAsAQuestionMark() {
        QFETCH(QString, cell);
        QFETCH(QByteArray, saved);
        // A one-row file, so SetCell(1, 2) edits a row that already exists.
        WriteFile(path("bom.csv"), "x;y\r\n");
        QString msg;
        QVERIFY(t.LoadFromFile(path("bom.csv"), msg));
        t.SetCell(1, 2, cell);
        QVERIFY2(t.SaveToFile(path("bom.out.csv"), msg), qPrintable(msg));
        // After "x;" and the saved cell, cells 3 to 96 are empty and add 94 more semicolons, for
        // 95 separators in all.
        QCOMPARE(ReadFile(path("bom.out.csv")), "x;" + saved + QByteArray(94, ';') + "\r\n");
    }

    void rowsAreSavedInTheirVisibleOrder() {
        WriteFile(path("five.csv"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
        QString msg;
        QVERIFY(t.LoadFromFile(path("five.csv"), msg));
        // New rows take higher identifiers: the visible order is no longer ascending.
        t.InsertNewLines(2, 2);
        t.SetCell(2, 1, "new a");
        t.SetCell(3, 1, "new b");
        t.DeleteRows(5, 1);
        t.InsertNewLines(1, 1);
        t.SetCell(1, 1, "top");
        QCOMPARE(t.GetCell(7, 1), QStringLiteral("5"));
        QVERIFY(t.SaveToFile(path("order.csv"), msg));
        const QByteArray tail(95, ';');
        QByteArray expected;
        for (const char* cell : {"top", "1", "new a", "new b", "2", "4", "5"})
            expected += cell + tail + "\r\n";
        QCOMPARE(ReadFile(path("order.csv")), expected);
    }

    void readsFollowWritesInAnyOrder() {
        QByteArray bytes;
        for (int i = 1; i <= 300; ++i)
            bytes += "r" + QByteArray::number(i) + ";x\r\n";
        WriteFile(path("walk.csv"), bytes);
        QString msg;
        QVERIFY(t.LoadFromFile(path("walk.csv"), msg));
        // Upwards with gaps, downwards, and after a write to a row the walk has passed.
        for (int r : {1, 2, 3, 40, 41, 299, 300, 150, 149, 1})
            QCOMPARE(t.GetCell(r, 1), QStringLiteral("r%1").arg(r));
        // Places the walk at row 10, so the write to row 11 lands just ahead of it.
        t.GetCell(10, 1);
        t.SetCell(11, 2, "changed");
        QCOMPARE(t.GetCell(11, 2), QStringLiteral("changed"));
        t.GetCell(20, 1);
        // Row 19 is written after the walk has reached row 20, and read back after the walk has
        // moved on to 21.
        t.SetCell(19, 1, "behind");
        t.GetCell(21, 1);
        QCOMPARE(t.GetCell(19, 1), QStringLiteral("behind"));
        // Deleted records in between are stepped over.
        t.DeleteRows(100, 5);
        QCOMPARE(t.GetCell(99, 1), QStringLiteral("r99"));
        QCOMPARE(t.GetCell(100, 1), QStringLiteral("r105"));
        RawRow row;
        QVERIFY(t.GetRow(295, row));
        QCOMPARE(row.Cell(1), QStringLiteral("r300"));
        QVERIFY(!t.GetRow(296, row));
    }

    void refusedInsertLeavesTheStoreWorking() {
        auto owner = std::make_unique<RawRowsStore>();  // on the same working database as the table
        RawRowsStore& store = *owner;
        // The store is emptied first, so the record count checked later comes only from this
        // test's inserts.
        store.Clear();
        Utf8Row row;
        row.PushCell("one");
        {
            RawRowsStore::Batch batch(store);
            QVERIFY(store.InsertRow(1, row));
            QVERIFY(store.InsertRow(2, row));
            // A walk is left open inside the batch while further inserts are made.
            QVERIFY(store.WalkTo(1));
            // The same identifier again: refused, nothing stored, the transaction still open.
            row.Clear();
            row.PushCell("again");
            // Identifier 2 already holds "one". The refusal must neither replace it nor close the
            // transaction.
            QVERIFY(!store.InsertRow(2, row));
            QVERIFY(batch.IsOpen());
            row.Clear();
            row.PushCell("three");
            QVERIFY(store.InsertRow(3, row));
            batch.Commit();
        }
        // Records 1, 2 and 3. Record 2 still reads "one", which shows the refused insert stored
        // nothing.
        QCOMPARE(store.RecordCount(), 3);
        QVERIFY(store.WalkTo(2));
        QCOMPARE(store.WalkCell(1), std::string_view("one"));
        QVERIFY(store.WalkTo(3));
        QCOMPARE(store.WalkCell(1), std::string_view("three"));
        // A row pushed with one cell reads as empty in its second cell.
        QCOMPARE(store.WalkCell(2), std::string_view(""));
        // Only identifiers 1 to 3 exist, so the walk cannot reach 4. EndWalk then closes the walk.
        QVERIFY(!store.WalkTo(4));
        store.EndWalk();
    }
};

VELMORA_TEST_MAIN(TestRawTableBulk)
#include "tst_raw_table_bulk.moc"
