// The row and column commands' document work at working scale against the CSV load of the same
// table, in pairs (a load, then the command on what it loaded, as the program does them; the first
// pairs each in a fresh process, the warm ones repeated in this process):
//   bench_row_commands [ROWS=100000] [--pairs N=5]
// Finding a text is measured by bench_raw_table, against grep doing the same search.
#include "bench_tools.h"
#include "first_and_warm.h"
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
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv";
    QString error, msg;
    if (!IsFirstRunChild() && !benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);

    RawTable t;
    // The reference of every pair: the table loaded afresh, with error marks on every tenth row as a
    // check leaves them, so the column commands move them too.
    const auto load = [&] {
        t.Initialize();
        const double ms = timed([&] {
            if (!t.LoadFromFile(csv, msg)) Fail("load: " + msg);
        });
        for (int r = 1; r <= rows; r += 10)
            t.errStorage()->AddCellError(t.RowNumToRowID(r), 50, QStringLiteral("ошибка"));
        return ms;
    };
    const auto line = [&](const QString& aName, const QString& what, const std::function<void()>& aCommand) {
        SayPaired(what.leftJustified(37), Measure(pairs, {aName, load, [&] { return timed(aCommand); }}),
                  QStringLiteral("CSV load"));
    };
    Say(QStringLiteral("table: %1 rows x 96 columns; %2 pairs of a CSV load and the command, first in a fresh process "
                       "and warm")
            .arg(rows)
            .arg(pairs));

    line(QStringLiteral("add"), QStringLiteral("add 100,000 rows"), [&] { t.AddNewLines(100000); });
    line(QStringLiteral("insert-row"), QStringLiteral("insert 1 row before the middle"), [&] { t.InsertNewLines(rows / 2, 1); });
    line(QStringLiteral("insert-column"), QStringLiteral("insert column 40, marks moved"), [&] {
        t.InsertColumn(40);
        ColumnErrorMarks::ShiftForInsert(t, 40);
    });
    line(QStringLiteral("delete-column"), QStringLiteral("delete column 40, marks moved"), [&] {
        t.DeleteColumn(40);
        ColumnErrorMarks::ShiftForDelete(t, 40);
    });
    // Half the rows selected as whole rows, every other one: 50,000 ranges.
    QByteArray flags(rows + 1, char(0));
    for (int r = 1; r <= rows; r += 2) flags[r] = 1;
    line(QStringLiteral("delete-rows"), QStringLiteral("delete %1 selected rows").arg(rows / 2), [&] {
        TSelectionInfo sel;
        sel.SelectionType = TSelectionInfo::kRows;
        sel.TotalRowsCount = rows;
        sel.SetSelectedFlagsArray(flags, rows);
        SelRanges r, c;
        if (sel.GetRangesTo(r, c)) t.DeleteRowRanges(r);
        if (t.RowsCount() != rows - rows / 2) Fail("delete left the wrong number of rows");
    });
    line(QStringLiteral("add-many"), QStringLiteral("add 499,999 rows"), [&] { t.AddNewLines(499999); });
    return 0;
}
