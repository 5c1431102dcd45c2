// The document's bulk paths against the sqlite3 shell and grep, in pairs:
//   bench_raw_table [ROWS=100000] [--keep FOLDER] [--pairs N=5]
// loading a generated CSV table (the shell: .import of the same rows in UTF-8, journal and sync off,
// one transaction, into a table with ID as its row key, as the aims were set, and into one of the
// document's layout: ID beside the row key under a unique index), saving it (the shell: its unquoted
// list output with separator ";" and its CSV output of the same 96 fields), and finding an absent
// text in every cell, letter case (Cyrillic too) aside (`grep -c -i -F` in a UTF-8 locale over the
// UTF-8 copy of the table: the same search). Our first runs are each a fresh process of this program,
// as every reference is (a save and a find first load the table, untimed); our warm runs are repeated
// in this process. Each line gives the medians and the median ratio with its min and max, beside its
// aim. Peak memory is that of a load in a fresh process.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "data/engine/working_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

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
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv", utf8 = work + "/table.utf8.csv",
                  numbered = work + "/table.ref.csv";
    QString error;
    if (!IsFirstRunChild()) {
        if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
        if (!benchgen::ConvertCsvToUtf8(csv, utf8, &error)) Fail(error);
        numberLines(utf8, numbered);
    }
    const qint64 fileKiB = QFileInfo(csv).size() / 1024;
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB in windows-1251; %3 pairs of runs, ours first in a fresh "
                       "process and warm")
            .arg(rows)
            .arg(fileKiB)
            .arg(pairs));

    // Ours: the table loaded (its peak memory noted), saved, searched.
    RawTable table;
    table.Initialize();
    const auto load = [&] {
        table.Initialize();
        ResetPeakMemory();
        const double ms = TimedMs([&] { LoadCsvTable(table, csv, rows); });
        Note(QStringLiteral("peak"), PeakMemoryKiB());
        return ms;
    };
    const auto loaded = [&] { LoadCsvTable(table, csv, rows); };

    // Loading.
    const QString db = work + "/reference.db";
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
    const FirstAndWarm loadPlain = Measure(pairs, {QStringLiteral("load-plain"), import(false), load, FirstReference::Outside});
    const FirstAndWarm loadSame = Measure(pairs, {QStringLiteral("load"), import(true), load, FirstReference::Outside});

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
    const auto save = [&] {
        QString msg;
        return TimedMs([&] {
            if (!table.SaveToFile(saved, msg)) Fail("save: " + msg);
        });
    };
    const FirstAndWarm saveList = Measure(pairs, {QStringLiteral("save-list"), shellOutput(".mode list\n.separator \";\" \"\\r\\n\"\n"),
                                                  save, FirstReference::Outside, loaded});
    const bool equal = sameFile(csv, saved);
    const FirstAndWarm saveCsv = Measure(pairs, {QStringLiteral("save-csv"), shellOutput(".mode csv\n.separator \";\"\n"), save,
                                                 FirstReference::Outside, loaded});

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
    bool found = false;
    const FirstAndWarm find = Measure(pairs, {QStringLiteral("find"), grep,
                                              [&] {
                                                  int row = 1, col = 0;
                                                  return TimedMs([&] { found = table.Find(absent, 1, row, col); });
                                              },
                                              FirstReference::Outside, loaded});

    double loadPeak = 0;
    for (const FirstAndWarm* runs : {&loadPlain, &loadSame})
        for (double peak : runs->first.Ours(QStringLiteral("peak"))) loadPeak = std::max(loadPeak, peak);
    SayPaired(QStringLiteral("load   "), loadPlain, QStringLiteral("sqlite3 .import"), 0.5);
    Say(QStringLiteral("       peak memory of a load in a fresh process %1 KiB").arg(qint64(loadPeak)));
    SayPaired(QStringLiteral("load   "), loadSame, QStringLiteral("sqlite3 .import, same layout"));
    SayPaired(QStringLiteral("save   "), saveList, QStringLiteral("sqlite3 list out"), 0.9);
    Say(QStringLiteral("       same bytes: %1").arg(equal ? "yes" : "NO"));
    SayPaired(QStringLiteral("save   "), saveCsv, QStringLiteral("sqlite3 csv out"));
    SayPaired(QStringLiteral("find   "), find, QStringLiteral("grep -c -i -F"));
    Say(QStringLiteral("       over %1 cells, found: %2").arg(qint64(rows) * 96).arg(found ? "yes (WRONG)" : "no"));
    return equal && !found ? 0 : 1;
}
