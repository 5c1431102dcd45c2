// The main grid's painting over a generated 100,000-row document, side by side with the same kind
// of table view over a trivial model serving the same cells from a plain vector in memory (the floor
// of what Qt's painting costs):
//   bench_grid_paint [ROWS=100000]
// Prints the time to the first paint after the load, per page down and per jump to the last row,
// the ratios, and the peak memory with the document open. Runs offscreen.
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/ui/for_draw_cells.h"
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

#include <array>
#include <cstdio>
#include <functional>
#include <vector>

using namespace benchtools;

namespace {

// The same cells, held in memory.
class VectorModel : public QAbstractTableModel {
public:
    std::vector<std::array<QString, 97>> rows;
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(rows.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 97; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return QVariant();
        return rows[size_t(i.row())][size_t(i.column())];
    }
};

constexpr QSize kWindow(1280, 860);
constexpr int kPages = 60;
constexpr int kJumps = 20;

struct Figures {
    double firstPaint = 0, page = 0, jump = 0;
};

// Paints the whole widget once, synchronously, as a window's paint event would.
void Paint(QWidget& w) { w.grab(); }

template <class Scroll>
Figures Measure(QWidget& w, QTableView& view, const std::function<void()>& bind, Scroll scrollTo) {
    Figures f;
    QElapsedTimer timer;
    timer.start();
    bind();
    Paint(w);
    f.firstPaint = timer.nsecsElapsed() / 1e6;
    const int rows = view.model()->rowCount();
    const int page = view.viewport()->height() / std::max(1, view.verticalHeader()->defaultSectionSize());
    timer.restart();
    for (int i = 1; i <= kPages; ++i) {
        scrollTo(1 + i * page);
        Paint(w);
    }
    f.page = timer.nsecsElapsed() / 1e6 / kPages;
    timer.restart();
    for (int i = 0; i < kJumps; ++i) {
        scrollTo(1);
        Paint(w);
        scrollTo(rows);
        Paint(w);
    }
    f.jump = timer.nsecsElapsed() / 1e6 / (2 * kJumps);
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    const QString csv = tmp.path() + "/table.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    RawTable table;
    table.Initialize();
    if (!table.LoadFromFile(csv, error)) Fail("load: " + error);
    // Some checked rows, as after a data check.
    for (int r = 1; r <= rows; r += 7) table.errStorage()->AddCellError(table.RowNumToRowID(r), 1 + r % 96, "x");
    Say(QStringLiteral("table: %1 rows x 96 columns; window %2 x %3 pixels, offscreen")
            .arg(rows)
            .arg(kWindow.width())
            .arg(kWindow.height()));

    mForDrawCells::CalculateColors();
    TableGrid grid;
    grid.resize(kWindow);
    grid.show();
    QApplication::processEvents();
    const Figures ours = Measure(grid, grid, [&] { grid.SetDocument(&table); },
                                 [&](int row) { grid.SetFirstShownRow(row); });
    const qint64 peakKiB = PeakMemoryKiB();

    // The reference: a plain table view over the same cells in memory, same geometry.
    VectorModel cells;
    cells.rows.resize(size_t(rows));
    RawRow raw;
    for (int r = 1; r <= rows; ++r) {
        table.GetRow(r, raw);
        auto& row = cells.rows[size_t(r - 1)];
        row[0] = QString::number(r);
        for (int c = 1; c <= 96; ++c) row[size_t(c)] = raw.Cell(c);
    }
    QTableView plain;
    plain.resize(kWindow);
    plain.verticalHeader()->hide();
    plain.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    plain.verticalHeader()->setDefaultSectionSize(grid.RowHeight());
    plain.horizontalHeader()->setFixedHeight(grid.horizontalHeader()->height());
    plain.show();
    QApplication::processEvents();
    const Figures ref = Measure(plain, plain, [&] {
        plain.setModel(&cells);
        for (int c = 0; c < 97; ++c) plain.setColumnWidth(c, screenunits::TwipsToPixelsX(grid.Model()->Column(c).widthTwips));
    }, [&](int row) { plain.verticalScrollBar()->setValue(row - 1); });

    Say(QStringLiteral("%1 %2 %3 %4").arg("", -28).arg("grid", 10).arg("in-memory view", 16).arg("ratio", 8));
    auto line = [](const char* what, double a, double b) {
        Say(QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(what), -28).arg(Ms(a), 10).arg(Ms(b), 16).arg(Ratio(a, b), 8));
    };
    line("first paint after the load", ours.firstPaint, ref.firstPaint);
    line("page down", ours.page, ref.page);
    line("jump to the last row", ours.jump, ref.jump);
    Say(QStringLiteral("peak memory with the grid open: %1 MiB").arg(peakKiB / 1024.0, 0, 'f', 1));
    return 0;
}
