// The document's bulk paths against the sqlite3 shell and grep, in pairs of fresh processes:
//   bench_raw_table [ROWS=100000] [--keep FOLDER] [--pairs N=5]
// loading a generated CSV table (the shell: .import of the same rows in UTF-8, journal and sync off,
// one transaction, into a table with ID as its row key, as the aims were set, and into one of the
// document's layout: ID beside the row key under a unique index), saving it (the shell: its unquoted
// list output with separator ";" and its CSV output of the same 96 fields), and finding an absent
// text in every cell, letter case (Cyrillic too) aside (`grep -c -i -F` in a UTF-8 locale over the
// UTF-8 copy of the table: the same search). Every run of ours is a fresh process of this program,
// as every reference is (a save and a find first load the table, untimed); each line gives the
// medians and the median ratio with its min and max, beside its aim. Peak memory is that of a load.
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

// The child runs: the table loaded (timed for a load), then saved or searched (timed).
int Child(const QString& aMode, const QString& aCsv, const QString& aArg) {
    RawTable table;
    table.Initialize();
    QString msg;
    QElapsedTimer timer;
    ResetPeakMemory();
    timer.start();
    if (!table.LoadFromFile(aCsv, msg)) Fail("load: " + msg);
    double ms = timer.nsecsElapsed() / 1e6;
    Say(QStringLiteral("rows %1").arg(table.RowsCount()));
    Say(QStringLiteral("peak %1").arg(PeakMemoryKiB()));
    if (aMode == QLatin1String("save")) {
        timer.start();
        if (!table.SaveToFile(aArg, msg)) Fail("save: " + msg);
        ms = timer.nsecsElapsed() / 1e6;
    } else if (aMode == QLatin1String("find")) {
        int row = 1, col = 0;
        timer.start();
        const bool found = table.Find(aArg, 1, row, col);
        ms = timer.nsecsElapsed() / 1e6;
        Say(QStringLiteral("found %1").arg(found ? 1 : 0));
    }
    ChildSays(ms);
    return 0;
}

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = UseOwnFolders(argc, argv, tmp.path());
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString child = Argument(argc, argv, "--child");
    if (!child.isEmpty()) {
        int i = 1;
        while (qstrcmp(argv[i], "--child") != 0) ++i;
        return Child(child, QString::fromLocal8Bit(argv[i + 2]), i + 3 < argc ? QString::fromUtf8(argv[i + 3]) : QString());
    }
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv", utf8 = work + "/table.utf8.csv",
                  numbered = work + "/table.ref.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    if (!benchgen::ConvertCsvToUtf8(csv, utf8, &error)) Fail(error);
    numberLines(utf8, numbered);
    const qint64 fileKiB = QFileInfo(csv).size() / 1024;
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB in windows-1251; %3 pairs of runs, each a fresh process")
            .arg(rows)
            .arg(fileKiB)
            .arg(pairs));

    const QString db = work + "/reference.db";
    qint64 loadPeak = 0;
    const auto ours = [&](const QString& aMode, const QString& aArg) {
        return [&, aMode, aArg] {
            QString report;
            const double ms = RunChild({QStringLiteral("--child"), aMode, csv, aArg}, &error, nullptr, &report);
            if (ms < 0) Fail(aMode + ": " + error);
            if (int(ReportValue(report, QStringLiteral("rows"))) != rows) Fail(aMode + ": the load gave other rows");
            loadPeak = std::max(loadPeak, qint64(ReportValue(report, QStringLiteral("peak"))));
            return ms;
        };
    };

    // Loading.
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
    const PairedStats loadPlain = PairedRuns(pairs, import(false), ours(QStringLiteral("load"), QString()));
    const PairedStats load = PairedRuns(pairs, import(true), ours(QStringLiteral("load"), QString()));

    // Saving.
    const QString saved = work + "/saved.csv";
    const auto shellOutput = [&](const QString& aMode) {
        return [&, aMode] {
            const double ms = RunSqliteShell(
                db, aMode + ".headers off\n.once '" + work + "/reference.out.csv'\n" + selectCellsSql(), &error);
            if (ms < 0) Fail("sqlite3 output: " + error);
            return ms;
        };
    };
    const PairedStats saveList =
        PairedRuns(pairs, shellOutput(".mode list\n.separator \";\" \"\\r\\n\"\n"), ours(QStringLiteral("save"), saved));
    const bool equal = sameFile(csv, saved);
    const PairedStats saveCsv = PairedRuns(pairs, shellOutput(".mode csv\n.separator \";\"\n"), ours(QStringLiteral("save"), saved));

    // Finding an absent text, letter case aside: ours and grep over the same cells.
    const QString absent = QStringLiteral("Отсутствующий текст");
    const auto grep = [&] {
        qputenv("LC_ALL", "C.UTF-8");  // grep folds Cyrillic letters in a UTF-8 locale
        const double ms = RunProgram(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-F"), absent.toLower(), utf8},
                                     &error, nullptr, true);
        qunsetenv("LC_ALL");
        if (ms < 0) Fail("grep: " + error);
        return ms;
    };
    const PairedStats find = PairedRuns(pairs, grep, ours(QStringLiteral("find"), absent));

    Say(QStringLiteral("load   %1   peak memory %2 KiB").arg(PairedLine(loadPlain, QStringLiteral("sqlite3 .import"), 0.5)).arg(loadPeak));
    Say(QStringLiteral("load   %1").arg(PairedLine(load, QStringLiteral("sqlite3 .import, same layout"))));
    Say(QStringLiteral("save   %1   same bytes: %2")
            .arg(PairedLine(saveList, QStringLiteral("sqlite3 list out"), 0.9))
            .arg(equal ? "yes" : "NO"));
    Say(QStringLiteral("save   %1").arg(PairedLine(saveCsv, QStringLiteral("sqlite3 csv out"))));
    Say(QStringLiteral("find   %1   over %2 cells").arg(PairedLine(find, QStringLiteral("grep -c -i -F"))).arg(qint64(rows) * 96));
    return equal ? 0 : 1;
}
