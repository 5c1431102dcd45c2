/*
 * Tests AdapterForExcel, which reads the first sheet of an .xlsx or .xls workbook into RawRow rows
 * and saves rows as .xlsx. It also tests the lower .xls cell reader and the date-format check.
 * ReadAll and WriteAll drive the adapter as callers do: open, then ReadRow until NoMoreRows, or
 * StartNewRow and WriteCell for each cell, then CloseFile. WriteAllUtf8 takes the byte path
 * through WriteCellUtf8. Fixtures come from the test data folder, and written files go into a
 * temporary folder kept for the whole case. Failures show up either as return codes with
 * LastAdapterError set or as ProgramError exceptions. Tests check the message and that no
 * temporary file remains.
 */
#include "data/files/excel_adapter.h"
#include "data/files/file_adapter_factory.h"
#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xls_cells.h"
#include "data/document/raw_row.h"
#include "shared/program_error.h"
#include "shared/files.h"
#include "refused_calls.h"
#include "test_sandbox.h"
#include "tst_excel_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <unistd.h>

namespace {

using excelsupport::PartOf;
using Rows = QList<QStringList>;

// Joins the test data folder and the file name.
QString Fixture(const QString& name) { return QStringLiteral(VELMORA_TEST_DATA "/") + name; }

// Every row the adapter delivers, each cut after its last non-empty cell.
Rows ReadAll(const QString& fileName, int colsCount = RawRow::kColsCount, QList<double>* progress = nullptr) {
    AdapterForExcel adapter;
    Rows rows;
    // A false open gives no rows. A ProgramError thrown by the open is not caught here and reaches
    // the calling test.
    if (!adapter.OpenFileForReading(fileName, colsCount)) return rows;
    RawRow row;
    int rc = 0;
    while ((rc = adapter.ReadRow(row)) == IFileAdapter::RowRead) {
        QStringList cells;
        // All kColsCount cells are taken even when colsCount is smaller. Unread columns come back
        // empty and are trimmed away.
        for (int c = 1; c <= RawRow::kColsCount; ++c) cells << row.Cell(c);
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        rows << cells;
        if (progress) *progress << adapter.ProgressRate();
    }
    // Only a warning is given, so the caller's comparison of rows still reports what was read.
    if (rc != IFileAdapter::NoMoreRows) qWarning() << "read ended with" << rc << mxGlobals::LastAdapterError();
    // Once the end is reached, a further read must again answer NoMoreRows.
    if (adapter.ReadRow(row) != IFileAdapter::NoMoreRows) qWarning() << "the end is not kept";
    return rows;
}

// Writes each row as exactly kColsCount cells, padding short rows with empty texts. The types give
// each column's type code. QVERIFY2 here only returns from this helper, so after a failed open the
// caller fails on its own comparisons.
void WriteAll(const QString& fileName, const Rows& rows, const QStringList& types = mxFileAdapters::ExcelColumnTypes()) {
    AdapterForExcel adapter;
    QVERIFY2(adapter.OpenFileForWriting(fileName, RawRow::kColsCount), qPrintable(mxGlobals::LastAdapterError()));
    adapter.SetDataTypeOfColumns(types);
    for (const QStringList& cells : rows) {
        adapter.StartNewRow();
        // The adapter reports 0 progress throughout a write.
        QCOMPARE(adapter.ProgressRate(), 0.0);
        for (int c = 0; c < RawRow::kColsCount; ++c) adapter.WriteCell(c < cells.size() ? Value(cells[c]) : Value(QString()));
    }
    adapter.CloseFile();
}

// The same rows through the byte form of the save, as a table's save writes them.
void WriteAllUtf8(const QString& fileName, const Rows& rows) {
    AdapterForExcel adapter;
    QVERIFY(adapter.OpenFileForWriting(fileName, RawRow::kColsCount));
    adapter.SetDataTypeOfColumns(mxFileAdapters::ExcelColumnTypes());
    for (const QStringList& cells : rows) {
        adapter.StartNewRow();
        for (const QString& cell : cells) {
            // The string_view points into utf8, which lives until the call returns.
            const QByteArray utf8 = cell.toUtf8();
            adapter.WriteCellUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
        }
    }
    adapter.CloseFile();
}

// The first four bytes, or empty when the file cannot be opened. They show which format was
// stored, whatever the extension.
QByteArray Head(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
}

QStringList LeftoversIn(const QString& folder) {
    // Hidden files are listed too, so a temporary file whose name starts with a dot would be
    // found.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

QStringList Row(std::initializer_list<const char*> cells) {
    QStringList r;
    // Literals are decoded as UTF-8, so Cyrillic expectations compare equal to the texts read.
    for (const char* c : cells) r << QString::fromUtf8(c);
    return r;
}

}  // namespace

class TestExcelAdapter : public QObject {
    Q_OBJECT
private:
    // One folder for the whole case. Tests reuse file names in it, so some remove a file before
    // copying over it.
    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // The format is told by content: either workbook reads under any of the three extensions.
    void readsTheFirstSheetOfEitherFormat_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("extension");
        // Each fixture is tried under each extension: six rows in all.
        for (const char* ext : {"xlsx", "xlsm", "xls"}) {
            QTest::newRow(qPrintable(QStringLiteral("xlsx as .%1").arg(QLatin1String(ext)))) << "excel_mixed.xlsx" << ext;
            QTest::newRow(qPrintable(QStringLiteral("xls as .%1").arg(QLatin1String(ext)))) << "excel_mixed.xls" << ext;
        }
    }
    void readsTheFirstSheetOfEitherFormat() {
        QFETCH(QString, fixture);
        QFETCH(QString, extension);
        const QString file = Path(QStringLiteral("copy.") + extension);
        // QFile::copy does not overwrite, so the copy left by an earlier data row is removed
        // first.
        QFile::remove(file);
        QVERIFY(QFile::copy(Fixture(fixture), file));

        const Rows rows = ReadAll(file);
        QCOMPARE(rows.size(), 5);  // the gap row 2 and the row of a formatted empty cell come as empty rows
        const QStringList& r1 = rows[0];
        QCOMPARE(r1.size(), 96);  // column 97 is not read
        QCOMPARE(r1[0], QStringLiteral("Сделка"));
        QCOMPARE(r1[1], QStringLiteral("встроенная строка"));
        QCOMPARE(r1[2], QStringLiteral("1234,5"));
        QCOMPARE(r1[3], QStringLiteral("0,0000001"));  // never in exponent form
        QCOMPARE(r1[4], QStringLiteral("31.12.2019"));  // built-in date format
        QCOMPARE(r1[6], QStringLiteral("01.01.2020"));  // custom date format with a time of day
        QCOMPARE(r1[7], QStringLiteral("1500"));        // a money format is no date
        QCOMPARE(r1[9], QStringLiteral("жирный и простой"));
        const bool xlsx = fixture.endsWith(QLatin1String(".xlsx"));
        // A line break inside a cell comes back as CR LF from the .xlsx fixture and as LF from the
        // .xls one. The literal _x0041_ text is kept in both.
        QCOMPARE(r1[11], xlsx ? QStringLiteral("строка\r\nдва _x0041_") : QStringLiteral("строка\nдва _x0041_"));
        QCOMPARE(r1[12], QStringLiteral("漢字"));
        QCOMPARE(r1[13], QStringLiteral("5"));  // "day" in quotes does not make a date format
        QCOMPARE(r1[95], QStringLiteral("96-й"));
        QVERIFY(rows[1].isEmpty());
        QCOMPARE(rows[2], Row({" пробелы ", "7"}));
        QVERIFY(rows[3].isEmpty());
        QCOMPARE(rows[4].mid(0, 3), Row({"-0,5", "3", "&<>A"}));
        QCOMPARE(r1[5], QStringLiteral("???"));  // error cell
        QCOMPARE(r1[8], QStringLiteral("True"));
        QCOMPARE(r1[10], QStringLiteral("итог"));  // the result of a formula
        QCOMPARE(rows[4][3], QStringLiteral("???"));
    }

