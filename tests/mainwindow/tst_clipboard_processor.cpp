/*
 * Tests ClipboardProcessor on a RawTable of 96 data columns, using a MemoryClipboardText as the
 * clipboard. The tests cover reading tab-separated clipboard text into a block, copying selections
 * out as text with quoting, and pasting under each selection shape: current cell, block, whole
 * rows, whole columns and none. Selections are built by small helpers, and a Requests object logs
 * the processor's signals in order, so each test can check the store, select, refresh and restore
 * sequence. Answers to the processor's questions are queued with pushAnswer before the paste that
 * asks, and init resets the table, the clipboard and the list of shown messages for every test.
 */
#include "data/document/raw_table.h"
#include "mainwindow/clipboard_processor.h"
#include "mainwindow/clipboard_processor_text.h"
#include "test_sandbox.h"
#include "shared/program_error.h"
#include "../processing/rows_write_failure.h"

namespace {

// Line end that the processor writes after every copied row, the last one included.
const QString kCrLf = QStringLiteral("\r\n");

// Every cell (r, c) holds "r.c".
void fill(RawTable& t, int rows) {
    // Table cleared, then rows 1 to rows added; columns run 1 to 96. The "r.c" values let a check
    // tell which original cells survived a paste.
    t.Initialize();
    t.AddNewLines(rows);
    for (int r = 1; r <= rows; ++r) {
        RawRow row;
        for (int c = 1; c <= 96; ++c) row.SetCell(c, QStringLiteral("%1.%2").arg(r).arg(c));
        t.SetRow(r, row);
    }
}

// Cells of a block, "a|b;c|d".
QString cells(RawTable& t, int top, int left, int bottom, int right) {
    // Rows and columns inclusive. Cells are joined with | and rows with ;, so an empty cell shows
    // as two bars side by side.
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList l;
        for (int c = left; c <= right; ++c) l << t.GetCell(r, c);
        lines << l.join('|');
    }
    return lines.join(';');
}

TSelectionInfo cellSel(int row, int col, int totalRows) {
    // Only the cell position and row total are set; every other field keeps its default.
    TSelectionInfo s;
    s.Left = col;
    s.Top = row;
    s.TotalRowsCount = totalRows;
    return s;
}

TSelectionInfo blockSel(int top, int left, int bottom, int right, int totalRows) {
    return TSelectionInfo::Block(top, left, bottom, right, totalRows);
}

// Whole rows (kind 2) or columns (kind 3) by their numbers.
TSelectionInfo linesSel(int kind, const QList<int>& lines, int totalRows) {
    // flags is indexed by line number, so it needs last + 1 entries. For {2, 4}: last is 4 and
    // flags is 0,0,1,0,1. An empty list leaves last at 0 and a single zero flag, which is the
    // empty selection used in the copy test.
    TSelectionInfo s;
    s.SelectionType = kind;
    s.TotalRowsCount = totalRows;
    int last = 0;
    for (int l : lines) last = qMax(last, l);
    QByteArray flags(last + 1, char(0));
    for (int l : lines) flags[l] = 1;
    s.SetSelectedFlagsArray(flags, last);
    return s;
}

// The processor's requests to its holder, in order.
class Requests : public QObject {
public:
    // Each signal appends one entry. OnSetSelection is logged as "select
    // type:top,left-bottom,right".
    explicit Requests(ClipboardProcessor& p) {
        connect(&p, &ClipboardProcessor::OnStoreSelection, this, [this] { log << "store"; });
        connect(&p, &ClipboardProcessor::OnRestoreSelection, this, [this] { log << "restore"; });
        connect(&p, &ClipboardProcessor::OnRefreshVisible, this, [this] { log << "refresh"; });
        connect(&p, &ClipboardProcessor::OnSetSelection, this, [this](const TSelectionInfo& s) {
            log << QStringLiteral("select %1:%2,%3-%4,%5").arg(s.SelectionType).arg(s.Top).arg(s.Left).arg(s.Bottom).arg(s.Right);
        });
    }
    QStringList log;
};

// One "title: text" entry per recorded message box, in the order shown.
QStringList shownTexts() {
    QStringList l;
    for (const auto& s : testsupport::Ui().shown) l << s.title + ": " + s.text;
    return l;
}

