// Copy and paste of a 100,000 x 10 block through the clipboard processor (the system clipboard
// left out) against loading the same cells from a CSV table file, in pairs (a load, then the
// operation on what it loaded, as the program does them; the first pairs each in a fresh process,
// the warm ones repeated in this process):
//   bench_clipboard [ROWS=100000] [--pairs N=5]
#include "bench_tools.h"
#include "first_and_warm.h"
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
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);

    // A table whose first ten columns hold generated deals (names, codes, dates, amounts).
    const QString csv = work + "/block.csv";
    QString msg;
    if (!IsFirstRunChild()) {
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
    const auto copyBlock = [&] { p.CopyBlockToClipboard(table, TSelectionInfo::Block(1, 1, rows, kCols, rows)); };
    // What a paste needs first: the block on the clipboard.
    const auto copied = [&] {
        copyBlock();
        clip.ReadText(text);
    };
    const FirstAndWarm copy = Measure(pairs, {QStringLiteral("copy"), load, [&] {
                                                  const double ms = timed(copyBlock);
                                                  clip.ReadText(text);
                                                  return ms;
                                              }});
    // Over existing rows: the same block one column to the right.
    const TSelectionInfo target = TSelectionInfo::Block(1, 2, rows, kCols + 1, rows);
    bool same = true;
    const FirstAndWarm pasteOver = Measure(pairs, {QStringLiteral("paste-over"), load,
                                                   [&] {
                                                       const double ms = timed([&] { p.PasteFromClipboard(table, &target); });
                                                       same = same && ClipboardProcessor::BlockText(table, target) == text;
                                                       return ms;
                                                   },
                                                   FirstReference::Before, copied});
    // Into an empty document (the program has one document: the loaded table emptied).
    const FirstAndWarm pasteNew = Measure(
        pairs, {QStringLiteral("paste-new"), load,
                [&] {
                    table.Initialize();
                    const double ms = timed([&] { p.PasteFromClipboard(table, nullptr); });
                    same = same && table.RowsCount() == rows &&
                           ClipboardProcessor::BlockText(table, TSelectionInfo::Block(1, 1, rows, kCols, rows)) == text;
                    return ms;
                },
                FirstReference::Before, copied});

    Say(QStringLiteral("block: %1 rows x %2 columns, %3 KiB of clipboard text; %4 pairs of a CSV load and the operation")
            .arg(rows)
            .arg(kCols)
            .arg(text.size() * 2 / 1024)
            .arg(pairs));
    SayPaired(QStringLiteral("copy                "), copy, QStringLiteral("CSV load"));
    SayPaired(QStringLiteral("paste, new rows     "), pasteNew, QStringLiteral("CSV load"));
    SayPaired(QStringLiteral("paste, over rows    "), pasteOver, QStringLiteral("CSV load"));
    Say(QStringLiteral("pasted cells equal the copied ones: %1").arg(same ? "yes" : "NO"));
    return same ? 0 : 1;
}
