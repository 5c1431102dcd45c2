// The rows pane of the view by sections over a generated table (100,000 rows: a first deal of 5,000
// rows, then deals of five rows), side by side with the same kind of table view over a trivial model
// serving the same cells from a vector in memory (the floor of what Qt's painting costs):
//   bench_explorer_rows [ROWS=100000] [--pairs N]
// For the "Deals" list and for the big deal's subjects: the time from a click on the node to the
// first paint of the list, per page down and per jump to the last row. Runs offscreen; the first
// pairs each side in a fresh process of its own (the view opened untimed), the warm ones repeated in
// this process.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "vector_model.h"
#include "explorer_table.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "explorer/node_rows_model.h"
#include "explorer/section_tree.h"
#include "explorer/sections_model.h"
#include "explorer/ui/explorer_form.h"
#include "explorer/ui/rows_grid.h"
#include "explorer/ui/section_tree_model.h"
#include "processing/data_processor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <array>

using namespace benchtools;

namespace {

constexpr QSize kWindow(1280, 860);
constexpr int kPages = 40;
constexpr int kJumps = 10;
constexpr int kBigDeal = 5000;

using ReferenceModel = benchtools::VectorModel<97>;

double Elapsed(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

struct ListCase {
    QString key;      // names its cases to a child
    QString name;
    QList<int> path;  // of the tree node
};

QModelIndex IndexAt(ExplorerForm& form, const QList<int>& path) {
    SectionTreeModel* model = form.TreeModel();
    QModelIndex index;
    for (int p : path) {
        if (model->canFetchMore(index)) model->fetchMore(index);
        index = model->index(p, 0, index);
    }
    return index;
}

// Scrolls a view page by page, then jumps between its ends; the time per page and per jump.
std::pair<double, double> PagesAndJumps(QWidget& paint, QTableView& view, const std::function<void(int)>& scrollTo) {
    const int rows = view.model()->rowCount();
    const int page = std::max(1, view.viewport()->height() / std::max(1, view.verticalHeader()->defaultSectionSize()));
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= kPages; ++i) {
        scrollTo(1 + i * page);
        paint.grab();
    }
    const double perPage = Elapsed(t) / kPages;
    t.restart();
    for (int i = 0; i < kJumps; ++i) {
        scrollTo(1);
        paint.grab();
        scrollTo(rows);
        paint.grab();
    }
    return {perPage, Elapsed(t) / (2 * kJumps)};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    const QString work = UseOwnFolders(argc, argv, tmp.path());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int pairs = PairsArgument(argc, argv);
    const int rows = RowsArgument(argc, argv);

    const QString csv = work + "/table.csv";
    QString error;
    if (!IsFirstRunChild() && !benchgen::WriteDealsTableCsv(csv, rows, std::min(kBigDeal, rows), 5, 2019, &error))
        Fail(error);
    RawTable table;
    table.Initialize();
    if (!table.LoadFromFile(csv, error)) Fail("load: " + error);
    // Some checked rows, as after a data check.
    for (int r = 1; r <= rows; r += 7) table.errStorage()->AddCellError(table.RowNumToRowID(r), 1 + r % 96, "x");
    DataProcessor dp;
    dp.Table = &table;
    dp.ParseTableForViewExplorer();

    ExplorerForm form;
    form.Initialize(&table);
    form.resize(kWindow);
    form.Form_Load();
    form.show();
    form.theTimer_Timer();
    RowsGrid& grid = *form.theTable;
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 deals, the first of %3 rows; window %4 x %5 pixels, offscreen")
            .arg(rows)
            .arg(form.Sections()->DealsCount())
            .arg(form.Sections()->GetDealRows(0).size())
            .arg(kWindow.width())
            .arg(kWindow.height()));

