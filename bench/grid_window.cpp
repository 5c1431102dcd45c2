// Not a benchmark: opens the grid on a generated table in a window of its own, for looking at it
// and trying it by hand (scrolling, editing, selecting):
//   bench_grid_window [ROWS=100000]
#include "table_generator.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/grid/ui/for_draw_cells.h"
#include "mainwindow/grid/ui/table_grid.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString csv = tmp.path() + "/table.csv";
    QString error;
    RawTable table;
    table.Initialize();
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error) || !table.LoadFromFile(csv, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (int r = 3; r <= rows; r += 11) table.errStorage()->AddCellError(table.RowNumToRowID(r), 2 + r % 60, "x");
    mForDrawCells::CalculateColors();
    TableGrid grid;
    grid.setWindowTitle(QStringLiteral("grid"));
    grid.resize(1200, 800);
    grid.SetDocument(&table);
    grid.show();
    return app.exec();
}
