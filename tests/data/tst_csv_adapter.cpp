/*
 * Tests AdapterForCsv in both directions: cell splitting by semicolons and quotes, every kind of
 * line end, cells and quotes that cross the adapter's block boundary, windows-1251 encoding and
 * the characters it lacks, progress, and the messages left in mxGlobals::LastAdapterError for each
 * failure. Reading goes through OpenFileForReading and then ReadRow until it returns something
 * other than RowRead. Writing goes through OpenFileForWriting, then StartNewRow and WriteCell for
 * each row, then CommitFile. Failures are staged with helpers that deny rights, refuse chosen
 * reads or cap the file size. The write tests also check that a failed or abandoned write leaves
 * the old file untouched.
 */
#include "data/files/csv_adapter.h"
#include "data/document/raw_row.h"
#include "data/document/utf8_row.h"
#include "shared/files.h"
#include "refused_calls.h"
#include "refused_look.h"
#include "refused_reads.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

using Rows = QList<QStringList>;
using rawtabletest::ReadFile;
using rawtabletest::WriteFile;

namespace {

// Every row the adapter delivers, each cut after the last cell the line held.
Rows readRows(const QString& path, int* rResult = nullptr) {
    Rows rows;
    AdapterForCsv csv;
    if (!csv.OpenFileForReading(path, 96)) return rows;
    RawRow row;
    int r;
    while ((r = csv.ReadRow(row)) == IFileAdapter::RowRead) {
        QStringList cells;
        // CurrColNum is one past the last cell the line filled, so n is the count of cells read,
        // capped at kColsCount. A 100-cell line gives 96.
        const int n = qMin(row.CurrColNum - 1, RawRow::kColsCount);
        for (int c = 1; c <= n; ++c) cells << row.Cell(c);
        rows << cells;
        // The cap stops a reader that never reaches the end, so the test still finishes.
        if (rows.size() > 100000) break;
    }
    // r holds the result that ended the loop: NoMoreRows or ReadFailed, or RowRead if the cap
    // stopped it.
    if (rResult) *rResult = r;
    return rows;
}

// One row of cells through the adapter; the bytes of the file.
QByteArray writeRow(const QString& path, const QList<Value>& cells) {
    AdapterForCsv csv;
    // A failure returns a marker in place of the file bytes, so a failed comparison shows which
    // step went wrong.
    if (!csv.OpenFileForWriting(path, int(cells.size()))) return "<not opened>";
    csv.StartNewRow();
    for (const Value& v : cells) csv.WriteCell(v);
    if (!csv.CommitFile()) return "<not committed>";
    return ReadFile(path);
}

}  // namespace

