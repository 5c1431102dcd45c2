// The document's bulk paths against the sqlite3 shell, side by side in one run:
//   bench_raw_table [ROWS=100000] [--keep FOLDER] [--pairs N=5]
// loading a generated CSV table (the shell: .import of the same rows in UTF-8, journal and sync off,
// one transaction, into a table with ID as its row key, as the aims were set, and into one of the
// document's layout: ID beside the row key under a unique index),
// saving it (the shell: its unquoted list output with separator ";" and its CSV output of the same
// 96 fields), and finding an absent text over the whole table. Loads and saves run in pairs,
// reference and ours in turn; each line gives the medians and the median ratio with its min and
// max. Peak memory is that of our first load.
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "data/engine/working_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace benchtools;

namespace {

// The UTF-8 copy with the row number in front, for a table whose first column is the key.
void numberLines(const QString& aFrom, const QString& aTo) {
    QFile in(aFrom), out(aTo);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) Fail("cannot number " + aFrom);
    qint64 n = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        out.write(QByteArray::number(++n) + ';' + line);
    }
}

// The reference table: the document's layout (ID besides the row key, under a unique index, and 96
// texts), or the plain one the aims were first measured against (ID as the row key itself).
QString createTableSql(bool aSameLayout) {
    QStringList fields{aSameLayout ? QStringLiteral("ID INT NOT NULL")
                                   : QStringLiteral("ID INTEGER PRIMARY KEY")};
    for (int c = 1; c <= 96; ++c)
        fields << QStringLiteral("F%1 TEXT").arg(c);
    QString sql = QStringLiteral("CREATE TABLE RawRows(%1);\n").arg(fields.join(", "));
    if (aSameLayout) sql += QStringLiteral("CREATE UNIQUE INDEX \"RawRows.ID\" ON RawRows(ID);\n");
    return sql;
}

QString selectCellsSql() {
    QStringList fields;
    for (int c = 1; c <= 96; ++c)
        fields << QStringLiteral("F%1").arg(c);
    return QStringLiteral("SELECT %1 FROM RawRows ORDER BY rowid;\n").arg(fields.join(", "));
}

bool sameFile(const QString& aOne, const QString& aOther) {
    QFile a(aOne), b(aOther);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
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
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv", utf8 = work + "/table.utf8.csv",
                  numbered = work + "/table.ref.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    if (!benchgen::ConvertCsvToUtf8(csv, utf8, &error)) Fail(error);
    numberLines(utf8, numbered);
    const qint64 fileKiB = QFileInfo(csv).size() / 1024;
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB in windows-1251; %3 pairs of runs")
            .arg(rows)
            .arg(fileKiB)
            .arg(pairs));

    // Every load starts in a new working database, as the reference starts in a new file.
    std::unique_ptr<RawTable> document;
    QString msg;
    const QString db = work + "/reference.db";

    // Loading.
    qint64 before = -1, loadPeak = -1;
    const auto import = [&](bool aSameLayout) {
        return [&, aSameLayout] {
            QFile::remove(db);
            const double ms = RunSqliteShell(
                db,
                "PRAGMA journal_mode=OFF;\nPRAGMA synchronous=OFF;\n" + createTableSql(aSameLayout) +
                    ".mode csv\n.separator \";\"\n.import '" + numbered + "' RawRows\n",
                &error);
            if (ms < 0) Fail("sqlite3 import: " + error);
            return ms;
        };
    };
    const auto loadOurs = [&] {
        document.reset();
        mxUtils::WDB().Initialize();
        document = std::make_unique<RawTable>();
        document->Initialize();
        RawTable& table = *document;
        const bool first = loadPeak < 0;
        if (first) {
            ResetPeakMemory();
            before = PeakMemoryKiB();
        }
        QElapsedTimer timer;
        timer.start();
        if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (first) loadPeak = PeakMemoryKiB();
        if (table.RowsCount() != rows) Fail(QStringLiteral("load gave %1 rows").arg(table.RowsCount()));
        return ms;
    };
    const PairedStats loadPlain = PairedRuns(pairs, import(false), loadOurs);
    const PairedStats load = PairedRuns(pairs, import(true), loadOurs);

    // Saving.
    RawTable& table = *document;
    qint64 savePeak = -1;
    bool equal = true;
    const auto saveOurs = [&] {
        const bool first = savePeak < 0;
        if (first) ResetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        if (!table.SaveToFile(work + "/saved.csv", msg)) Fail("save: " + msg);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (first) {
            savePeak = PeakMemoryKiB();
            equal = sameFile(csv, work + "/saved.csv");
        }
        return ms;
    };
    const auto shellOutput = [&](const QString& aMode) {
        return [&, aMode] {
            const double ms = RunSqliteShell(
                db, aMode + ".headers off\n.once '" + work + "/reference.out.csv'\n" + selectCellsSql(),
                &error);
            if (ms < 0) Fail("sqlite3 output: " + error);
            return ms;
        };
    };
    const PairedStats saveList =
        PairedRuns(pairs, shellOutput(".mode list\n.separator \";\" \"\\r\\n\"\n"), saveOurs);
    const PairedStats saveCsv = PairedRuns(pairs, shellOutput(".mode csv\n.separator \";\"\n"), saveOurs);

    // Finding an absent text.
    std::vector<double> finds;
    bool found = false;
    for (int i = 0; i < pairs; ++i) {
        int row = 1, col = 0;
        QElapsedTimer timer;
        timer.start();
        found = table.Find(QStringLiteral("Отсутствующий текст"), 1, row, col) || found;
        finds.push_back(timer.nsecsElapsed() / 1e6);
    }
    const auto [findMin, findMax] = std::minmax_element(finds.begin(), finds.end());

    Say(QStringLiteral("load   %1   peak memory %2 KiB (before %3 KiB)")
            .arg(PairedLine(loadPlain, QStringLiteral("sqlite3 .import")))
            .arg(loadPeak)
            .arg(before));
    Say(QStringLiteral("load   %1").arg(PairedLine(load, QStringLiteral("sqlite3 .import, same layout"))));
    Say(QStringLiteral("save   %1   peak memory %2 KiB   same bytes: %3")
            .arg(PairedLine(saveList, QStringLiteral("sqlite3 list out")))
            .arg(savePeak)
            .arg(equal ? "yes" : "NO"));
    Say(QStringLiteral("save   %1").arg(PairedLine(saveCsv, QStringLiteral("sqlite3 csv out"))));
    Say(QStringLiteral("find   %1 (min %2, max %3) over %4 cells (found: %5)")
            .arg(Ms(Median(finds)), Ms(*findMin), Ms(*findMax))
            .arg(qint64(rows) * 96)
            .arg(found ? "yes" : "no"));
    return equal && !found ? 0 : 1;
}
