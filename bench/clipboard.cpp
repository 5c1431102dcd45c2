// Copy and paste of a 100,000 x 10 block through the clipboard processor (the system clipboard
// left out) against loading the same cells from a CSV table file, in pairs (a load, then the
// operation on what it loaded; both in this process, as the program does them):
//   bench_clipboard [ROWS=100000] [--pairs N=5]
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
#include <functional>

using namespace benchtools;

namespace {

constexpr int kCols = 10;


}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = RowsArgument(argc, argv);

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

    const int pairs = PairsArgument(argc, argv);
    RawTable table;
    const auto timed = [](const std::function<void()>& aWork) {
        QElapsedTimer timer;
        timer.start();
        aWork();
        return timer.nsecsElapsed() / 1e6;
    };
    const auto load = [&] {
        table.Initialize();
        return timed([&] {
            if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
        });
    };

    MemoryClipboardText clip;
    ClipboardProcessor p(clip);
    QString text;
    const PairedStats copy = PairedRuns(pairs, load, [&] {
        const double ms = timed([&] { p.CopyBlockToClipboard(table, TSelectionInfo::Block(1, 1, rows, kCols, rows)); });
        clip.ReadText(text);
        return ms;
    });
    // Over existing rows: the same block one column to the right.
    const TSelectionInfo target = TSelectionInfo::Block(1, 2, rows, kCols + 1, rows);
    bool same = true;
    const PairedStats pasteOver = PairedRuns(pairs, load, [&] {
        const double ms = timed([&] { p.PasteFromClipboard(table, &target); });
        same = same && ClipboardProcessor::BlockText(table, target) == text;
        return ms;
    });
    // Into an empty document (the program has one document: the loaded table emptied).
    const PairedStats pasteNew = PairedRuns(pairs, load, [&] {
        table.Initialize();
        const double ms = timed([&] { p.PasteFromClipboard(table, nullptr); });
        same = same && table.RowsCount() == rows &&
               ClipboardProcessor::BlockText(table, TSelectionInfo::Block(1, 1, rows, kCols, rows)) == text;
        return ms;
    });

    Say(QStringLiteral("block: %1 rows x %2 columns, %3 KiB of clipboard text; %4 pairs of a CSV load and the operation")
            .arg(rows)
            .arg(kCols)
            .arg(text.size() * 2 / 1024)
            .arg(pairs));
    Say(QStringLiteral("copy                %1").arg(PairedLine(copy, QStringLiteral("CSV load"))));
    Say(QStringLiteral("paste, new rows     %1").arg(PairedLine(pasteNew, QStringLiteral("CSV load"))));
    Say(QStringLiteral("paste, over rows    %1").arg(PairedLine(pasteOver, QStringLiteral("CSV load"))));
    Say(QStringLiteral("pasted cells equal the copied ones: %1").arg(same ? "yes" : "NO"));
    return same ? 0 : 1;
}