class TestCsvAdapter : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void readsCells_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        // One byte short of a block, so a quote or line end placed right after it falls on the
        // boundary between two reads.
        const QByteArray block(AdapterForCsv::kBlockSize - 1, 'x');
        QStringList hundred;
        QByteArray hundredLine;
        for (int i = 1; i <= 100; ++i) {
            hundred << QString::number(i);
            hundredLine += QByteArray::number(i) + (i < 100 ? ";" : "");
        }

        QTest::newRow("quoted separator") << QByteArray("a;\"b;c\";d\r\n") << Rows{{"a", "b;c", "d"}};
        QTest::newRow("doubled quotes") << QByteArray("\"x\"\"y\";z") << Rows{{"x\"y", "z"}};
        // A quote in the middle of a cell still opens and closes quoting. The separator between
        // the quotes stays as text, and the quotes themselves are dropped.
        QTest::newRow("quote inside a cell") << QByteArray("x\"y;z\"w") << Rows{{"xy;zw"}};
        QTest::newRow("text after closing quote") << QByteArray("\"ab\"c;d") << Rows{{"abc", "d"}};
        // A separator just before the line end adds one more, empty, cell.
        QTest::newRow("trailing separator") << QByteArray("a;b;\r\n") << Rows{{"a", "b", ""}};
        QTest::newRow("only separators") << QByteArray(";;;\n") << Rows{{"", "", "", ""}};
        // CR, LF and CR LF each end a line, and empty lines produce no row.
        QTest::newRow("CR, LF, CRLF, blank lines")
            << QByteArray("a\rb\nc\r\n\r\n\nd\n") << Rows{{"a"}, {"b"}, {"c"}, {"d"}};
        QTest::newRow("last line without line end") << QByteArray("a;b\r\nc;d") << Rows{{"a", "b"}, {"c", "d"}};
        // An empty file still gives one row holding one empty cell, unlike the blank lines above.
        QTest::newRow("empty file") << QByteArray() << Rows{{""}};
        QTest::newRow("quoted line breaks")
            << QByteArray("\"one\r\ntwo\";x\r\n\"3\n\r4\"\r\ny") << Rows{{"one\r\ntwo", "x"}, {"3\n\r4"}, {"y"}};
        // A quote left open at the end of the file closes there, and the text read so far is kept.
        QTest::newRow("unclosed quote at the end") << QByteArray("a;\"bc") << Rows{{"a", "bc"}};
        QTest::newRow("quote as the last byte") << QByteArray("a\"") << Rows{{"a"}};
        // An unclosed quote ends its section at its own line end; the lines after it are rows.
        QTest::newRow("stray quote mid-file")
            << QByteArray("1;a\r\n2;\"b;c\r\n3;d\r\n4;\"\"e\"\"\r\n5;f")
            << Rows{{"1", "a"}, {"2", "b;c"}, {"3", "d"}, {"4", "e"}, {"5", "f"}};
        // The first quoted section spans a line break, but the quote opened after it still closes
        // at its own line end, so "w;v" becomes its own row.
        QTest::newRow("stray quote after a quoted line break")
            << QByteArray("\"x\r\ny\";\"z\r\nw;v") << Rows{{"x\r\ny", "z"}, {"w", "v"}};
        // The open quote's line end lies past the first block, so the rule must hold when the
        // section spans two reads.
        QTest::newRow("stray quote across blocks")
            << "\"" + block + "\r\nb;c\r\n" << Rows{{QString(block)}, {"b", "c"}};
        // Both readRows and the comparison below cut a row to kColsCount, so only the first 96 of
        // the 100 cells are compared.
        QTest::newRow("more than 96 cells") << hundredLine + "\r\nz" << Rows{hundred, {"z"}};
        QTest::newRow("windows-1251 Cyrillic")
            << QByteArray("\xA8\xEB\xEA\xE0;\xCE\xCE\xCE \xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB;\xB9 5")
            << Rows{{QStringLiteral("Ёлка"), QStringLiteral("ООО «Ромашка»"), QStringLiteral("№ 5")}};
        // A byte-order mark is not stripped. Its bytes are decoded as windows-1251 like any other
        // text.
        QTest::newRow("byte-order mark is text") << QByteArray("\xEF\xBB\xBF" "a") << Rows{{QStringLiteral("п»їa")}};
        QTest::newRow("cell longer than 8192 bytes")
            << QByteArray(10000, 'q') + ";r" << Rows{{QString(10000, 'q'), "r"}};
        // The opening quote plus kBlockSize - 2 bytes puts the first quote of the doubled pair on
        // the block's last byte and the second on the next block's first byte. The pair must still
        // read as one quote.
        QTest::newRow("doubled quote across blocks")
            << "\"" + block.left(block.size() - 1) + "\"\"y\"" << Rows{{QString(block.left(block.size() - 1)) + "\"y"}};
        // block is kBlockSize - 1 bytes, so CR is the block's last byte and LF the next block's
        // first. The two must still count as one line end and give no empty row.
        QTest::newRow("CR LF across blocks") << block + "\r\nb" << Rows{{QString(block)}, {"b"}};
    }

    void readsCells() {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        WriteFile(path("in.csv"), bytes);
        int last = -1;
        const Rows got = readRows(path("in.csv"), &last);
        // Every case must end at NoMoreRows, never ReadFailed.
        QCOMPARE(last, int(IFileAdapter::NoMoreRows));
        QCOMPARE(got.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) QCOMPARE(got[i], rows[i].mid(0, RawRow::kColsCount));
    }

    void rowKeepsOnlyItsOwnCells() {
        // The second line holds only one cell, while the RawRow is reused from the first line.
        // Cell 5 must come back empty rather than keep "x".
        WriteFile(path("two.csv"), QByteArray(";;;;x\r\ny"));
        AdapterForCsv csv;
        QVERIFY(csv.OpenFileForReading(path("two.csv"), 96));
        RawRow row;
        QCOMPARE(csv.ReadRow(row), int(IFileAdapter::RowRead));
        QCOMPARE(row.Cell(5), QStringLiteral("x"));
        QCOMPARE(csv.ReadRow(row), int(IFileAdapter::RowRead));
        QCOMPARE(row.Cell(1), QStringLiteral("y"));
        QCOMPARE(row.Cell(5), QString());
        QCOMPARE(csv.ReadRow(row), int(IFileAdapter::NoMoreRows));
        // Reading again after the end keeps returning NoMoreRows.
        QCOMPARE(csv.ReadRow(row), int(IFileAdapter::NoMoreRows));
    }

    void writesCells_data() {
        QTest::addColumn<QList<Value>>("cells");
        QTest::addColumn<QByteArray>("line");

        QList<Value> empties;
        for (int i = 0; i < 96; ++i) empties << Value(QString());

        // A cell that holds a separator or a quote is quoted, with inner quotes doubled. An empty
        // cell writes nothing between its separators.
        QTest::newRow("quoting") << QList<Value>{Value("a"), Value(""), Value("b;c"), Value("x\"y")}
                                 << QByteArray("a;;\"b;c\";\"x\"\"y\"\r\n");
        // A default Value and a null Value both write an empty cell.
        QTest::newRow("leading empties") << QList<Value>{Value(), Value::null(), Value("z")} << QByteArray(";;z\r\n");
        // 96 empty cells are written as 95 separators and the line end.
        QTest::newRow("96 empty cells") << empties << QByteArray(95, ';') + "\r\n";
        QTest::newRow("line breaks are quoted")
            << QList<Value>{Value("a\nb"), Value("c\rd"), Value("e\r\nf")} << QByteArray("\"a\nb\";\"c\rd\";\"e\r\nf\"\r\n");
        // Numbers use a point as the decimal separator with no trailing zeros: 7 stays 7, and
        // -0.25 keeps its sign.
        QTest::newRow("numbers with a point") << QList<Value>{Value(1234.5), Value(7), Value(-0.25)}
                                              << QByteArray("1234.5;7;-0.25\r\n");
        // Per the expected line, date 43831 is written as 01.01.2020 and date 0 as an empty cell.
        QTest::newRow("dates") << QList<Value>{Value::date(43831), Value::date(0)} << QByteArray("01.01.2020;\r\n");
        QTest::newRow("windows-1251")
            << QList<Value>{Value(QStringLiteral("Ёлка")), Value(QStringLiteral("№ «5» — €"))}
            << QByteArray("\xA8\xEB\xEA\xE0;\xB9 \xAB" "5\xBB \x97 \x88\r\n");
        // Each character that windows-1251 lacks becomes one "?", even a character outside the
        // basic plane that takes two UTF-16 units.
        QTest::newRow("characters windows-1251 lacks")
            << QList<Value>{Value(QStringLiteral("a中b")), Value(QStringLiteral("x\U0001F600y"))}
            << QByteArray("a?b;x?y\r\n");
    }

    void writesCells() {
        QFETCH(QList<Value>, cells);
        QFETCH(QByteArray, line);
        QCOMPARE(writeRow(path("out.csv"), cells), line);
    }

    // A cell holding a character windows-1251 lacks is written with "?" for it, and the save's warning
    // names it by table row and column (the first ten, then how many more), through either way a
    // cell is written; a "?" of the text itself, and what the code page holds, are no loss.
    void charactersTheCodePageLacksAreTold_data() {
        QTest::addColumn<QStringList>("cells");  // one row each, column 2
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("places");  // empty: no warning
        QTest::newRow("held whole") << QStringList{QStringLiteral("Ёлка?"), QStringLiteral("№ «5» — € \u0098")}
                                    << QByteArray(";\xA8\xEB\xEA\xE0?\r\n;\xB9 \xAB" "5\xBB \x97 \x88 \x98\r\n") << QString();
        QTest::newRow("lacking")
            << QStringList{QStringLiteral("ok"), QStringLiteral("Café?"), QStringLiteral("?;\U0001F600"), QStringLiteral("中")}
            << QByteArray(";ok\r\n;Caf??\r\n;\"?;?\"\r\n;?\r\n")
            << QStringLiteral("строка 2, кол. 2; строка 3, кол. 2; строка 4, кол. 2");
        QStringList many;
        for (int r = 0; r < 13; ++r) many << QStringLiteral("ü");
        QStringList named;
        for (int r = 1; r <= 10; ++r) named << QStringLiteral("строка %1, кол. 2").arg(r);
        // 13 rows each lose a character. The first ten are named, and the other three are only
        // counted.
        QTest::newRow("more than ten") << many << QByteArray(";?\r\n").repeated(13)
                                       << named.join(QStringLiteral("; ")) + QStringLiteral(" и ещё 3 ячейки");
    }
    void charactersTheCodePageLacksAreTold() {
        QFETCH(QStringList, cells);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, places);
        const QString file = path("lacking.csv");
        // The warning names the file by the same path passed to OpenFileForWriting.
        const QString warning =
            places.isEmpty() ? QString()
                             : QStringLiteral("Таблица сохранена, но не все ячейки записаны в файл \"%1\" как есть: в "
                                              "кодировке windows-1251, в которой записывается файл CSV, нет некоторых их "
                                              "знаков. В файле эти знаки заменены знаком \"?\" (в таблице ячейки "
                                              "остались прежними): %2.")
                                   .arg(file, places);
        // WriteCell with a QString and WriteCellUtf8 with UTF-8 bytes must give the same bytes and
        // the same warning. Each pass uses a fresh adapter, so the first pass's warning cannot
        // carry over.
        for (const bool utf8 : {false, true}) {
            AdapterForCsv csv;
            QVERIFY(csv.OpenFileForWriting(file, 2));
            for (const QString& cell : cells) {
                csv.StartNewRow();
                // Column 1 is left empty, so the tested cell is column 2, as the expected places
                // say.
                csv.WriteCell(Value(QString()));
                if (utf8) csv.WriteCellUtf8(cell.toUtf8().toStdString());
                else csv.WriteCell(Value(cell));
            }
            QVERIFY(csv.CommitFile());
            QCOMPARE(ReadFile(file), bytes);
            QCOMPARE(csv.CommitWarning(), warning);
        }
    }

    // A row whose only cell is empty writes no line at all, not an empty line.
    void emptyRowWritesNothing() {
        AdapterForCsv csv;
        QVERIFY(csv.OpenFileForWriting(path("rows.csv"), 1));
        csv.StartNewRow();
        csv.WriteCell(Value("a"));
        csv.StartNewRow();
        csv.WriteCell(Value(""));
        csv.StartNewRow();
        csv.WriteCell(Value("b"));
        csv.CloseFile();
        QCOMPARE(ReadFile(path("rows.csv")), QByteArray("a\r\nb\r\n"));
    }

    void savedCellsLoadBackUnchanged() {
        // The values cover separators, quotes, each kind of line end, spaces at both ends, a
        // single quote, a 20000-character cell and an empty cell. All of them must come back
        // unchanged.
        const QStringList tricky = {QStringLiteral("ООО \"Ромашка\"; филиал"),
                                    QStringLiteral("строка 1\r\nстрока 2"),
                                    QStringLiteral("lf\nonly"),
                                    QStringLiteral("cr\ronly"),
                                    QStringLiteral("\""),
                                    QStringLiteral("  пробелы  "),
                                    QString(20000, QChar(0x0416)),
                                    QStringLiteral(";"),
                                    QString()};
        Rows rows;
        for (int r = 0; r < 3; ++r) {
            QStringList cells;
            // Adding r shifts the values by one place per row, so across the three rows each value
            // lands in different columns.
            for (int c = 0; c < RawRow::kColsCount; ++c) cells << tricky[(r + c) % tricky.size()];
            rows << cells;
        }
        AdapterForCsv out;
        QVERIFY(out.OpenFileForWriting(path("trip.csv"), 96));
        for (const QStringList& cells : rows) {
            out.StartNewRow();
            for (const QString& c : cells) out.WriteCell(Value(c));
        }
        QVERIFY(out.CommitFile());
        QCOMPARE(readRows(path("trip.csv")), rows);
    }

    void progressFollowsTheFile() {
        QByteArray bytes;
        // 40000 lines of 21 bytes (ten digits, a separator, eight letters, CR LF) make 840000
        // bytes, enough for many block reads.
        for (int i = 0; i < 40000; ++i) bytes += "0123456789;abcdefgh\r\n";
        WriteFile(path("big.csv"), bytes);
        AdapterForCsv csv;
        QCOMPARE(csv.ProgressRate(), 0.0);
        QVERIFY(csv.OpenFileForReading(path("big.csv"), 96));
        RawRow row;
        double last = 0;
        int rows = 0;
        while (csv.ReadRow(row) == IFileAdapter::RowRead) {
            const double rate = csv.ProgressRate();
            // Progress never moves backwards and never goes past 1.
            QVERIFY(rate >= last && rate <= 1.0);
            last = rate;
            ++rows;
        }
        QCOMPARE(rows, 40000);
        // After the last row the whole file has been read, so progress is exactly 1.0.
        QCOMPARE(last, 1.0);
        csv.CloseFile();
        // Closing sets progress back to 0, and a file opened for writing also reports 0.
        QCOMPARE(csv.ProgressRate(), 0.0);
        QVERIFY(csv.OpenFileForWriting(path("w.csv"), 96));
        QCOMPARE(csv.ProgressRate(), 0.0);
    }

    void failureMessages() {
        AdapterForCsv csv;
        RawRow row;
        // The error text is shared and outlives each call, so it is cleared before it is checked.
        mxGlobals::LastAdapterError().clear();
        // Reading before any file was opened fails with its own message.
        QCOMPARE(csv.ReadRow(row), int(IFileAdapter::ReadFailed));
        QCOMPARE(mxGlobals::LastAdapterError(), QStringLiteral("Файл не был открыт для чтения."));

        const QString missing = path("нет такого.csv");
        QVERIFY(!csv.OpenFileForReading(missing, 96));
        QCOMPARE(mxGlobals::LastAdapterError(), QStringLiteral("Файл \"%1\" не найден.").arg(missing));
        // A folder is there: it is no missing file.
        QVERIFY(!csv.OpenFileForReading(m_dir.path(), 96));
        QCOMPARE(mxGlobals::LastAdapterError(),
                 QStringLiteral("Файл не открыт: \"%1\" - это папка, а не файл.\r\nПричина: %2.\r\nПапка: \"%3\"\r\n"
                                "Укажите файл и повторите действие.")
                     .arg(QFileInfo(m_dir.path()).fileName(), mApiErrors::SystemErrorText(EISDIR),
                          QFileInfo(m_dir.path()).absolutePath()));
        // After an open that failed, ReadRow still reports ReadFailed.
        QCOMPARE(csv.ReadRow(row), int(IFileAdapter::ReadFailed));

        const QString noFolder = path("нет папки/out.csv");
        QVERIFY(!csv.OpenFileForWriting(noFolder, 96));
        QVERIFY2(mxGlobals::LastAdapterError().startsWith(
                     QStringLiteral("Ошибка при попытке создания файла %1:\r\n").arg(noFolder)),
                 qPrintable(mxGlobals::LastAdapterError()));
        // Beyond its fixed opening the message must carry more text, where the system's reason
        // follows.
        QVERIFY(mxGlobals::LastAdapterError().size() > noFolder.size() + 40);
    }

    // A file the system would not read is told in the program's words, as every refused read: what
    // was not done, the system's reason, the place that refused and what to do. The rows read before a
    // refused read are delivered; the next read fails.
    void refusedReadsAreToldInTheProgramsWords_data() {
        QTest::addColumn<bool>("rights");    // the user may not read the file; else the disk fails its reads
        QTest::addColumn<qint64>("given");   // bytes the disk gives before it fails
        QTest::addColumn<int>("rowsRead");
        QTest::addColumn<QString>("expected");
        const QString file = QDir::toNativeSeparators(path("locked.csv"));
        const QString folder = QDir::toNativeSeparators(m_dir.path());
        const QString failingDisk =
            QStringLiteral("Файл прочитан не до конца: диск не смог прочитать файл \"locked.csv\".\r\nПричина: %1.\r\n"
                           "Папка: \"%2\"\r\nПроверьте диск, на котором лежит эта папка, и повторите действие.")
                .arg(mApiErrors::SystemErrorText(EIO), folder);
        // Without the right to read, the open itself fails, so rowsRead is -1 and no row is read.
        // This message names the file, while the disk messages name the folder.
        QTest::newRow("no right to read it")
            << true << qint64(0) << -1
            << QStringLiteral("Файл не открыт: нет прав на чтение файла \"locked.csv\".\r\nПричина: %1.\r\nФайл: \"%2\"\r\n"
                              "Разрешите чтение этого файла (или попросите об этом администратора) и повторите действие.")
                   .arg(mApiErrors::SystemErrorText(EACCES), file);
        // A disk that fails from the first byte lets the open succeed but delivers no row.
        QTest::newRow("a failing disk at the first byte") << false << qint64(0) << 0 << failingDisk;
        QTest::newRow("a failing disk after a block")
            << false << qint64(AdapterForCsv::kBlockSize) << AdapterForCsv::kBlockSize / 9 << failingDisk;
    }
    void refusedReadsAreToldInTheProgramsWords() {
        QFETCH(bool, rights);
        QFETCH(qint64, given);
        QFETCH(int, rowsRead);
        QFETCH(QString, expected);
        const QString p = path("locked.csv");
        QByteArray lines;
        // At least two blocks are written, so the failure can come after a whole block has been
        // read.
        for (int i = 0; lines.size() < 2 * AdapterForCsv::kBlockSize; ++i) lines += QByteArray::number(1000000 + i) + "\r\n";
        WriteFile(p, lines);
        const auto body = [&] {
            AdapterForCsv csv;
            mxGlobals::LastAdapterError().clear();
            if (rowsRead < 0) {
                QVERIFY(!csv.OpenFileForReading(p, 96));
            } else {
                QVERIFY(csv.OpenFileForReading(p, 96));
                RawRow row;
                int rows = 0;
                int result = IFileAdapter::RowRead;
                while ((result = csv.ReadRow(row)) == IFileAdapter::RowRead) ++rows;
                QCOMPARE(result, int(IFileAdapter::ReadFailed));
                QCOMPARE(rows, rowsRead);
            }
            QCOMPARE(mxGlobals::LastAdapterError(), expected);
        };
        // The body runs under the condition this data row names: no read right, or a disk that
        // fails after the given number of bytes.
        QVERIFY(testsupport::WhileUnreadable(p, rights, body, given));
        QFile::remove(p);
    }

    // Wherever the disk refuses a read (the one that meets the end after a line end included), the
    // rows before it come whole and every read after it, of either kind, tells the refused read, also
    // where the disk would answer the next one.
    void aReadRefusedAnywhereIsToldByEveryReadAfterIt_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ending in CR LF") << QByteArray("1;a\r\n2;\"b\r\nc\"\r\n3\r\n");
        QTest::newRow("ending in a cell") << QByteArray("1;a\r\n\r\n2");
        QTest::newRow("a quote left open") << QByteArray("1;\"a\r\n2;b\r\n");
    }
    void aReadRefusedAnywhereIsToldByEveryReadAfterIt() {
        QFETCH(QByteArray, bytes);
        const QString p = path("refused.csv");
        WriteFile(p, bytes);
        const QString refused =
            QStringLiteral("Файл прочитан не до конца: диск не смог прочитать файл \"refused.csv\".\r\nПричина: %1.\r\n"
                           "Папка: \"%2\"\r\nПроверьте диск, на котором лежит эта папка, и повторите действие.")
                .arg(mApiErrors::SystemErrorText(EIO), QDir::toNativeSeparators(m_dir.path()));
        int reads = 0;
        Rows whole;
        {
            // A first pass refuses no read. It counts how many reads the whole file takes and
            // keeps the rows it gives.
            const testsupport::RefusedCalls count(QStringLiteral("/refused.csv"), testsupport::RefusedCalls::Read, 0, 0);
            whole = readRows(p);
            reads = count.seen();
        }
        QVERIFY(reads > 0);
        // Each pass refuses exactly one read with EIO: first the first read, then the second, up
        // to the last.
        for (int refusedRead = 0; refusedRead < reads; ++refusedRead) {
            const testsupport::RefusedCalls disk(QStringLiteral("/refused.csv"), testsupport::RefusedCalls::Read,
                                                 refusedRead, 1, EIO);
            AdapterForCsv csv;
            QVERIFY(csv.OpenFileForReading(p, 96));
            RawRow row;
            Rows rows;
            int result = IFileAdapter::RowRead;
            while ((result = csv.ReadRow(row)) == IFileAdapter::RowRead) {
                QStringList cells;
                for (int c = 1; c < row.CurrColNum && c <= RawRow::kColsCount; ++c) cells << row.Cell(c);
                rows << cells;
            }
            const QString at = QStringLiteral("read %1 refused").arg(refusedRead + 1);
            QVERIFY2(result == IFileAdapter::ReadFailed && disk.refused() == 1, qPrintable(at));
            // The rows delivered before the refusal must be a leading part of the full read.
            QVERIFY2(rows == whole.mid(0, rows.size()), qPrintable(at));
            QCOMPARE(mxGlobals::LastAdapterError(), refused);
            // The message is cleared before each later call, so every call must set it again
            // itself.
            mxGlobals::LastAdapterError().clear();
            QCOMPARE(csv.ReadRow(row), int(IFileAdapter::ReadFailed));
            QCOMPARE(mxGlobals::LastAdapterError(), refused);
            mxGlobals::LastAdapterError().clear();
            Utf8Row utf8;
            QCOMPARE(csv.ReadRowUtf8(utf8), int(IFileAdapter::ReadFailed));
            QCOMPARE(mxGlobals::LastAdapterError(), refused);
        }
        QFile::remove(p);
    }

    // A look at the file the system refused (a failing disk, a folder the user may list but not
    // enter) is no missing file: it is told as a refused read, with the system's reason and the folder.
    void refusedLooksAreToldAsRefusedReads_data() {
        QTest::addColumn<bool>("rights");
        QTest::newRow("a failing disk") << false;
        QTest::newRow("a folder not to be entered") << true;
    }
    void refusedLooksAreToldAsRefusedReads() {
        QFETCH(bool, rights);
        QVERIFY(QDir().mkpath(path("Закрытая")));
        const QString p = path("Закрытая/c.csv");
        WriteFile(p, "1;a\r\n");
        // The open fails, and the message is the usual open prefix followed by the helper's
        // wording for a refused look at that path.
        QVERIFY(testsupport::WhileLookRefused(p, rights, [&] {
            AdapterForCsv csv;
            QVERIFY(!csv.OpenFileForReading(p, 96));
            QCOMPARE(mxGlobals::LastAdapterError(),
                     QStringLiteral("Файл не открыт: ") + testsupport::RefusedLookWords(p, rights));
        }));
        QVERIFY(QFile::remove(p));
    }

    void abandonedWriteKeepsTheOldFile() {
        const QString p = path("keep.csv");
        WriteFile(p, "old\r\n");
        {
            AdapterForCsv csv;
            QVERIFY(csv.OpenFileForWriting(p, 96));
            csv.StartNewRow();
            csv.WriteCell(Value("new"));
        }
        QCOMPARE(ReadFile(p), QByteArray("old\r\n"));
        // The listing includes hidden files, so no leftover file whose name contains "keep" may
        // remain beside the original.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("keep"), QStringList{"keep.csv"});
    }

    void failedWriteKeepsTheOldFile() {
        // A file size limit makes the write fail the way a full disk would.
        const QString p = path("limit.csv");
        WriteFile(p, "old\r\n");
        {
            // Under a 4096-byte limit, 2000 rows of 12 bytes (10 characters plus CR LF, 24000
            // bytes) cannot all be written, so CommitFile must fail.
            rawtabletest::FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            AdapterForCsv csv;
            QVERIFY(csv.OpenFileForWriting(p, 96));
            for (int r = 0; r < 2000; ++r) {
                csv.StartNewRow();
                csv.WriteCell(Value("0123456789"));
            }
            QVERIFY(!csv.CommitFile());
        }
        QVERIFY2(mxGlobals::LastAdapterError().startsWith(QStringLiteral("Ошибка при записи файла \"%1\":\r\n").arg(p)),
                 qPrintable(mxGlobals::LastAdapterError()));
        // The failed commit leaves the old content, and as above no leftover file with "limit" in
        // its name.
        QCOMPARE(ReadFile(p), QByteArray("old\r\n"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("limit"), QStringList{"limit.csv"});
    }
};

VELMORA_TEST_MAIN(TestCsvAdapter)
#include "tst_csv_adapter.moc"
