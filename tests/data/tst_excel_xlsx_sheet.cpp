// The .xlsx sheet as the adapter delivers it, from small hand-written sheets: what every kind of
// cell shows, where rows and columns land, and which broken sheets fail, and when.
#include "data/files/excel_adapter.h"
#include "data/document/raw_row.h"
#include "data/document/utf8_row.h"
#include "shared/program_error.h"
#include "test_sandbox.h"
#include "tst_excel_support.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString Fixture(const QString& name) { return QStringLiteral(VELMORA_TEST_DATA "/") + name; }

const QByteArray kSheetHead = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// The fixture workbook with its first sheet (and, when given, its shared strings) replaced.
bool MakeWorkbook(const QString& file, const QByteArray& sheet, const QByteArray& sharedStrings) {
    // QFile::copy does not overwrite an existing file, and every data row reuses the same file
    // name, so the previous workbook is removed first.
    QFile::remove(file);
    if (!QFile::copy(Fixture(QStringLiteral("excel_mixed.xlsx")), file)) return false;
    // Owner read and write bits are set so PutPart can rewrite the copied archive whatever
    // permissions the fixture carries.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    if (!excelsupport::PutPart(file, "xl/worksheets/sheet2.xml", sheet)) return false;
    // An empty sharedStrings keeps the fixture's own shared strings part; only rows that pass
    // items replace it.
    return sharedStrings.isEmpty() || excelsupport::PutPart(file, "xl/sharedStrings.xml", sharedStrings);
}

// The last line of an error's description (the frames come before it), without the file's name.
QString Reason(const ProgramError& e, const QString& file) {
    return e.description().section(QLatin1Char('\n'), -1).replace(file, QStringLiteral("<file>"));
}

// Rows as "a|b|c" (cut after the last non-empty cell) joined by "\n"; a failure as
// "open: ..." or "read: ..." with the error's description.
QString ReadSheet(const QString& file, int colsCount, bool utf8) {
    AdapterForExcel adapter;
    try {
        adapter.OpenFileForReading(file, colsCount);
    } catch (const ProgramError& e) {
        // The "open: " prefix separates failures raised while opening from those raised while
        // reading rows, which the broken-sheet rows rely on.
        return QStringLiteral("open: ") + Reason(e, file);
    }
    QStringList rows;
    try {
        // Rows are read until the adapter answers anything but RowRead; an error thrown mid-way
        // discards the rows gathered so far and returns only the "read: " text.
        for (;;) {
            QStringList cells;
            if (utf8) {
                Utf8Row row;
                if (adapter.ReadRowUtf8(row) != IFileAdapter::RowRead) break;
                // Every column up to kColsCount is taken, not just colsCount; columns past
                // colsCount come back empty and are cut with the trailing empties.
                for (int c = 1; c <= Utf8Row::kColsCount; ++c) {
                    const std::string_view v = row.Cell(c);
                    cells << QString::fromUtf8(v.data(), qsizetype(v.size()));
                }
            } else {
                RawRow row;
                if (adapter.ReadRow(row) != IFileAdapter::RowRead) break;
                for (int c = 1; c <= RawRow::kColsCount; ++c) cells << row.Cell(c);
            }
            while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
            // A row whose cells are all empty joins to "", so skipped rows show as blank lines, as
            // in the leading "\n" of the first data row.
            rows << cells.join(QLatin1Char('|'));
        }
    } catch (const ProgramError& e) {
        return QStringLiteral("read: ") + Reason(e, file);
    }
    return rows.join(QLatin1Char('\n'));
}

// All cells go into a single row numbered 1, so each expected string is one line.
QByteArray Cells(const QByteArray& cells) { return kSheetHead + "<sheetData><row r=\"1\">" + cells + "</row></sheetData></worksheet>"; }

QByteArray SharedStrings(const QByteArray& items) {
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items + "</sst>";
}

}  // namespace

class TestExcelXlsxSheet : public QObject {
    Q_OBJECT
private:
    // Holds every workbook the slots build; its files go with the object.
    QTemporaryDir m_dir;

private slots:
    void cellsAndRows_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<int>("colsCount");
        QTest::addColumn<QString>("expected");
        // Passed as sharedStrings, this keeps the fixture's shared strings.
        const QByteArray none;