    // Formula results of an .xls: numbers, dates, a text longer than one record, an error, a flag.
    void readsFormulaResultsOfXls() {
        const Rows rows = ReadAll(Fixture(QStringLiteral("excel_formulas.xls")));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].mid(0, 4), Row({"21", "42", "31.12.2019", "01.01.2020"}));
        // 5000 copies of the same letter, compared in full.
        QCOMPARE(rows[0][4], QString(5000, QChar(u'я')));
        // The cell after the flag is empty, and the text after it still comes.
        QCOMPARE(rows[0].mid(5), Row({"???", "True", "", "конец"}));
        // Numbers read with a comma as the decimal separator.
        QCOMPARE(rows[1], Row({"2,625"}));
    }

    // An .xls whose compound structure loops on itself is a read error instead of
    // gigabytes of repeated sectors: an allocation table that claims every possible sector listed by
    // a chain of ids that names itself, or a directory chain that follows itself behind a table
    // listed many times over.
    void loopingXlsStructureReadsNothing_data() {
        QTest::addColumn<QByteArray>("content");
        const auto compound = [](int sectors) {
            // The eight bytes from the hex string are followed by zeros up to sectors + 1 blocks
            // of 512 bytes. For example, compound(1) is 1024 bytes long.
            QByteArray data = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray((sectors + 1) * 512 - 8, '\0');
            data[0x1E] = 9;  // 512-byte sectors
            return data;
        };
        const auto put = [](QByteArray& data, qsizetype at, quint32 v) {
            // Stores v little-endian, lowest byte first. For example, 2 becomes 02 00 00 00.
            for (int i = 0; i < 4; ++i) data[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        QByteArray table = compound(1);
        // The file has one sector, yet the field at 0x2C claims an all-ones count of allocation
        // table sectors.
        put(table, 0x2C, 0xFFFFFFFF);
        QTest::newRow("table past the file") << table;

        constexpr int kSectors = 16384;
        // 16385 blocks of 512 bytes: a file of 8,389,120 bytes.
        QByteArray chain = compound(kSectors);
        put(chain, 0x2C, kSectors);  // allocation table sectors, all of them sector 1
        put(chain, 0x30, 2);         // the directory starts at sector 2
        put(chain, 0x44, 0);         // more table sector ids in sector 0, which names itself as the next one
        // The 109 table ids of the header all name sector 1. They start at 0x4C and end at byte 76
        // + 436 = 512, the end of the header.
        for (int i = 0; i < 109; ++i) put(chain, 0x4C + i * 4, 1);
        // Sector n lies at file offset (n + 1) * 512, so offset 512 is sector 0. Its first 127 ids
        // name sector 1, and its last entry stays 0, linking back to sector 0.
        for (int i = 0; i < 127; ++i) put(chain, 512 + i * 4, 1);
        // Offset 1024 is sector 1, the allocation table, and its entry 2 says 2.
        put(chain, 512 * 2 + 2 * 4, 2);  // sector 2 follows itself
        QTest::newRow("directory chain") << chain;
    }
    void loopingXlsStructureReadsNothing() {
        QFETCH(QByteArray, content);
        const QString file = Path(QStringLiteral("loop.xls"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        excel::XlsSheet sheet;
        QString reason;
        // The reader must fail, deliver no cells, and give a reason that mentions damage.
        QVERIFY(!excel::ReadXlsCells(file, sheet, reason));
        QVERIFY(sheet.cells.empty());
        QVERIFY2(reason.contains(QStringLiteral("повреждён")), qPrintable(reason));
    }

    // Whether a number cell reads as a date depends on its format alone.
    void dateFormatCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("general") << "General" << false;
        QTest::newRow("scientific") << "0.00E+00" << false;
        QTest::newRow("money") << "#,##0.00\\ \"руб.\"" << false;
        QTest::newRow("quoted letters") << "\"day\" 0" << false;
        QTest::newRow("colour") << "[Red]0.00;[Blue]-0.00" << false;
        QTest::newRow("text") << "@" << false;
        QTest::newRow("date") << "dd/mm/yyyy" << true;
        // The locale prefix in brackets is no date by itself; the d, mmmm and yyyy letters after
        // it make this a date format.
        QTest::newRow("with locale") << "[$-419]d mmmm yyyy" << true;
        // An elapsed-hours code in brackets counts as a date format, unlike a colour in brackets.
        QTest::newRow("elapsed hours") << "[h]:mm" << true;
        // mm next to ss counts as minutes, still a date-time format.
        QTest::newRow("minutes") << "mm:ss" << true;
    }
    void dateFormatCodes() {
        QFETCH(QString, code);
        QFETCH(bool, isDate);
        QCOMPARE(excel::IsDateFormatCode(code), isDate);
    }

    void readsOnlyTheColumnCount() {
        // With a column count of 3, only the first three cells are filled, and the number of rows
        // stays 5.
        const Rows rows = ReadAll(Fixture(QStringLiteral("excel_mixed.xlsx")), 3);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], Row({"Сделка", "встроенная строка", "1234,5"}));
    }

    void readRowBeforeOpeningFails() {
        AdapterForExcel adapter;
        RawRow row;
        // A cell filled before the call shows that a failed read empties the row.
        row.SetCell(5, QStringLiteral("old"));
        mxGlobals::LastAdapterError().clear();
        QCOMPARE(adapter.ReadRow(row), int(IFileAdapter::ReadFailed));
        // The read fails without an open file, sets the message and leaves the progress at 0.
        QCOMPARE(mxGlobals::LastAdapterError(), QStringLiteral("Файл не был открыт для чтения."));
        QVERIFY(row.IsRowEmpty());
        QCOMPARE(adapter.ProgressRate(), 0.0);
    }

    // 300 rows travel as blocks of 128, 128 and 44, in both directions.
    void moreRowsThanOneBlock() {
        Rows rows;
        for (int i = 1; i <= 300; ++i) rows << QStringList{QStringLiteral("строка %1").arg(i), QString::number(i)};
        const QString file = Path(QStringLiteral("blocks.xlsx"));
        WriteAll(file, rows);
        QList<double> progress;
        // The rows match because ReadAll trims each row after its last non-empty cell, undoing the
        // padding of WriteAll.
        QCOMPARE(ReadAll(file, RawRow::kColsCount, &progress), rows);
        // Progress never falls, starts above zero and reaches 1.0 on the last row.
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QVERIFY(progress.first() > 0);
    }

    void skipRowsStopsAtTheEnd() {
        const QString file = Path(QStringLiteral("skip.xlsx"));
        Rows rows;
        for (int i = 1; i <= 200; ++i) rows << QStringList{QString::number(i)};
        WriteAll(file, rows);
        AdapterForExcel adapter;
        QVERIFY(adapter.OpenFileForReading(file, 96));
        // After skipping 130 rows, the next read gives row 131.
        adapter.SkipRows(130);
        RawRow row;
        QCOMPARE(adapter.ReadRow(row), int(IFileAdapter::RowRead));
        QCOMPARE(row.Cell(1), QStringLiteral("131"));
        // Skipping past the 200 written rows leaves nothing more to read.
        adapter.SkipRows(1000);
        QCOMPARE(adapter.ReadRow(row), int(IFileAdapter::NoMoreRows));
    }

    void emptySheetGivesOneEmptyRow() {
        const QString file = Path(QStringLiteral("empty.xlsx"));
        // Even a sheet written with no rows reads back as one empty row, not none.
        WriteAll(file, {});
        const Rows rows = ReadAll(file);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].isEmpty());
    }

    // Texts come back as they were written, whatever the column's type.
    void roundTripKeepsEveryText_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("money") << 32 << "1234,5";
        QTest::newRow("money with a zero") << 32 << "1234,50";
        QTest::newRow("whole") << 3 << "7707083893";
        QTest::newRow("leading zero") << 3 << "0123456789";
        QTest::newRow("twenty digits") << 3 << "40702810900000000001";
        QTest::newRow("negative") << 55 << "-12,75";
        QTest::newRow("minus zero") << 55 << "-0";
        QTest::newRow("point") << 32 << "1.5";
        QTest::newRow("not a number") << 21 << "абв";
        QTest::newRow("date") << 43 << "31.12.2019";
        // 31.02.2019 is no real date, so it has to come back as the same text.
        QTest::newRow("impossible date") << 43 << "31.02.2019";
        QTest::newRow("short date") << 58 << "1.2.2019";
        QTest::newRow("early date") << 72 << "15.01.1900";
        // A plain number in a date column keeps its digits and is not turned into a date.
        QTest::newRow("number in a date column") << 79 << "43830";
        QTest::newRow("number in a text column") << 1 << "1234,5";
        QTest::newRow("date in a text column") << 2 << "31.12.2019";
        QTest::newRow("user column") << 96 << "0,1";
        QTest::newRow("blanks") << 13 << "  a  ";
        QTest::newRow("line breaks") << 14 << "a\r\nb\nc\rd";
        // Control characters other than the tab must survive the sheet's escaping.
        QTest::newRow("control characters") << 15 << QString::fromUtf8("a\x01\x1f\tb");
        QTest::newRow("escape look-alike") << 16 << "_x0041_ и _x005F_";
        QTest::newRow("escape look-alike, not hex") << 16 << "_x 41 _ _x0x41_ _x+041_";
        QTest::newRow("markup") << 17 << "<a href=\"x\">&amp;</a>;\"";
        QTest::newRow("letters") << 18 << "ООО «Ромашка» ёЁ 漢字 😀";
        QTest::newRow("noncharacters") << 19 << QStringLiteral("a\uFFFFb\uFFFEc");
        // "_x" and four hex digits before a character the sheet holds as an escape: its underscore
        // would open one.
        QTest::newRow("look-alike before a control character") << 16 << QStringLiteral("_x0041\u0001b");
        QTest::newRow("look-alike before CR LF") << 16 << QStringLiteral("_x00A0\r\nline2");
        QTest::newRow("look-alike before NUL") << 16 << QStringLiteral("_x0041") + QChar(0) + QStringLiteral("b");
        QTest::newRow("look-alike before U+FFFE") << 16 << QStringLiteral("_x0041\uFFFEb");
        QTest::newRow("look-alike before U+FFFF") << 16 << QStringLiteral("_x00ff\uFFFF");
        QTest::newRow("look-alikes in a row") << 16 << QStringLiteral("_x0041_x0001\u0002");
    }
    void roundTripKeepsEveryText() {
        QFETCH(int, column);
        QFETCH(QString, text);
        // 96 empty cells, with the tested text at index column − 1.
        QStringList cells(96);
        cells[column - 1] = text;
        const QString file = Path(QStringLiteral("cell.xlsx"));
        WriteAll(file, {cells});
        const Rows rows = ReadAll(file);
        QCOMPARE(rows.size(), 1);
        // value() gives an empty text when trimming removed the cell.
        QCOMPARE(rows[0].value(column - 1), text);
    }

    // The byte form of the save writes the very sheet the text form writes.
    void bothWritePathsWriteTheSameSheet() {
        Rows rows;
        // 40000 characters, more than the 32767 the reader returns for a cell. Row 7 carries it.
        const QString longText = QString(40000, QChar(u'ж'));
        for (int i = 0; i < 300; ++i) {
            QStringList cells(96);
            cells[0] = QStringLiteral("строка %1 _x0041_ \uFFFF").arg(i);
            cells[2] = QString::number(i * 7919);
            cells[31] = QStringLiteral("%1,5").arg(i);
            cells[42] = i % 2 ? QStringLiteral("31.12.2019") : QStringLiteral("31.02.2019");
            // "-0" on two rows of three, and "007" on the rest.
            cells[54] = i % 3 ? QStringLiteral("-0") : QStringLiteral("007");
            // Days and months share the padded number. For example, i = 0 gives 01.01.2020 and i =
            // 27 gives 28.28.2020, which is no date.
            cells[57] = QStringLiteral("%1.%1.2020").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
            cells[95] = i == 7 ? longText : QStringLiteral("<a>&amp;\t\x01");
            rows << cells;
        }
        const QString viaText = Path(QStringLiteral("text.xlsx"));
        WriteAll(viaText, rows);
        const QString viaBytes = Path(QStringLiteral("bytes.xlsx"));
        WriteAllUtf8(viaBytes, rows);
        const QByteArray sheet = PartOf(viaText, "xl/worksheets/sheet1.xml");
        // The text form stored 31.12.2019 as the serial 43830 and kept 31.02.2019 as text. The
        // underscore of _x0041_ was written as _x005F_.
        QVERIFY(sheet.contains("<v>43830</v>") && sheet.contains("31.02.2019") && sheet.contains("_x005F_x0041_"));
        QCOMPARE(PartOf(viaBytes, "xl/worksheets/sheet1.xml"), sheet);
        // The sheet the text form wrote before the byte form existed.
        QCOMPARE(QCryptographicHash::hash(sheet, QCryptographicHash::Sha256).toHex(),
                 QByteArray("c46002a470f9bedcbb944592d532f925753e54e5651ea1698b9d9c1e0b1b6495"));
        // The reader cuts the long text to 32767 characters, so the expectation is cut the same
        // way.
        rows[7][95] = longText.left(32767);
        QCOMPARE(ReadAll(viaBytes), rows);
    }

    // A cell's U+FEFF at its start is a character of the cell: the sheet holds it by either
    // write path, also where the text is escaped first.
    void leadingByteOrderMarkReachesTheSheet() {
        QStringList cells(96);
        cells[0] = QStringLiteral("\uFEFFA");
        cells[1] = QStringLiteral("\uFEFF_x0041_");
        const QString viaText = Path(QStringLiteral("bom-text.xlsx"));
        WriteAll(viaText, {cells});
        const QString viaBytes = Path(QStringLiteral("bom-bytes.xlsx"));
        WriteAllUtf8(viaBytes, {cells});
        for (const QString& file : {viaText, viaBytes}) {
            const QByteArray sheet = PartOf(file, "xl/worksheets/sheet1.xml");
            // EF BB BF is U+FEFF in UTF-8. It must sit right after the tag that opens the cell
            // text.
            QVERIFY2(sheet.contains(">\xEF\xBB\xBF" "A<"), sheet.constData());
            // Here the underscore is escaped as _x005F_, and the mark still comes before it.
            QVERIFY2(sheet.contains(">\xEF\xBB\xBF_x005F_x0041_<"), sheet.constData());
        }
    }

    // Number and date columns hold numbers a spreadsheet can sum; the type codes give the formats.
    void columnTypesBecomeNumberFormats() {
        QStringList cells(96);
        cells[31] = QStringLiteral("1234,5");    // "im"
        cells[42] = QStringLiteral("31.12.2019");  // "d"
        cells[0] = QStringLiteral("1234,5");     // "s"
        cells[2] = QStringLiteral("5");          // "D": codes are compared with case, so text
        const QString file = Path(QStringLiteral("formats.xlsx"));
        // Only the first three type codes are replaced, by s, m and D. The other 93 keep the
        // default codes.
        WriteAll(file, {cells}, QStringList{QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("D")} + mxFileAdapters::ExcelColumnTypes().mid(3));
        const QByteArray styles = PartOf(file, "xl/styles.xml");
        const QByteArray sheet = PartOf(file, "xl/worksheets/sheet1.xml");
        QVERIFY(styles.contains("formatCode=\"0.00\""));
        QVERIFY(styles.contains("formatCode=\"0\""));
        QVERIFY(styles.contains("formatCode=\"dd/mm/yyyy\""));
        QVERIFY(sheet.contains("<c r=\"AF1\" s=\""));
        // The stored number uses a point, though the cell was written and is read with a comma.
        QVERIFY(sheet.contains("><v>1234.5</v></c>"));   // AF1 is a number
        QVERIFY(sheet.contains("><v>43830</v></c>"));    // AQ1 is a date serial
        // The columns typed s and D hold inline strings, so their texts stay exactly as written.
        QVERIFY(sheet.contains("<c r=\"A1\" s=\"") && sheet.contains("t=\"inlineStr\"><is><t>1234,5</t>"));
        QVERIFY(sheet.contains("<c r=\"C1\" s=\"") && sheet.contains("t=\"inlineStr\"><is><t>5</t>"));
        // One col element for each of the 96 columns.
        QCOMPARE(sheet.count("<col "), 96);
    }

    void cellsBeyondTheColumnCountAreDropped() {
        const QString file = Path(QStringLiteral("narrow.xlsx"));
        AdapterForExcel adapter;
        // Opened for two columns, so the third cell of the first row is dropped.
        QVERIFY(adapter.OpenFileForWriting(file, 2));
        adapter.StartNewRow();
        for (const char* v : {"a", "b", "c"}) adapter.WriteCell(Value(v));
        adapter.StartNewRow();
        adapter.WriteCell(Value(2.5));
        // The date value 43830 reads back as 31.12.2019, and 2.5 as 2,5.
        adapter.WriteCell(Value::date(43830));
        adapter.CloseFile();
        QCOMPARE(ReadAll(file), (Rows{Row({"a", "b"}), Row({"2,5", "31.12.2019"})}));
    }

    // .xls and .xlsm targets get .xlsx content, which reads back under the same name.
    void everyTargetHoldsXlsx_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "target.xls";
        QTest::newRow("xlsm") << "target.XLSM";
    }
    void everyTargetHoldsXlsx() {
        QFETCH(QString, name);
        const Rows rows{Row({"a", "1"})};
        WriteAll(Path(name), rows);
        // The content starts with the bytes of an .xlsx file, whatever the extension.
        QCOMPARE(Head(Path(name)), QByteArray("PK\x03\x04"));
        QCOMPARE(ReadAll(Path(name)), rows);
    }

    void saveReplacesTheOldFileAndLeavesNothingBehind() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.xlsx"));
        WriteAll(file, {Row({"old"})});
        // The old file gets its own permissions before the second save. The new file must keep
        // exactly these, and no temporary file may remain.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        WriteAll(file, {Row({"new"})});
        QCOMPARE(ReadAll(file), Rows{Row({"new"})});
        QCOMPARE(LeftoversIn(dir.path()), QStringList{QStringLiteral("t.xlsx")});
        // The mask keeps only the nine read, write and execute bits, so other mode bits do not
        // affect the comparison.
        const auto mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(file) & mask, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

    // An adapter dropped in the middle of writing (a failure up the stack) leaves the old file as it was.
    void droppedWriterLeavesTheOldFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.xlsx"));
        WriteAll(file, {Row({"old"})});
        {
            AdapterForExcel adapter;
            QVERIFY(adapter.OpenFileForWriting(file, 96));
            // 200 rows, more than one block of 128, are written before the adapter is destroyed
            // without CloseFile.
            for (int i = 0; i < 200; ++i) {
                adapter.StartNewRow();
                adapter.WriteCell(Value(QStringLiteral("new")));
            }
        }
        QCOMPARE(ReadAll(file), Rows{Row({"old"})});
        QCOMPARE(LeftoversIn(dir.path()), QStringList{QStringLiteral("t.xlsx")});
    }

    void targetThatCannotBeReplaced_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // A folder nobody may write into (for root, a folder of the kernel's read-only file system).
        const QString locked = geteuid() == 0 ? QStringLiteral("/proc/velmora.xlsx") : Path(QStringLiteral("locked/t.xlsx"));
        QTest::newRow("read-only folder") << locked << QStringLiteral("Ошибка при попытке создания файла %1:\r\n").arg(locked);
        const QString folder = Path(QStringLiteral("folder.xlsx"));
        QTest::newRow("a folder in its place")
            << folder << QStringLiteral("Файл %1 уже существует, и его невозможно очистить для повторной записи.").arg(folder);
    }
    void targetThatCannotBeReplaced() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // Both targets are prepared for every data row. locked may be read and entered but not
        // written into.
        QDir(m_dir.path()).mkpath(QStringLiteral("folder.xlsx"));
        QDir(m_dir.path()).mkpath(QStringLiteral("locked"));
        QFile::setPermissions(Path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
        AdapterForExcel adapter;
        mxGlobals::LastAdapterError().clear();
        QVERIFY(!adapter.OpenFileForWriting(file, 96));
        QVERIFY2(mxGlobals::LastAdapterError().startsWith(message), qPrintable(mxGlobals::LastAdapterError()));
        adapter.StartNewRow();  // nothing is open: nothing happens
        adapter.WriteCell(Value(1));
        adapter.CloseFile();
        QVERIFY(!QFileInfo(file).isFile());
        // Write permission on locked is given back to the owner.
        QFile::setPermissions(Path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void readOnlyOldFileIsNotReplaced() {
        if (geteuid() == 0) QSKIP("root may write into any file");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.xlsx"));
        WriteAll(file, {Row({"old"})});
        // Only the owner may read the old file, so it cannot be opened for writing.
        QFile::setPermissions(file, QFile::ReadOwner);
        AdapterForExcel adapter;
        QVERIFY(!adapter.OpenFileForWriting(file, 96));
        QCOMPARE(mxGlobals::LastAdapterError(),
                 QStringLiteral("Файл %1 уже существует, и его невозможно очистить для повторной записи.").arg(file));
        // The refused save leaves the old content as it was.
        QCOMPARE(ReadAll(file), Rows{Row({"old"})});
    }

    // A workbook that cannot be completed leaves no temporary file: CloseFile raises the program
    // error, CommitFile (the document's save) reports it.
    void failedCompletion_data() {
        QTest::addColumn<bool>("commit");
        QTest::newRow("CloseFile") << false;
        QTest::newRow("CommitFile") << true;
    }
    void failedCompletion() {
        QFETCH(bool, commit);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.xlsx"));
        AdapterForExcel adapter;
        QVERIFY(adapter.OpenFileForWriting(file, 96));
        adapter.StartNewRow();
        adapter.WriteCell(Value(QStringLiteral("x")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("t.xlsx/inside")));  // the target became a non-empty folder
        if (commit) {
            mxGlobals::LastAdapterError().clear();
            QVERIFY(!adapter.CommitFile());
            QVERIFY2(mxGlobals::LastAdapterError().startsWith(QStringLiteral("Не удалось записать файл \"%1\": ").arg(file)),
                     qPrintable(mxGlobals::LastAdapterError()));
        } else {
            try {
                adapter.CloseFile();
                QFAIL("no error");
            } catch (const ProgramError& e) {
                // The error carries number 1004, and its description names the method.
                QCOMPARE(e.number(), 1004);
                QVERIFY2(e.description().contains(QStringLiteral("AdapterForExcel.CloseFile")), qPrintable(e.description()));
            }
        }
        // Neither a temporary file nor any change to the target is left.
        QCOMPARE(LeftoversIn(dir.path()), QStringList());
        QVERIFY(QFileInfo(file).isDir());
        RawRow row;
        // After the failed completion, the adapter refuses reads.
        QCOMPARE(adapter.ReadRow(row), int(IFileAdapter::ReadFailed));
    }

    void unreadableFilesRaise_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text") << QByteArray("a;b;c\r\n") << "не является книгой Excel";
        QTest::newRow("broken zip") << QByteArray("PK\x03\x04garbage") << "повреждённый архив";
        QTest::newRow("broken ole2") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0') << "повреждён";
        // An empty file gives the same reason as a text file.
        QTest::newRow("empty") << QByteArray() << "не является книгой Excel";
    }
    void unreadableFilesRaise() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString file = Path(QStringLiteral("bad.xlsx"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        AdapterForExcel adapter;
        try {
            adapter.OpenFileForReading(file, 96);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("AdapterForExcel.OpenFileForReading")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
        }
    }

    // Wherever the disk refuses a read of the workbook, the rows before it come and the refused read
    // is told, by the opening or by the read that met it, and again by every read after it.
    void aReadRefusedAnywhereIsToldByEveryReadAfterIt() {
        const QString file = Path(QStringLiteral("refused.xlsx"));
        Rows written;
        for (int r = 1; r <= 300; ++r) written << QStringList{QStringLiteral("строка %1").arg(r), QString::number(r)};
        WriteAll(file, written);
        int reads = 0;
        {
            // A pass with no refusals only counts the reads that opening and reading the whole
            // file take.
            const testsupport::RefusedCalls count(QStringLiteral("/refused.xlsx"), testsupport::RefusedCalls::Read, 0, 0);
            QCOMPARE(ReadAll(file).size(), written.size());
            reads = count.seen();
        }
        QVERIFY(reads > 0);
        // Every message must carry the system's text for EIO and the file name.
        const QString reason = QStringLiteral("Причина: %1.").arg(mApiErrors::SystemErrorText(EIO));
        // Each pass refuses exactly one read, from the first counted read to the last.
        for (int refused = 0; refused < reads; ++refused) {
            const QString at = QStringLiteral("read %1 of %2 refused").arg(refused + 1).arg(reads);
            const testsupport::RefusedCalls disk(QStringLiteral("/refused.xlsx"), testsupport::RefusedCalls::Read, refused, 1);
            AdapterForExcel adapter;
            QStringList told;
            int rows = 0;
            try {
                // Two columns are enough, since only the number of rows is checked.
                adapter.OpenFileForReading(file, 2);
                RawRow row;
                while (adapter.ReadRow(row) == IFileAdapter::RowRead) ++rows;
                told << QStringLiteral("the rows ended after %1").arg(rows);
            } catch (const ProgramError& e) {
                told << e.description();
            }
            // Two more reads after the failure must report the same reason again.
            for (int again = 0; again < 2; ++again) {
                try {
                    RawRow row;
                    const int result = adapter.ReadRow(row);
                    told << QStringLiteral("read again: %1, %2").arg(result).arg(mxGlobals::LastAdapterError());
                } catch (const ProgramError& e) {
                    told << e.description();
                }
            }
            QVERIFY2(disk.refused() == 1, qPrintable(at));
            // At least one row must be lost: fewer than the 300 written rows were read.
            QVERIFY2(rows < written.size(), qPrintable(at));
            for (const QString& text : told)
                QVERIFY2(text.contains(reason) && text.contains(QStringLiteral("refused.xlsx")),
                         qPrintable(at + QStringLiteral(": ") + text));
        }
    }

    // A broken sheet opens, then fails while its rows are read: cut in the middle, or with a row
    // number past the end of any sheet (every row before it would be delivered).
    void brokenSheetRaisesWhileReading_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                                "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
        // The value is cut off in the middle, and the message names sheet2.xml, the part the
        // adapter reads here.
        QTest::newRow("cut") << head + "<row r=\"200\"><c r=\"A200\"><v>2" << "sheet2.xml";
        QTest::newRow("row past the sheet")
            << head + "<row r=\"1048577\"><c r=\"A1048577\"><v>2</v></c></row></sheetData></worksheet>" << "1048577";
        // 2147483647 is the largest int, and a row without an r attribute follows it.
        QTest::newRow("row past int")
            << head + "<row r=\"2147483647\"><c><v>2</v></c></row><row><c><v>3</v></c></row></sheetData></worksheet>"
            << "2147483647";
    }
    void brokenSheetRaisesWhileReading() {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, reason);
        const QString file = Path(QStringLiteral("cut.xlsx"));
        QFile::remove(file);
        QVERIFY(QFile::copy(Fixture(QStringLiteral("excel_mixed.xlsx")), file));
        // Owner write is granted before the part is replaced, whatever permissions the copied
        // fixture had.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(excelsupport::PutPart(file, "xl/worksheets/sheet2.xml", sheet));

        AdapterForExcel adapter;
        QVERIFY(adapter.OpenFileForReading(file, 96));
        RawRow row;
        try {
            // At most 1000 reads. The error must arrive as an exception before a failing read ends
            // the loop.
            for (int i = 0; i < 1000 && adapter.ReadRow(row) == IFileAdapter::RowRead; ++i) {}
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("AdapterForExcel.ReadRow")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
        }
    }
};

VELMORA_TEST_MAIN(TestExcelAdapter)
#include "tst_excel_adapter.moc"
