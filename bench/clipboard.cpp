// Copy and paste of a 100,000 x 10 block through the clipboard processor (the system clipboard
// left out), side by side with loading the same cells from a CSV table file:
//   bench_clipboard [ROWS=100000]
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "mainwindow/clipboard_processor.h"
#include "mainwindow/clipboard_processor_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

using namespace benchtools;

namespace {

constexpr int kCols = 10;


}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    // A table whose first ten columns hold generated deals (names, codes, dates, amounts).
    const QString csv = tmp.path() + "/block.csv";
    QString msg;
    {
        RawTable source;
        source.Initialize();
        source.AddNewLines(rows);
        benchgen::TableGenerator gen;
        RawRow row, ten;
        const int level = source.BeginBatch();
        for (int r = 1; r <= rows; ++r) {
            gen.NextRow(row);
            // Columns of text, codes and numbers mixed, as a user copies them.
            static const int pick[kCols] = {1, 2, 5, 10, 30, 36, 41, 43, 59, 60};
            for (int c = 1; c <= kCols; ++c) ten.SetCell(c, row.Cell(pick[c - 1]));
            source.SetRow(r, ten);
        }
        source.EndBatch(level);
        if (!source.SaveToFile(csv, msg)) Fail("save: " + msg);
    }

    QElapsedTimer timer;
    RawTable table;
    table.Initialize();
    timer.start();
    if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
    const double loadMs = timer.nsecsElapsed() / 1e6;

    MemoryClipboardText clip;
    ClipboardProcessor p(clip);
    timer.start();
    p.CopyBlockToClipboard(table, TSelectionInfo::Block(1, 1, rows, kCols, rows));
    const double copyMs = timer.nsecsElapsed() / 1e6;
    QString text;
    clip.ReadText(text);

    // Over existing rows: the same block one column to the right.
    const TSelectionInfo target = TSelectionInfo::Block(1, 2, rows, kCols + 1, rows);
    timer.start();
    p.PasteFromClipboard(table, &target);
    const double pasteOverMs = timer.nsecsElapsed() / 1e6;
    bool same = ClipboardProcessor::BlockText(table, target) == text;

    // Into an empty document (the program has one document: the same table emptied).
    table.Initialize();
    timer.start();
    p.PasteFromClipboard(table, nullptr);
    const double pasteNewMs = timer.nsecsElapsed() / 1e6;
    same = same && table.RowsCount() == rows && ClipboardProcessor::BlockText(table, TSelectionInfo::Block(1, 1, rows, kCols, rows)) == text;

    Say(QStringLiteral("block: %1 rows x %2 columns, %3 KiB of clipboard text").arg(rows).arg(kCols).arg(text.size() * 2 / 1024));
    Say(QStringLiteral("CSV load            %1").arg(Ms(loadMs)));
    Say(QStringLiteral("copy                %1   ratio to load %2").arg(Ms(copyMs), Ratio(copyMs, loadMs)));
    Say(QStringLiteral("paste, new rows     %1   ratio to load %2").arg(Ms(pasteNewMs), Ratio(pasteNewMs, loadMs)));
    Say(QStringLiteral("paste, over rows    %1   ratio to load %2").arg(Ms(pasteOverMs), Ratio(pasteOverMs, loadMs)));
    Say(QStringLiteral("pasted cells equal the copied ones: %1").arg(same ? "yes" : "NO"));
    return same ? 0 : 1;
}
