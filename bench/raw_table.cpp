// The document's bulk paths against the sqlite3 shell, side by side in one run:
//   bench_raw_table [ROWS=100000] [--keep FOLDER]
// loading a generated CSV table (the shell: .import of the same rows in UTF-8 into a 97-column
// table, journal and sync off), saving it (the shell: CSV output of that table), and finding an
// absent text over the whole table. Prints times, ratios and peak memory.
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/raw_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

using namespace benchtools;

namespace {

void say(const QString& line) { std::printf("%s\n", qPrintable(line)); }

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// The UTF-8 copy with the row number in front, for a table whose first column is the key.
void numberLines(const QString& aFrom, const QString& aTo) {
    QFile in(aFrom), out(aTo);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) fail("cannot number " + aFrom);
    qint64 n = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        out.write(QByteArray::number(++n) + ';' + line);
    }
}

QString createTableSql() {
    QStringList fields{QStringLiteral("ID INTEGER PRIMARY KEY")};
    for (int c = 1; c <= 96; ++c) fields << QStringLiteral("F%1 TEXT").arg(c);
    return QStringLiteral("CREATE TABLE RawRows(%1);\n").arg(fields.join(", "));
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    QString work = tmp.path();
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--keep") == 0) work = QString::fromLocal8Bit(argv[i + 1]);
    QDir().mkpath(work + "/config");
    // The program's settings of this run stay in the work folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    const QString csv = work + "/table.csv", utf8 = work + "/table.utf8.csv", numbered = work + "/table.ref.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) fail(error);
    if (!benchgen::ConvertCsvToUtf8(csv, utf8, &error)) fail(error);
    numberLines(utf8, numbered);
    const qint64 fileKiB = QFileInfo(csv).size() / 1024;
    say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB in windows-1251").arg(rows).arg(fileKiB));

    QElapsedTimer timer;
    RawTable table;
    table.Initialize();
    QString msg;

    // Loading.
    ResetPeakMemory();
    const qint64 before = PeakMemoryKiB();
    timer.start();
    if (!table.LoadFromFile(csv, msg)) fail("load: " + msg);
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const qint64 loadPeak = PeakMemoryKiB();
    if (table.RowsCount() != rows) fail(QStringLiteral("load gave %1 rows").arg(table.RowsCount()));

    const QString db = work + "/reference.db";
    QFile::remove(db);
    const double importMs = RunSqliteShell(
        db,
        "PRAGMA journal_mode=OFF;\nPRAGMA synchronous=OFF;\n" + createTableSql() +
            ".mode csv\n.separator \";\"\n.import '" + numbered + "' RawRows\n",
        &error);
    if (importMs < 0) fail("sqlite3 import: " + error);

    // Saving.
    ResetPeakMemory();
    timer.start();
    if (!table.SaveToFile(work + "/saved.csv", msg)) fail("save: " + msg);
    const double saveMs = timer.nsecsElapsed() / 1e6;
    const qint64 savePeak = PeakMemoryKiB();
    QFile a(csv), b(work + "/saved.csv");
    const bool equal = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();

    const double exportMs = RunSqliteShell(
        db, ".mode csv\n.separator \";\"\n.headers off\n.once '" + work + "/reference.out.csv'\nSELECT * FROM RawRows;\n",
        &error);
    if (exportMs < 0) fail("sqlite3 output: " + error);

    // Finding an absent text.
    int row = 1, col = 0;
    timer.start();
    const bool found = table.Find(QStringLiteral("Отсутствующий текст"), 1, row, col);
    const double findMs = timer.nsecsElapsed() / 1e6;

    say(QStringLiteral("load   %1   sqlite3 .import %2   ratio %3   peak memory %4 KiB (before %5 KiB)")
            .arg(Ms(loadMs), Ms(importMs), Ratio(loadMs, importMs))
            .arg(loadPeak)
            .arg(before));
    say(QStringLiteral("save   %1   sqlite3 csv out %2   ratio %3   peak memory %4 KiB   same bytes: %5")
            .arg(Ms(saveMs), Ms(exportMs), Ratio(saveMs, exportMs))
            .arg(savePeak)
            .arg(equal ? "yes" : "NO"));
    say(QStringLiteral("find   %1 over %2 cells (found: %3)").arg(Ms(findMs)).arg(qint64(rows) * 96).arg(found ? "yes" : "no"));
    return equal && !found ? 0 : 1;
}
