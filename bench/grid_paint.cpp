// The main grid's painting over a generated 100,000-row document, side by side with the same kind
// of table view over a trivial model serving the same cells from a plain vector in memory (the floor
// of what Qt's painting costs):
//   bench_grid_paint [ROWS=100000] [--pairs N=5]
// Prints the time to the first paint after the load, page downs and jumps to the last row in pairs
// (the in-memory view, then the grid; the first pairs each side in a fresh process of its own, the
// table loaded untimed, the warm ones repeated in this process), the ratios, and the peak memory with
// the document open. Runs offscreen.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"
#include "vector_model.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "grid/ui/for_draw_cells.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "shared/ui/screen_units.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace benchtools;

namespace {

using ReferenceModel = benchtools::VectorModel<97>;

constexpr QSize kWindow(1280, 860);
constexpr int kPages = 60;
constexpr int kJumps = 20;

// Paints the whole widget once, synchronously, as a window's paint event would.
void Paint(QWidget& w) { w.grab(); }

double FirstPaint(QWidget& w, const std::function<void()>& bind) {
    QElapsedTimer timer;
    timer.start();
    bind();
    Paint(w);
    return timer.nsecsElapsed() / 1e6;
}

// The time per page of kPages page downs from the top.
double Pages(QWidget& w, QTableView& view, const std::function<void(int)>& scrollTo) {
    const int page = view.viewport()->height() / std::max(1, view.verticalHeader()->defaultSectionSize());
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= kPages; ++i) {
        scrollTo(1 + i * page);
        Paint(w);
    }
    return timer.nsecsElapsed() / 1e6 / kPages;
}

// The time per jump between the first and the last row.
double Jumps(QWidget& w, QTableView& view, const std::function<void(int)>& scrollTo) {
    const int rows = view.model()->rowCount();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kJumps; ++i) {
        scrollTo(1);
        Paint(w);
        scrollTo(rows);
        Paint(w);
    }
    return timer.nsecsElapsed() / 1e6 / (2 * kJumps);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    const QString work = UseOwnFolders(argc, argv, tmp.path());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = RowsArgument(argc, argv);

    const QString csv = work + "/table.csv";
    QString error;
    if (!IsFirstRunChild() && !benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    RawTable table;
    table.Initialize();
    if (!table.LoadFromFile(csv, error)) Fail("load: " + error);
    // Some checked rows, as after a data check.
    for (int r = 1; r <= rows; r += 7) table.errStorage()->AddCellError(table.RowNumToRowID(r), 1 + r % 96, "x");
    Say(QStringLiteral("table: %1 rows x 96 columns; window %2 x %3 pixels, offscreen")
            .arg(rows)
            .arg(kWindow.width())
            .arg(kWindow.height()));

    const int pairs = PairsArgument(argc, argv);
    mForDrawCells::CalculateColors();
    TableGrid grid;
    grid.resize(kWindow);
    grid.show();
    QApplication::processEvents();
    // The grid's first paint of the document; each later one after the document was taken away.
    const auto oursFirst = [&] {
        if (grid.Model()->Document()) grid.SetDocument(nullptr);
        const double ms = FirstPaint(grid, [&] { grid.SetDocument(&table); });
        Note(QStringLiteral("peak"), PeakMemoryKiB());
        return ms;
    };
    const auto oursShown = [&] {
        if (!grid.Model()->Document()) oursFirst();
    };
    const auto oursScroll = [&](int row) { grid.SetFirstShownRow(row); };

    // The reference: a plain table view over the same cells in memory, same geometry, made before
    // its first run.
    ReferenceModel cells;
    std::unique_ptr<QTableView> plain;
    const auto makePlain = [&] {
        if (plain) return;
        cells.rows.resize(size_t(rows));
        RawRow raw;
        for (int r = 1; r <= rows; ++r) {
            table.GetRow(r, raw);
            auto& row = cells.rows[size_t(r - 1)];
            row[0] = QString::number(r);
            for (int c = 1; c <= 96; ++c) row[size_t(c)] = raw.Cell(c);
        }
        plain = std::make_unique<QTableView>();
        plain->resize(kWindow);
        plain->verticalHeader()->hide();
        plain->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        plain->verticalHeader()->setDefaultSectionSize(grid.RowHeight());
        plain->horizontalHeader()->setFixedHeight(grid.horizontalHeader()->height());
        plain->show();
        QApplication::processEvents();
    };
    const auto refFirst = [&] {
        makePlain();
        plain->setModel(nullptr);
        return FirstPaint(*plain, [&] {
            plain->setModel(&cells);
            for (int c = 0; c < 97; ++c) plain->setColumnWidth(c, screenunits::TwipsToPixelsX(grid.Model()->Column(c).widthTwips));
        });
    };
    const auto refShown = [&] {
        if (!plain || !plain->model()) refFirst();
    };
    const auto refScroll = [&](int row) { plain->verticalScrollBar()->setValue(row - 1); };

    const FirstAndWarm first = Measure(pairs, {QStringLiteral("first-paint"), refFirst, oursFirst, FirstReference::Apart});
    // Scrolling a view that shows the table.
    using Scrolling = double (*)(QWidget&, QTableView&, const std::function<void(int)>&);
    const auto scrolled = [&](const QString& aName, Scrolling aScrolling) {
        return Measure(pairs, {aName,
                               [&, aScrolling] {
                                   refShown();
                                   return aScrolling(*plain, *plain, refScroll);
                               },
                               [&, aScrolling] {
                                   oursShown();
                                   return aScrolling(grid, grid, oursScroll);
                               },
                               FirstReference::Apart});
    };
    const FirstAndWarm pages = scrolled(QStringLiteral("pages"), Pages);
    const FirstAndWarm jumps = scrolled(QStringLiteral("jumps"), Jumps);
    SayPaired(QStringLiteral("first paint after the load   "), first, QStringLiteral("in-memory view"));
    SayPaired(QStringLiteral("page down                    "), pages, QStringLiteral("in-memory view"));
    SayPaired(QStringLiteral("jump to the last row         "), jumps, QStringLiteral("in-memory view"));
    const std::vector<double> peaks = first.first.Ours(QStringLiteral("peak"));
    Say(QStringLiteral("peak memory with the grid open (a fresh process): %1 MiB")
            .arg(peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end()) / 1024.0, 0, 'f', 1));
    return 0;
}
