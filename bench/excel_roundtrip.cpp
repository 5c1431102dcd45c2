// Saves a generated table of 100,000 rows (the shared table generator) as .xlsx through the Excel
// adapter, loads it back, and converts the same workbook with xlsx2csv for comparison. Prints the times, their ratio and the
// peak memory of each of our passes (the sheet is streamed both ways, so it stays flat).
//
//     bench_excel_roundtrip [rows]
#include "bench_tools.h"
#include "table_generator.h"

#include "data/files/excel_adapter.h"
#include "data/files/file_adapter_factory.h"
#include "data/document/raw_row.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Pass {
    double seconds = 0;
    double peakMiB = 0;
};

double PeakMiB() { return benchtools::PeakMemoryKiB() / 1024.0; }

Pass Save(const QString& file, int rows) {
    benchtools::ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    AdapterForExcel adapter;
    if (!adapter.OpenFileForWriting(file, RawRow::kColsCount)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file), qPrintable(mxGlobals::LastAdapterError()));
        std::exit(1);
    }
    adapter.SetDataTypeOfColumns(mxFileAdapters::ExcelColumnTypes());
    benchgen::TableGenerator generator;
    RawRow row;
    for (int i = 0; i < rows; ++i) {
        generator.NextRow(row);
        adapter.StartNewRow();
        for (int c = 1; c <= RawRow::kColsCount; ++c) adapter.WriteCell(Value(row.Cell(c)));
    }
    adapter.CloseFile();
    return {timer.nsecsElapsed() / 1e9, PeakMiB()};
}

Pass Load(const QString& file, int& rRows, qint64& rChars) {
    benchtools::ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    AdapterForExcel adapter;
    adapter.OpenFileForReading(file, RawRow::kColsCount);
    RawRow row;
    rRows = 0;
    rChars = 0;
    while (adapter.ReadRow(row) == IFileAdapter::RowRead) {
        if (row.IsRowEmpty()) continue;
        ++rRows;
        for (int c = 1; c <= RawRow::kColsCount; ++c) rChars += row.Cell(c).size();
    }
    adapter.CloseFile();
    return {timer.nsecsElapsed() / 1e9, PeakMiB()};
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.xlsx"));

    const double startMiB = PeakMiB();
    const Pass save = Save(file, rows);
    int loaded = 0;
    qint64 chars = 0;
    const Pass load = Load(file, loaded, chars);
    if (loaded != rows) std::printf("WARNING: %d rows saved, %d loaded\n", rows, loaded);

    std::printf("rows: %d, workbook: %.1f MiB, cells' characters read: %lld\n", rows,
                QFileInfo(file).size() / 1048576.0, chars);
    std::printf("save (adapter -> .xlsx): %.2f s, peak memory %.1f MiB\n", save.seconds, save.peakMiB);
    std::printf("load (.xlsx -> adapter): %.2f s, peak memory %.1f MiB (process at start %.1f MiB)\n", load.seconds,
                load.peakMiB, startMiB);

    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xlsx2csv"));
    if (tool.isEmpty()) {
        std::printf("xlsx2csv not found (Debian package xlsx2csv): no reference time\n");
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(tool, {QStringLiteral("-d"), QStringLiteral(";"), file, dir.filePath(QStringLiteral("table.csv"))});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::printf("xlsx2csv failed: %s\n", p.readAllStandardError().constData());
        return 1;
    }
    const double reference = timer.nsecsElapsed() / 1e9;
    std::printf("xlsx2csv (same workbook -> CSV): %.2f s\n", reference);
    std::printf("ratio load / xlsx2csv: %.2f (below 1: ours is faster)\n", load.seconds / reference);
    return 0;
}