    const QList<ListCase> cases = {{QStringLiteral("deals"), QStringLiteral("\"Deals\" list"), {0}},
                                   {QStringLiteral("big-deal"), QStringLiteral("the big deal's subjects"), {0, 0, 0}}};
    for (const ListCase& c : cases) {
        const QModelIndex node = IndexAt(form, c.path);

        // The reference: the same cells of the same rows in memory, the same columns and geometry;
        // filled before the reference's first run (the rows are those our list shows).
        ReferenceModel cells;
        const auto fillCells = [&] {
            if (!cells.rows.empty()) return;
            form.SetCurrentNode(node);
            const int listed = grid.Model()->RowsCount();
            cells.rows.resize(size_t(listed));
            RawRow raw;
            for (int p = 1; p <= listed; ++p) {
                table.GetRow(grid.Model()->TableRow(p), raw);
                auto& row = cells.rows[size_t(p - 1)];
                row[0] = QString::number(p);
                for (int col = 1; col <= 96; ++col) row[size_t(col)] = raw.Cell(col);
            }
        };
        auto plainView = [&] {
            fillCells();
            auto view = std::make_unique<QTableView>();
            view->resize(grid.size());
            view->verticalHeader()->hide();
            view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            view->verticalHeader()->setDefaultSectionSize(grid.RowHeight());
            view->horizontalHeader()->setFixedHeight(grid.horizontalHeader()->height());
            view->show();
            return view;
        };
        auto bindPlain = [&](QTableView& view) {
            view.setModel(&cells);
            for (int col = 0; col < 97; ++col) {
                const bool shown = !grid.isColumnHidden(col) || !grid.Frozen()->isColumnHidden(col);
                view.setColumnHidden(col, !shown);
                view.setColumnWidth(col, grid.Frozen()->isColumnHidden(col) ? grid.columnWidth(col)
                                                                           : grid.Frozen()->columnWidth(col));
            }
        };

        const FirstAndWarm first = Measure(
            pairs,
            {c.key + QStringLiteral("-first-paint"),
             [&] {
                auto view = plainView();
                QElapsedTimer t;
                t.start();
                bindPlain(*view);
                view->grab();
                return Elapsed(t);
            },
             [&] {
                QElapsedTimer t;
                t.start();
                form.SetCurrentNode(node);
                grid.grab();
                return Elapsed(t);
            },
             FirstReference::Apart});
        const FirstAndWarm pages = Measure(
            pairs,
            {c.key + QStringLiteral("-pages"),
             [&] {
                auto view = plainView();
                bindPlain(*view);
                view->grab();
                const auto [page, jump] = PagesAndJumps(*view, *view, [&](int p) { view->verticalScrollBar()->setValue(p - 1); });
                Note(QStringLiteral("jump"), jump);
                return page;
            },
             [&] {
                form.SetCurrentNode(node);
                grid.grab();
                const auto [page, jump] = PagesAndJumps(grid, grid, [&](int p) { grid.SetFirstShownRow(p); });
                Note(QStringLiteral("jump"), jump);
                return page;
            },
             FirstReference::Apart});
        Say(QStringLiteral("%1, %2 rows:").arg(c.name).arg(grid.Model()->RowsCount()));
        SayPaired(QStringLiteral("  first paint after the click (aim: under 50 ms)  "), first, QStringLiteral("in-memory view"), 1.5);
        SayPaired(QStringLiteral("  page down (aim: under 16 ms)                    "), pages, QStringLiteral("in-memory view"), 1.5);
        ForEachKind(pages, [](const QString& aKind, const Runs& aRuns) {
            const double ours = Median(aRuns.Ours(QStringLiteral("jump"))), plain = Median(aRuns.Reference(QStringLiteral("jump")));
            const QString label = QStringLiteral("  jump to the last row (aim: at most 1.5x)");
            Say(QStringLiteral("%1 %2  ours %3   in-memory view %4   ratio %5")
                    .arg(aKind == QLatin1String("first") ? label.leftJustified(49) : QString(49, QLatin1Char(' ')), aKind, Ms(ours),
                         Ms(plain), Ratio(ours, plain)));
        });
    }
    Say(QStringLiteral("peak memory: %1 MiB").arg(PeakMemoryKiB() / 1024.0, 0, 'f', 1));
    return 0;
}
