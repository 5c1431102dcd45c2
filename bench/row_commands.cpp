// The row, column and find commands' document work at working scale, side by side with the CSV
// load of the same table; the find against the same search by the sqlite3 shell with instr:
//   bench_row_commands [ROWS=100000]
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/column_error_marks.h"
#include "mainwindow/selection_info.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace benchtools;

namespace {

double timed(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = tmp.path();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    const QString csv = work + "/table.csv", utf8 = work + "/table.utf8.csv";
    QString error, msg;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    if (!benchgen::ConvertCsvToUtf8(csv, utf8, &error)) Fail(error);

    RawTable t;
    t.Initialize();
    const double loadMs = timed([&] {
        if (!t.LoadFromFile(csv, msg)) Fail("load: " + msg);
    });
    auto line = [&](const QString& what, double ms) {
        Say(QStringLiteral("%1 %2   ratio to load %3").arg(what.leftJustified(44), Ms(ms), Ratio(ms, loadMs)));
    };
    Say(QStringLiteral("table: %1 rows x 96 columns").arg(rows));
    Say(QStringLiteral("%1 %2").arg(QStringLiteral("CSV load").leftJustified(44), Ms(loadMs)));

    // Error marks on every tenth row, as a check leaves them, so the column commands move them too.
    for (int r = 1; r <= rows; r += 10) t.errStorage()->AddCellError(t.RowNumToRowID(r), 50, QStringLiteral("ошибка"));

    line(QStringLiteral("add 100,000 rows"), timed([&] { t.AddNewLines(100000); }));
    t.DeleteRows(rows + 1, 100000);
    line(QStringLiteral("insert 1 row before the middle"), timed([&] { t.InsertNewLines(rows / 2, 1); }));
    t.DeleteRows(rows / 2, 1);
    line(QStringLiteral("insert column 40"), timed([&] { t.InsertColumn(40); }));
    line(QStringLiteral("  its %1 error marks moved").arg(rows / 10), timed([&] { ColumnErrorMarks::ShiftForInsert(t, 40); }));
    line(QStringLiteral("delete column 40"), timed([&] { t.DeleteColumn(40); }));
    line(QStringLiteral("  its %1 error marks moved").arg(rows / 10), timed([&] { ColumnErrorMarks::ShiftForDelete(t, 40); }));

    // Finding an absent text, and the sqlite3 shell doing the same over the same rows.
    int row = 1, col = 0;
    const QString absent = QStringLiteral("Отсутствующий текст");
    bool found = true;
    const double findMs = timed([&] { found = t.Find(absent, 1, row, col); });
    const QString db = work + "/reference.db";
    QStringList fields;
    for (int c = 1; c <= 96; ++c) fields << QStringLiteral("F%1 TEXT").arg(c);
    if (RunSqliteShell(db,
                       "PRAGMA journal_mode=OFF;\nPRAGMA synchronous=OFF;\nCREATE TABLE RawRows(" + fields.join(", ") +
                           ");\n.mode csv\n.separator \";\"\n.import '" + utf8 + "' RawRows\n",
                       &error) < 0)
        Fail("sqlite3 import: " + error);
    QStringList tests;
    for (int c = 1; c <= 96; ++c) tests << QStringLiteral("instr(upper(F%1), upper('%2')) > 0").arg(c).arg(absent);
    const double shellMs =
        RunSqliteShell(db, "SELECT rowid FROM RawRows WHERE " + tests.join(" OR ") + " LIMIT 1;\n", &error);
    if (shellMs < 0) Fail("sqlite3 query: " + error);
    Say(QStringLiteral("%1 %2   sqlite3 instr %3   ratio %4   (found: %5)")
            .arg(QStringLiteral("find an absent text").leftJustified(44), Ms(findMs), Ms(shellMs), Ratio(findMs, shellMs))
            .arg(found ? "yes" : "no"));

    // Half the rows selected as whole rows, every other one: 50,000 ranges.
    QByteArray flags(rows + 1, char(0));
    for (int r = 1; r <= rows; r += 2) flags[r] = 1;
    line(QStringLiteral("delete %1 selected rows").arg(rows / 2), timed([&] {
             TSelectionInfo sel;
             sel.SelectionType = TSelectionInfo::kRows;
             sel.TotalRowsCount = rows;
             sel.SetSelectedFlagsArray(flags, rows);
             SelRanges r, c;
             if (sel.GetRangesTo(r, c)) t.DeleteRowRanges(r);
         }));
    if (t.RowsCount() != rows - rows / 2) Fail("delete left the wrong number of rows");

    line(QStringLiteral("add 499,999 rows"), timed([&] { t.AddNewLines(499999); }));
    return found ? 1 : 0;
}