        // Row 2 comes first, so row 1 shows empty; the row without r becomes row 3, where the
        // backward A3 and $E3 land in the next free columns B and C; the backward r="2" becomes
        // row 4; rows 7 and 9 hold no value and the ZZZZZZZ7 cell lies past the columns, so
        // nothing follows "4" despite the dimension A1:C9.
        QTest::newRow("sparse rows, missing and backward references")
            << kSheetHead + "<dimension ref=\"A1:C9\"/><sheetData><row r=\"2\"><c r=\"C2\"><v>1</v></c></row>"
                            "<row><c><v>2</v></c><c r=\"A3\"><v>3</v></c><c r=\"$E3\"><v>5</v></c></row>"
                            "<row r=\"2\"><c><v>4</v></c></row><row r=\"7\"/><row r=\"9\"><c r=\"B9\"/></row>"
                            "<row r=\"x\"><c r=\"ZZZZZZZ7\"><v>6</v></c></row></sheetData></worksheet>"
            << none << 96 << "\n||1\n2|3|5\n4";
        // Leading signs, zeros and spaces are dropped; "12abc" keeps its leading digits and "0x1A"
        // gives 0; 123456789012345678 comes back as 123456789012345680, the nearest double.
        QTest::newRow("integers")
            << Cells("<c><v>0</v></c><c><v>-0</v></c><c><v>123</v></c><c><v>-45</v></c><c><v>007</v></c>"
                     "<c><v>+12</v></c><c><v>  12</v></c><c><v>999999999999999</v></c><c><v>1000000000000000</v></c>"
                     "<c><v>123456789012345678</v></c><c><v>12abc</v></c><c><v>0x1A</v></c>")
            << none << 96 << "0|0|123|-45|7|12|12|999999999999999|1000000000000000|123456789012345680|12|0";
        // A comma is the decimal separator and trailing zeros go; 0.30000000000000004 shows as 0,3
        // because at most 15 significant digits are kept.
        QTest::newRow("decimals")
            << Cells("<c><v>12.5</v></c><c><v>-0.5</v></c><c><v>12.50</v></c><c><v>0.1</v></c><c><v>.5</v></c>"
                     "<c><v>5.</v></c><c><v>-0.0</v></c><c><v>99999.9999999999</v></c><c><v>0.30000000000000004</v></c>"
                     "<c><v>3.14159265358979</v></c><c><v>0.000123456789012345</v></c><c><v>1234567890.12345</v></c>"
                     "<c><v>0.001</v></c><c><v>1000</v></c><c><v>9.99999999999999</v></c>")
            << none << 96 << "12,5|-0,5|12,5|0,1|0,5|5|0|99999,9999999999|0,3|3,14159265358979|0,000123456789012345|1234567890,12345|0,001|1000|9,99999999999999";
        // Exponents are written out in full, e.g. 1E-7 as 0,0000001 and 2.5E+2 as 250;
        // 1.2345678901234567E+20 shows every integer digit of its double; 1e400, 1e-400, inf, nan,
        // "-" and both empty values give empty cells.
        QTest::newRow("exponents and oddities")
            << Cells("<c><v>1E-3</v></c><c><v>1.2345678901234567E+20</v></c><c><v>1E-7</v></c><c><v>1e5</v></c>"
                     "<c><v>2.5E+2</v></c><c><v>1E+15</v></c><c><v>1e400</v></c><c><v>1e-400</v></c><c><v>inf</v></c>"
                     "<c><v>nan</v></c><c><v>-</v></c><c><v></v></c><c><v/></c><c><v>5</v></c>")
            << none << 96 << "0,001|123456789012345667584|0,0000001|100000|250|1000000000000000||||||||5";
        // With the date styles 1 and 2, 43830 shows as 31.12.2019 and a time part is dropped;
        // serials 60 and 61 both give 01.03.1900, 0 gives 30.12.1899, and 2958466 gives
        // 01.01.10000; text and 1e300 give empty cells; styles 3, 4, 99 and -1 show the plain
        // number; t="d" keeps the date part of ISO text and keeps other text as it is.
        QTest::newRow("dates")
            << Cells("<c s=\"1\"><v>43830</v></c><c s=\"2\"><v>43831.75</v></c><c s=\"1\"><v>60</v></c>"
                     "<c s=\"1\"><v>61</v></c><c s=\"1\"><v>1</v></c><c s=\"1\"><v>0</v></c><c s=\"1\"><v>-1</v></c>"
                     "<c s=\"1\"><v>2958465</v></c><c s=\"1\"><v>2958466</v></c><c s=\"1\"><v>abc</v></c>"
                     "<c s=\"1\"><v>-0.5</v></c><c s=\"1\"><v>1e300</v></c><c s=\"3\"><v>1500</v></c><c s=\"4\"><v>5</v></c>"
                     "<c s=\"99\"><v>7</v></c><c s=\"-1\"><v>8</v></c><c t=\"d\"><v>2019-12-31T18:00:00</v></c>"
                     "<c t=\"d\"><v>2019-12-31</v></c><c t=\"d\"><v>вчера</v></c><c s=\"1\" t=\"n\"><v>43830</v></c>")
            << none << 96 << "31.12.2019|01.01.2020|01.03.1900|01.03.1900|01.01.1900|30.12.1899|29.12.1899|31.12.9999|01.01.10000||29.12.1899||1500|5|7|8|31.12.2019|31.12.2019|вчера|31.12.2019";
        QTest::newRow("flags, errors, formulas")
            << Cells("<c t=\"b\"><v>1</v></c><c t=\"b\"><v>0</v></c><c t=\"b\"><v>true</v></c><c t=\"b\"><v/></c>"
                     "<c t=\"b\"><v>x</v></c><c t=\"e\"><v>#N/A</v></c><c t=\"e\"/><c t=\"e\"><f>1/0</f></c>"
                     "<c t=\"str\"><f>A1</f><v>итог</v></c><c><f>1+1</f></c><c><v>1</v><v>2</v></c>"
                     "<c><v>1<x>2</x>3</v></c><c><extLst><v>9</v></extLst></c><c t=\"weird\"><v>4</v></c>")
            << none << 96 << "True|False|True|False|False|???|||итог||2|123||4";
        // Runs are joined and phonetic rPh text dropped; entities, character references and CDATA
        // decode; _xHHHH_ escapes decode, _x005F_ escapes an underscore, surrogate halves pair up,
        // and a malformed _x00zz_ stays literal; text outside t is lost; of two is the last
        // counts; a t deeper inside is is read; is without t="inlineStr" gives nothing.
        QTest::newRow("inline strings")
            << Cells("<c t=\"inlineStr\"><is><t>a</t></is></c>"
                     "<c t=\"inlineStr\"><is><r><rPr><b/></rPr><t>жир</t></r><r><t xml:space=\"preserve\"> ный </t></r></is></c>"
                     "<c t=\"inlineStr\"><is><t>漢</t><rPh sb=\"0\" eb=\"1\"><t>かん</t></rPh></is></c>"
                     "<c t=\"inlineStr\"><is><t>&amp;&lt;&gt;&quot;&#x41;&#1078;<![CDATA[<b>]]></t></is></c>"
                     "<c t=\"inlineStr\"><is><t>  </t></is></c><c t=\"inlineStr\"><is><t/></is></c>"
                     "<c t=\"inlineStr\"><is><t>_x000D__x000A_ и _x005F_x0041_ _xD83D__xDE00_ _x00zz_</t></is></c>"
                     "<c t=\"inlineStr\"><is><t>a<b>b</b>c</t></is></c><c t=\"inlineStr\"><is>вне t</is></c>"
                     "<c t=\"inlineStr\"><v>из v</v></c><c t=\"inlineStr\"><is><t>1</t></is><is><t>2</t></is></c>"
                     "<c t=\"inlineStr\"><is><x><t>глубоко</t></x></is></c><c><is><t>без типа</t></is></c>")
            << none << 96 << "a|жир ный |漢|&<>\"Aж<b>|  ||\r\n и _x0041_ 😀 _x00zz_|abc||из v|2|глубоко";
        // An index with leading digits like "1abc" picks item 1, while " 1", -1 and an empty index
        // give empty cells; the nested si adds to item 5 without shifting item 6; the lowercase
        // _x005f_ still decodes; the item's CRLF reads back as LF.
        QTest::newRow("shared strings")
            << Cells("<c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c t=\"s\"><v>3</v></c>"
                     "<c t=\"s\"><v>4</v></c><c t=\"s\"><v>5</v></c><c t=\"s\"><v>-1</v></c><c t=\"s\"><v>1abc</v></c>"
                     "<c t=\"s\"><v> 1</v></c><c t=\"s\"><v/></c><c t=\"s\"><v>6</v></c>")
            << SharedStrings("<si><t>один</t></si><si><r><t>мно</t></r><r><rPr/><t xml:space=\"preserve\">го </t></r>"
                             "<r><t>частей</t></r></si><si><t>кан</t><rPh><t>фон</t></rPh></si><si/>"
                             "<si><t>_x0009_таб &amp; _x005f_</t></si><si><x><si><t>в</t></si><t>нутри</t></x></si>"
                             "<si><t>\n  строки \r\n</t></si>")
            << 96 << "один|много частей|кан||\tтаб & _|внутри||много частей|||\n  строки \n";
        // An empty shared string counts as a value, so rows 2 to 4 appear (giving "1\n\n\n"),
        // while row 6 with an empty number adds nothing.
        QTest::newRow("a row whose only value is an empty text")
            << kSheetHead + "<sheetData><row r=\"1\"><c><v>1</v></c></row><row r=\"4\"><c t=\"s\"><v>0</v></c></row>"
                            "<row r=\"6\"><c><v></v></c></row></sheetData></worksheet>"
            << SharedStrings("<si><t></t></si>") << 96 << "1\n\n\n";
        // With two columns the third value is dropped, and row 3, whose only value sits in column
        // D, adds no row at all.
        QTest::newRow("values past the column count")
            << kSheetHead + "<sheetData><row r=\"1\"><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>"
                            "<row r=\"3\"><c r=\"D3\"><v>4</v></c></row></sheetData></worksheet>"
            << none << 2 << "1|2";
        // Elements between sheetData and a row are passed over, the cell inside y is read, and the
        // nested row's cell becomes column B of row 2; the cell inside a cell, the cell directly
        // in sheetData, and the row after sheetData closes are all ignored; the inner empty
        // sheetData ends nothing.
        QTest::newRow("nested rows and cells")
            << kSheetHead + "<sheetData><x><row r=\"2\"><y><c><v>1</v></c></y><row r=\"5\"><c><v>2</v></c></row>"
                            "<c><c><v>3</v></c></c></row></x><c><v>9</v></c><sheetData/><row><c><v>4</v></c></row>"
                            "</sheetData><row><c><v>5</v></c></row></worksheet>"
            << none << 96 << "\n1|2\n4";
        // The first sheetData, empty here, is the only one read.
        QTest::newRow("no cells")
            << kSheetHead + "<sheetData/><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>" << none << 96 << "";
        QTest::newRow("no sheet data") << kSheetHead + "<row><c><v>1</v></c></row></worksheet>" << none << 96 << "";
        // Entity references are dropped, not expanded: "1&e;" gives 1, the &c; cell does not
        // appear, and "a&e;b" gives ab.
        QTest::newRow("an entity stays unresolved")
            << "<!DOCTYPE worksheet [<!ENTITY e \"5\"><!ENTITY c \"<c><v>6</v></c>\">]>" + kSheetHead +
                   "<sheetData><row><c><v>1&e;</v></c>&c;<c><v>&e;</v></c><c t=\"inlineStr\"><is><t>a&e;b</t></is></c>"
                   "</row></sheetData></worksheet>"
            << none << 96 << "1||ab";
        // Damage 200000 bytes past the end of sheetData does not fail the read.
        QTest::newRow("garbage far after the cells")
            << kSheetHead + "<sheetData><row><c><v>1</v></c></row></sheetData>" + QByteArray(200000, ' ') + "<broken"
            << none << 96 << "1";
        // A 3000000-byte text reads whole; the 10000001-byte one in the broken sheets fails.
        QTest::newRow("a long cell")
            << Cells("<c t=\"inlineStr\"><is><t>" + QByteArray(3000000, 'x') + "</t></is></c><c><v>2</v></c>") << none << 2
            << QString(3000000, QLatin1Char('x')) + "|2";
    }
    // Each sheet is read once as raw rows and once as UTF-8 rows, and both must give the same
    // text.
    void cellsAndRows() {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(int, colsCount);
        QFETCH(QString, expected);
        const QString file = m_dir.filePath(QStringLiteral("sheet.xlsx"));
        QVERIFY(MakeWorkbook(file, sheet, sharedStrings));
        const QString rows = ReadSheet(file, colsCount, false);
        QCOMPARE(rows, expected);
        QCOMPARE(ReadSheet(file, colsCount, true), expected);
    }

    // A reader dropped after its first rows stops the pass running ahead of it, however far ahead.
    void droppedReaderStopsItsPass() {
        // 60000 one-cell rows numbered 1 to 60000, so the last row read holds its own number.
        QByteArray rows;
        for (int r = 1; r <= 60000; ++r) rows += "<row><c><v>" + QByteArray::number(r) + "</v></c></row>";
        const QString file = m_dir.filePath(QStringLiteral("long.xlsx"));
        QVERIFY(MakeWorkbook(file, kSheetHead + "<sheetData>" + rows + "</sheetData></worksheet>", QByteArray()));
        // Each adapter goes out of scope at the end of its pass with rows still unread; with 0 no
        // row is read at all.
        for (const int taken : {0, 1, 200, 59999}) {
            AdapterForExcel adapter;
            adapter.OpenFileForReading(file, 96);
            Utf8Row row;
            for (int i = 0; i < taken; ++i) QCOMPARE(adapter.ReadRowUtf8(row), int(IFileAdapter::RowRead));
            if (taken > 0) QCOMPARE(row.Cell(1), std::string_view(QByteArray::number(taken).constData()));
        }
    }

    // Broken sheets fail as before: where the damage lies decides whether opening or reading fails.
    void brokenSheets_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<QString>("expected");
        const QByteArray none;
        QByteArray rows;
        // 300 rows put the damage of some rows below behind a run of sound rows.
        for (int r = 1; r <= 300; ++r) rows += "<row><c><v>" + QByteArray::number(r) + "</v></c></row>";
        // The "open: " or "read: " prefix of each expected text tells which stage fails; the
        // messages after "книги: " come from libxml2.
        QTest::newRow("not XML") << QByteArray("no xml") << none << "open: Не удалось прочитать файл \"<file>\": ошибка в части \"xl/worksheets/sheet2.xml\" книги: Document is empty (строка 1)";
        QTest::newRow("broken before the cells") << kSheetHead + "<dimension ref=\"A1\"><sheetData>" << none << "read: Не удалось прочитать файл \"<file>\": ошибка в части \"xl/worksheets/sheet2.xml\" книги: Extra content at the end of the document (строка 1)";
        QTest::newRow("cut in a cell") << kSheetHead + "<sheetData>" + rows + "<row><c><v>2" << none << "read: Не удалось прочитать файл \"<file>\": ошибка в части \"xl/worksheets/sheet2.xml\" книги: Extra content at the end of the document (строка 1)";
        QTest::newRow("bad tag after rows") << kSheetHead + "<sheetData>" + rows + "<row><c></x></row>" << none << "read: Не удалось прочитать файл \"<file>\": ошибка в части \"xl/worksheets/sheet2.xml\" книги: Opening and ending tag mismatch: c line 1 and x (строка 1)";
        // The control character in the first cell fails opening, not reading.
        QTest::newRow("bad character") << kSheetHead + "<sheetData><row><c><v>1\x01</v></c></row></sheetData></worksheet>"
                                        << none << "open: Не удалось прочитать файл \"<file>\": ошибка в части \"xl/worksheets/sheet2.xml\" книги: PCDATA invalid Char value 1 (строка 1)";
        // 1048577 is one past the sheet's limit of 1048576 rows, which the adapter checks itself.
        QTest::newRow("row past the sheet")
            << kSheetHead + "<sheetData>" + rows + "<row r=\"1048577\"><c><v>2</v></c></row></sheetData></worksheet>" << none
            << "read: Не удалось прочитать файл \"<file>\": номер строки 1048577 больше, чем строк в листе Excel (1048576).";
        // Damage in the shared strings fails opening.
        QTest::newRow("broken shared strings") << Cells("<c t=\"s\"><v>0</v></c>") << QByteArray("<sst><si><t>a</si>") << "open: Не удалось прочитать файл \"<file>\": ошибка в части \"xl/sharedStrings.xml\" книги: Opening and ending tag mismatch: t line 1 and si (строка 1)";
        // One byte past ten million in a single text node is refused by the parser.
        QTest::newRow("huge cell")
            << Cells("<c t=\"inlineStr\"><is><t>" + QByteArray(10000001, 'x') + "</t></is></c>") << none << "read: Не удалось прочитать файл \"<file>\": ошибка в части \"xl/worksheets/sheet2.xml\" книги: xmlSAX2Characters: huge text node (строка 1)";
        QTest::newRow("huge shared string")
            << Cells("<c t=\"s\"><v>0</v></c>") << SharedStrings("<si><t>" + QByteArray(10000001, 'x') + "</t></si>") << "open: Не удалось прочитать файл \"<file>\": ошибка в части \"xl/sharedStrings.xml\" книги: xmlSAX2Characters: huge text node (строка 1)";
    }
    void brokenSheets() {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(QString, expected);
        const QString file = m_dir.filePath(QStringLiteral("broken.xlsx"));
        QVERIFY(MakeWorkbook(file, sheet, sharedStrings));
        // Broken sheets are read with all 96 columns, raw and then as UTF-8.
        const QString rows = ReadSheet(file, 96, false);
        QCOMPARE(rows, expected);
        QCOMPARE(ReadSheet(file, 96, true), expected);
    }
};

VELMORA_TEST_MAIN(TestExcelXlsxSheet)
#include "tst_excel_xlsx_sheet.moc"
