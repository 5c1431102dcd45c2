// Saves a generated table of 100,000 rows as .xlsx through the Excel adapter, loads it back, and
// converts the same workbook with xlsx2csv for comparison. Prints the times, their ratio and the
// peak memory of each of our passes (the sheet is streamed both ways, so it stays flat).
//
//     bench_excel_roundtrip [rows]
#include "data/excel_adapter.h"
#include "data/raw_row.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Peak resident memory of the process in MiB, and a fresh start for the next measurement.
double PeakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A row of an accountant's table: texts, codes, whole amounts and dates, many columns blank.
void MakeRow(int i, RawRow& row) {
    row.Clear();
    const int deal = i / 3 + 1;
    row.SetCell(1, QString::number(deal));
    row.SetCell(2, QStringLiteral("Поставка товаров по договору № %1-П от 15.03.2019").arg(deal));
    row.SetCell(3, QStringLiteral("1"));
    row.SetCell(5, QString::number(770000000 + deal % 9973));
    row.SetCell(13, QStringLiteral("643"));
    row.SetCell(21, QString::number(1000 + (deal * 7919) % 900000));
    row.SetCell(32, QString::number((deal * 104729) % 10000000));
    row.SetCell(36, QStringLiteral("2"));
    row.SetCell(37, QStringLiteral("Товар номер %1, упаковка картонная").arg(i % 500));
    row.SetCell(38, QStringLiteral("8471300000"));
    row.SetCell(43, QStringLiteral("%1.%2.2019").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0')));
    row.SetCell(55, QString::number(1 + i % 40));
    row.SetCell(56, QString::number((i * 31) % 500000));
    row.SetCell(59, QString::number(7700000000LL + (i % 99991)));
    row.SetCell(60, QStringLiteral("ООО «Контрагент %1»").arg(i % 2000));
    row.SetCell(61, QStringLiteral("770101001"));
    row.SetCell(64, QStringLiteral("г. Москва, ул. Тверская, д. %1").arg(i % 200));
    row.SetCell(72, QStringLiteral("01.01.2019"));
}

struct Pass {
    double seconds = 0;
    double peakMiB = 0;
};

Pass Save(const QString& file, int rows) {
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    AdapterForExcel adapter;
    if (!adapter.OpenFileForWriting(file, RawRow::kColsCount)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file), qPrintable(mxGlobals::LastAdapterError()));
        std::exit(1);
    }
    adapter.SetDataTypeOfColumns(excel::TableColumnTypeCodes());
    RawRow row;
    for (int i = 0; i < rows; ++i) {
        MakeRow(i, row);
        adapter.StartNewRow();
        for (int c = 1; c <= RawRow::kColsCount; ++c) adapter.WriteCell(Value(row.Cell(c)));
    }
    adapter.CloseFile();
    return {timer.nsecsElapsed() / 1e9, PeakMiB()};
}

Pass Load(const QString& file, int& rRows, qint64& rChars) {
    ResetPeak();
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