// Question shown when the block does not fit the selection. Some pastes insert extra sentences
// between it and kAsk.
const QString kQuestion = QStringLiteral(
    "Вставка: Выделенная область не соответствует данным, которые находятся в буфере обмена. Чтобы осуществить "
    "вставку, границы выделения придется изменить.");
const QString kAsk = QStringLiteral("\r\n\r\nОсуществлять вставку?");

}  // namespace

class TestClipboardProcessor : public QObject {
    Q_OBJECT
    RawTable t;
    MemoryClipboardText clip;

    // Writes the text, then pastes it onto the table with the given selection, which may be null.
    void paste(const QString& text, const TSelectionInfo* sel, ClipboardProcessor& p) {
        clip.WriteText(text);
        p.PasteFromClipboard(t, sel);
    }

private slots:
    void init() {
        testsupport::Ui().shown.clear();
        clip.Clear();
        t.Initialize();
    }

    void dimensions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::newRow("CR LF with the last line end") << "a\tb\r\nc\td\r\n" << 2 << 2;
        QTest::newRow("CR LF without the last line end") << "a\tb\r\nc\td" << 2 << 2;
        QTest::newRow("LF only") << "a\tb\nc\td\n" << 2 << 2;
        QTest::newRow("CR only") << "a\rb" << 2 << 1;
        // A lone CR at the very end starts no further row.
        QTest::newRow("trailing CR is no row") << "a\tb\r" << 1 << 2;
        // The empty line counts as row 2, but the final line end adds no third row.
        QTest::newRow("empty last line") << "a\r\n\r\n" << 2 << 1;
        // Empty text still reads as one empty cell.
        QTest::newRow("empty text") << "" << 1 << 1;
        QTest::newRow("one cell with its line end") << "x\r\n" << 1 << 1;
        // A quoted cell keeps its TAB and CR LF, so the whole text is one row of two cells.
        QTest::newRow("quoted TAB and line break") << "\"a\tb\r\nc\"\td\r\n" << 1 << 2;
        // An unclosed quote is read as plain text, so the CR LF splits it into two rows.
        QTest::newRow("unclosed quote is text") << "\"abc\r\nd" << 2 << 1;
        QTest::newRow("text behind a closing quote") << "\"a\"b\tc" << 1 << 2;
        // Everything after the NUL is ignored, leaving rows "a" and "b".
        QTest::newRow("NUL ends the text") << QStringLiteral("a\r\nb") + QChar(0) + QStringLiteral("\r\nc\r\nd") << 2 << 1;
    }
    void dimensions() {
        QFETCH(QString, text);
        ClipboardProcessor p(clip);
        int32_t r = -1, c = -1;
        // Before any text has been loaded, no dimensions are given.
        QVERIFY(!p.GetClipboardBlockDimensions(r, c));
        clip.WriteText(text);
        QVERIFY(p.LoadTextFromClipboard());
        QVERIFY(p.GetClipboardBlockDimensions(r, c));
        QTEST(int(r), "rows");
        QTEST(int(c), "cols");
    }

    void rowsRead_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("lines");
        // Limit 0 fits every row to the width of the first. "d" is padded to d||, and the
        // four-cell row is cut to three.
        QTest::newRow("short line padded, long line cut") << "a\tb\tc\r\nd\r\ne\tf\tg\th" << 0 << "a|b|c;d||;e|f|g";
        QTest::newRow("column limit") << "a\tb\tc\r\nd\te" << 2 << "a|b;d|e";
        // Inside a quoted cell a doubled quote becomes one quote, so """q" reads as "q.
        QTest::newRow("quotes undone") << "\"x\ty\"\t\"say \"\"hi\"\"\"\r\n\"\"\"q\"\tz\r\n" << 0 << "x\ty|say \"hi\";\"q|z";
        QTest::newRow("quoted line break") << "\"1\r\n2\"\tb\r\n" << 0 << "1\r\n2|b";
        QTest::newRow("lone LF ends a line") << "a\tb\nc\td" << 0 << "a|b;c|d";
        QTest::newRow("empty last line read") << "a\r\n\r\n" << 0 << "a;";
        // A quote that does not open the cell is kept as ordinary text.
        QTest::newRow("quote inside a cell stays") << "5\" экран\tb" << 0 << "5\" экран|b";
    }
    void rowsRead() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        ClipboardBlock b;
        b.Load(text);
        std::vector<QString> cellsRead;
        int32_t n = 0;
        QStringList lines;
        // ReadRow fills cellsRead and puts the cell count in n; it returns false once no row is
        // left.
        while (b.ReadRow(cellsRead, n, limit)) {
            QStringList l;
            for (int k = 0; k < n; ++k) l << cellsRead[size_t(k)];
            lines << l.join('|');
        }
        QTEST(lines.join(';'), "lines");
    }

    void copyBlockWithEmptyCell() {
        t.AddNewLines(2);
        const QStringList v{"a", "", "c", "d", "e", "f"};
        for (int i = 0; i < 6; ++i) t.SetCell(1 + i / 3, 1 + i % 3, v[i]);
        ClipboardProcessor p(clip);
        p.CopyBlockToClipboard(t, blockSel(1, 1, 2, 3, 2));
        QString text;
        QVERIFY(clip.ReadText(text));
        // The empty cell gives two TABs in a row, and the last row also ends in CR LF.
        QCOMPARE(text, QStringLiteral("a\t\tc\r\nd\te\tf\r\n"));
    }

    void copyQuotesWhatWouldSplit_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("copied");
        QTest::newRow("plain") << "abc" << "abc";
        QTest::newRow("TAB") << "a\tb" << "\"a\tb\"";
        QTest::newRow("CR LF") << "a\r\nb" << "\"a\r\nb\"";
        QTest::newRow("LF") << "a\nb" << "\"a\nb\"";
        // A leading quote forces quoting, and every quote inside is doubled.
        QTest::newRow("leading quote") << "\"x\" y" << "\"\"\"x\"\" y\"";
        // A quote that is not leading is copied as it is, matching how reading treats it.
        QTest::newRow("quote inside") << "5\" экран" << "5\" экран";
        QTest::newRow("empty") << "" << "";
    }
    void copyQuotesWhatWouldSplit() {
        QFETCH(QString, cell);
        QFETCH(QString, copied);
        t.AddNewLines(1);
        t.SetCell(1, 2, cell);
        t.SetCell(1, 3, QStringLiteral("z"));
        ClipboardProcessor p(clip);
        QString text;
        p.CopyBlockToClipboard(t, cellSel(1, 2, 1));
        QVERIFY(clip.ReadText(text));
        QCOMPARE(text, copied + kCrLf);
        // The same quoting applies when the cell is followed by another in a block.
        p.CopyBlockToClipboard(t, blockSel(1, 2, 1, 3, 1));
        QVERIFY(clip.ReadText(text));
        QCOMPARE(text, copied + QStringLiteral("\tz\r\n"));
    }

    void copyRowNumberColumn() {
        fill(t, 6);
        ClipboardProcessor p(clip);
        // Column 0 is the row-number column; copying it gives the row number itself.
        p.CopyBlockToClipboard(t, cellSel(5, 0, 6));
        QString text;
        QVERIFY(clip.ReadText(text));
        QCOMPARE(text, QStringLiteral("5\r\n"));
    }

    void copyOfAnEmptySelectionLeavesTheClipboard() {
        fill(t, 3);
        clip.WriteText(QStringLiteral("keep"));
        ClipboardProcessor p(clip);
        // An empty row selection writes nothing, so the earlier clipboard text survives.
        p.CopyBlockToClipboard(t, linesSel(TSelectionInfo::kRows, {}, 3));
        QString text;
        QVERIFY(clip.ReadText(text));
        QCOMPARE(text, QStringLiteral("keep"));
    }

    void roundTrip_data() {
        QTest::addColumn<bool>("lastRowEmpty");
        QTest::newRow("last row filled") << false;
        QTest::newRow("last row empty") << true;
    }
    void roundTrip() {
        QFETCH(bool, lastRowEmpty);
        // Twelve values fill rows 1 to 4 across columns 1 to 3. They mix TABs, line breaks,
        // quotes, blanks and a trailing CR LF, all of which must come back unchanged through a
        // copy and a paste.
        const QStringList values{"a\tb", "line1\r\nline2", "\"quoted\"", "", "x\"y", "lf\nonly", "cr\ronly", "\"",
                                 "  blanks  ", "end\r\n", "Ёлка", "\t"};
        t.AddNewLines(10);
        for (int i = 0; i < values.size(); ++i) t.SetCell(1 + i / 3, 1 + i % 3, values[i]);
        if (lastRowEmpty)
            for (int c = 1; c <= 3; ++c) t.SetCell(4, c, QString());
        const QString before = cells(t, 1, 1, 4, 3);
        ClipboardProcessor p(clip);
        p.CopyBlockToClipboard(t, blockSel(1, 1, 4, 3, 10));
        // On an equal selection elsewhere, and from the current cell.
        const TSelectionInfo equal = blockSel(5, 4, 8, 6, 10);
        p.PasteFromClipboard(t, &equal);
        QCOMPARE(cells(t, 5, 4, 8, 6), before);
        // From the current cell (7, 10) the 4-by-3 block lands on rows 7 to 10 and columns 10 to
        // 12. It fits, so the row count stays at 10.
        const TSelectionInfo current = cellSel(7, 10, 10);
        p.PasteFromClipboard(t, &current);
        QCOMPARE(cells(t, 7, 10, 10, 12), before);
        QCOMPARE(t.RowsCount(), 10);
        // Into an empty document.
        t.Initialize();
        // A null selection on an empty table appends the four rows the block needs.
        p.PasteFromClipboard(t, nullptr);
        QCOMPARE(t.RowsCount(), 4);
        QCOMPARE(cells(t, 1, 1, 4, 3), before);
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // Each strategy with the cells it writes, the questions and the requests to the holder.
    void pasteCurrentCellWritesTheBlockAndSelectsIt() {
        fill(t, 10);
        ClipboardProcessor p(clip);
        Requests req(p);
        const TSelectionInfo sel = cellSel(3, 5, 10);
        // The pasted cells land at (3, 5) and (3, 6), leaving the neighbours alone. Afterwards the
        // selection is set to that block as type 1.
        paste(QStringLiteral("1\t2\r\n"), &sel, p);
        QCOMPARE(cells(t, 3, 4, 3, 7), QStringLiteral("3.4|1|2|3.7"));
        QCOMPARE(req.log, (QStringList{"refresh", "select 1:3,5-3,6"}));
    }

    void pasteOneCellWithoutItsLineEnd() {
        fill(t, 3);
        ClipboardProcessor p(clip);
        Requests req(p);
        const TSelectionInfo sel = cellSel(2, 2, 3);
        // The final line end is not part of the cell. Pasting onto a one-cell block sends no
        // select request, only a refresh.
        paste(QStringLiteral("x\r\n"), &sel, p);
        QCOMPARE(t.GetCell(2, 2), QStringLiteral("x"));
        const TSelectionInfo one = blockSel(3, 3, 3, 3, 3);
        paste(QStringLiteral("\"a\r\nb\"\r\n"), &one, p);
        QCOMPARE(t.GetCell(3, 3), QStringLiteral("a\r\nb"));
        QCOMPARE(req.log, (QStringList{"refresh", "refresh"}));
    }

    void pasteSmallerBlockInsideSelectionAsksNothing() {
        fill(t, 10);
        ClipboardProcessor p(clip);
        Requests req(p);
        const TSelectionInfo sel = blockSel(2, 2, 6, 5, 10);
        // A 3-by-2 block inside a 5-by-4 selection is written at its top-left corner without a
        // question. The selection then shrinks to 2,2-4,3.
        paste(QStringLiteral("a\tb\r\nc\td\r\ne\tf\r\n"), &sel, p);
        QCOMPARE(cells(t, 2, 2, 6, 5),
                 QStringLiteral("a|b|2.4|2.5;c|d|3.4|3.5;e|f|4.4|4.5;5.2|5.3|5.4|5.5;6.2|6.3|6.4|6.5"));
        QVERIFY(testsupport::Ui().shown.isEmpty());
        QCOMPARE(req.log, (QStringList{"refresh", "select 1:2,2-4,3"}));
    }

    void pasteLargerBlockAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void pasteLargerBlockAsks() {
        QFETCH(bool, yes);
        fill(t, 10);
        ClipboardProcessor p(clip);
        Requests req(p);
        testsupport::Ui().pushAnswer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        const TSelectionInfo sel = blockSel(2, 2, 3, 3, 10);
        paste(QStringLiteral("a\tb\r\nc\td\r\ne\tf\r\n"), &sel, p);
        QCOMPARE(shownTexts(), QStringList{kQuestion + kAsk});
        if (yes) {
            QCOMPARE(cells(t, 2, 2, 4, 3), QStringLiteral("a|b;c|d;e|f"));
            // Before asking, the processor stores the selection and selects the enlarged block. A
            // Yes writes, refreshes and selects again; a No restores the selection and leaves the
            // cells alone.
            QCOMPARE(req.log, (QStringList{"store", "select 1:2,2-4,3", "refresh", "select 1:2,2-4,3"}));
        } else {
            QCOMPARE(cells(t, 2, 2, 4, 3), QStringLiteral("2.2|2.3;3.2|3.3;4.2|4.3"));
            QCOMPARE(req.log, (QStringList{"store", "select 1:2,2-4,3", "restore"}));
        }
    }

    // A paste whose writes do not last leaves the cells and the selection as they were before its
    // question showed the block.
    void refusedPasteRestoresTheSelection() {
        fill(t, 10);
        ClipboardProcessor p(clip);
        Requests req(p);
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        const TSelectionInfo sel = blockSel(2, 2, 3, 3, 10);
        bool raised = false;
        {
            // The failure is scoped to this block so it ends before the checks below run.
            const writefailure::RowsWriteFailure failing(writefailure::Failure::CommitAfterCellWrites);
            try {
                paste(QStringLiteral("a\tb\r\nc\td\r\ne\tf\r\n"), &sel, p);
            } catch (const ProgramError&) {
                raised = true;
            }
        }
        QVERIFY(raised);
        QCOMPARE(cells(t, 2, 2, 4, 3), QStringLiteral("2.2|2.3;3.2|3.3;4.2|4.3"));
        // The refresh happens, but the select of a completed paste is replaced by a restore, and
        // the cells keep their values.
        QCOMPARE(req.log, (QStringList{"store", "select 1:2,2-4,3", "refresh", "restore"}));
    }

    void pasteBeyondTheLastRow() {
        fill(t, 10);
        ClipboardProcessor p(clip);
        const QString five = QStringLiteral("a\tb\r\nc\td\r\ne\tf\r\ng\th\r\ni\tj\r\n");
        const TSelectionInfo current = cellSel(8, 1, 10);
        // Five rows from row 8 of 10 need rows 8 to 12, so two rows are appended without a
        // question. Column 3 of the new rows is empty.
        paste(five, &current, p);
        QCOMPARE(t.RowsCount(), 12);
        QCOMPARE(cells(t, 8, 1, 12, 3), QStringLiteral("a|b|8.3;c|d|9.3;e|f|10.3;g|h|;i|j|"));
        QVERIFY(testsupport::Ui().shown.isEmpty());

        fill(t, 10);
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        const TSelectionInfo block = blockSel(8, 1, 9, 2, 10);
        paste(five, &block, p);
        // A block selection that would grow the table asks, adding the sentence about new rows.
        QCOMPARE(shownTexts(), QStringList{kQuestion + QStringLiteral(" Кроме того, будут добавлены новые строки.") + kAsk});
        QCOMPARE(t.RowsCount(), 12);
        QCOMPARE(cells(t, 12, 1, 12, 2), QStringLiteral("i|j"));
    }

    void pasteAtTheLastColumns() {
        fill(t, 4);
        ClipboardProcessor p(clip);
        const QString wide = QStringLiteral("a\tb\tc\td\r\ne\tf\tg\th\r\n");
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        const TSelectionInfo one = blockSel(1, 95, 1, 95, 4);
        // Four clipboard columns starting at column 95 keep only two, 95 and 96; a block selection
        // asks and mentions the dropped columns.
        paste(wide, &one, p);
        QCOMPARE(shownTexts(), QStringList{kQuestion +
                                           QStringLiteral(" Кроме того, часть столбцов из вставляемых даных будет "
                                                          "отброшена, поскольку не помещается в область "
                                                          "редактирования.") +
                                           kAsk});
        QCOMPARE(cells(t, 1, 94, 2, 96), QStringLiteral("1.94|a|b;2.94|e|f"));

        fill(t, 4);
        testsupport::Ui().shown.clear();
        const TSelectionInfo current = cellSel(3, 95, 4);
        // From a current cell the same cut is made without asking.
        paste(wide, &current, p);
        QVERIFY(testsupport::Ui().shown.isEmpty());
        QCOMPARE(cells(t, 3, 94, 4, 96), QStringLiteral("3.94|a|b;4.94|e|f"));

        fill(t, 4);
        testsupport::Ui().pushAnswer(MsgAnswer::No);
        const TSelectionInfo bottomRight = blockSel(4, 96, 4, 96, 4);
        // At the bottom-right cell both extra sentences appear, and a No adds no rows.
        paste(wide, &bottomRight, p);
        QVERIFY(testsupport::Ui().shown.last().text.contains(
            QStringLiteral(" Кроме того, будут добавлены новые строки. Часть столбцов из вставляемых даных будет "
                           "отброшена, поскольку не помещается в область редактирования.")));
        QCOMPARE(t.RowsCount(), 4);
    }

    void pasteOneCellRepeats() {
        fill(t, 8);
        ClipboardProcessor p(clip);
        const TSelectionInfo block = blockSel(2, 3, 4, 6, 8);
        // A single-cell clipboard fills every cell of the block; the cells around it are
        // untouched.
        paste(QStringLiteral("z\r\n"), &block, p);
        QCOMPARE(cells(t, 1, 2, 5, 7),
                 QStringLiteral("1.2|1.3|1.4|1.5|1.6|1.7;2.2|z|z|z|z|2.7;3.2|z|z|z|z|3.7;4.2|z|z|z|z|4.7;"
                                "5.2|5.3|5.4|5.5|5.6|5.7"));
        const TSelectionInfo rows = linesSel(TSelectionInfo::kRows, {6, 8}, 8);
        // On whole rows 6 and 8 the one value fills all 96 columns, even without a line end; row 7
        // is untouched.
        paste(QStringLiteral("w"), &rows, p);
        QCOMPARE(cells(t, 6, 1, 8, 1), QStringLiteral("w;7.1;w"));
        QCOMPARE(t.GetCell(8, 96), QStringLiteral("w"));
        // An empty text empties the selected cells.
        paste(QString(), &block, p);
        QCOMPARE(cells(t, 3, 3, 3, 6), QStringLiteral("|||"));
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    void pasteFullRowOnSelectedRows() {
        fill(t, 8);
        ClipboardProcessor p(clip);
        QStringList row;
        for (int c = 1; c <= 96; ++c) row << QStringLiteral("n%1").arg(c);
        const TSelectionInfo rows = linesSel(TSelectionInfo::kRows, {2, 5, 6}, 8);
        // The 96-column row is written to each selected row, and unselected rows keep their
        // values.
        paste(row.join('\t') + kCrLf, &rows, p);
        for (int r : {2, 5, 6}) QCOMPARE(cells(t, r, 1, r, 96), row.join('|'));
        QCOMPARE(t.GetCell(3, 1), QStringLiteral("3.1"));
    }

    void pasteColumnOnSelectedColumns() {
        fill(t, 6);
        ClipboardProcessor p(clip);
        const TSelectionInfo cols = linesSel(TSelectionInfo::kColumns, {4, 7}, 6);
        // The three values go to the top three cells of each selected column; lower rows and other
        // columns keep their values.
        paste(QStringLiteral("a\r\nb\r\nc\r\n"), &cols, p);
        QCOMPARE(cells(t, 1, 4, 6, 4), QStringLiteral("a;b;c;4.4;5.4;6.4"));
        QCOMPARE(cells(t, 1, 7, 6, 7), QStringLiteral("a;b;c;4.7;5.7;6.7"));
        QCOMPARE(t.GetCell(1, 5), QStringLiteral("1.5"));
    }

    void mismatchOnSeparateRanges_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("column block on two row ranges")
            << int(TSelectionInfo::kRows) << "a\r\nb\r\n"
            << "   - выбрать несколько нужных колонок (не обязательно следующих друг за другом).";
        QTest::newRow("row block on two column ranges")
            << int(TSelectionInfo::kColumns) << "a\tb\r\n"
            << "   - выбрать несколько нужных строк (не обязательно следующих друг за другом).";
    }
    void mismatchOnSeparateRanges() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, lastLine);
        fill(t, 6);
        ClipboardProcessor p(clip);
        // Rows or columns 2 and 4 are not adjacent, and the clipboard block does not match the
        // lines, so the paste is refused. Nothing is written, and the last line of the message
        // depends on the selection kind.
        const TSelectionInfo sel = linesSel(kind, {2, 4}, 6);
        const QString before = cells(t, 1, 1, 6, 6);
        paste(text, &sel, p);
        QCOMPARE(cells(t, 1, 1, 6, 6), before);
        const QStringList lines{
            "Данные не могут быть вставлены из-за несоответствия области копирования и области вставки. "
            "Попробуйте сделать следующее:",
            "", "   - выбрать одну клетку;", "   - выбрать непрерывную прямоугольную область;", lastLine};
        QCOMPARE(shownTexts(), QStringList{"Вставка: " + lines.join(kCrLf)});
    }

    void pasteIntoEmptyTable() {
        ClipboardProcessor p(clip);
        Requests req(p);
        // The empty second line makes two rows, selected as a type 1 block. A lone cell is
        // selected as type 0 instead.
        paste(QStringLiteral("a\r\n\r\n"), nullptr, p);
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(cells(t, 1, 1, 2, 1), QStringLiteral("a;"));
        QCOMPARE(req.log, (QStringList{"refresh", "select 1:1,1-2,1"}));
        t.Initialize();
        req.log.clear();
        paste(QStringLiteral("solo"), nullptr, p);
        QCOMPARE(t.GetCell(1, 1), QStringLiteral("solo"));
        QCOMPARE(req.log, (QStringList{"refresh", "select 0:1,1-1,1"}));
    }

    void pasteLfOnlyText() {
        fill(t, 4);
        ClipboardProcessor p(clip);
        const TSelectionInfo sel = cellSel(1, 1, 4);
        paste(QStringLiteral("a\tb\nc\td"), &sel, p);
        QCOMPARE(cells(t, 1, 1, 2, 3), QStringLiteral("a|b|1.3;c|d|2.3"));
    }

    void pasteWithoutText() {
        fill(t, 2);
        ClipboardProcessor p(clip);
        const TSelectionInfo sel = cellSel(1, 1, 2);
        // The clipboard was cleared in init, so the paste only reports that it holds no text.
        p.PasteFromClipboard(t, &sel);
        QCOMPARE(shownTexts(), QStringList{"Вставка: Буфер обмена не содержит текста."});
        QVERIFY(!p.ClipboardHasDataToPaste());
        clip.WriteText(QString());
        // Any written text, even an empty one, counts as data to paste.
        QVERIFY(p.ClipboardHasDataToPaste());
    }

    void clearSelectedCells() {
        fill(t, 5);
        ClipboardProcessor p(clip);
        Requests req(p);
        // Only rows 4 and 5 exist of the 4 to 7 asked for, so only those are cleared, in columns 2
        // and 3.
        p.ClearSelectedCells(t, blockSel(4, 2, 7, 3, 5));
        QCOMPARE(cells(t, 3, 1, 5, 4), QStringLiteral("3.1|3.2|3.3|3.4;4.1|||4.4;5.1|||5.4"));
        p.ClearSelectedCells(t, linesSel(TSelectionInfo::kRows, {1}, 5));
        // 96 empty cells joined give 95 separators.
        QCOMPARE(cells(t, 1, 1, 1, 96), QString(95, QChar('|')));
        QCOMPARE(req.log, (QStringList{"refresh", "refresh"}));
    }
};

VELMORA_TEST_MAIN(TestClipboardProcessor)
#include "tst_clipboard_processor.moc"
