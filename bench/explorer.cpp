// The view by sections over a generated table (20,000 deals of five rows for 100,000 rows):
//   bench_explorer [ROWS=100000] [--pairs N]
// Opening the view (normalising the table into the working tables, the form, its fill and the tree's
// top level painted) beside loading the same table from CSV; expanding "Deals", expanding every deal
// under it at once (the tree's "*" key) and scrolling "Deals" to its end, each beside a plain
// QTreeView over a QStandardItemModel holding the same nodes and captions (uniform row heights in
// both). Runs offscreen; paired runs, ratios ours / reference: the first pairs each in fresh
// processes (the opening after the load in one; the tree and the plain tree each in its own, the
// view opened untimed), the warm ones repeated in this process.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "explorer_table.h"

#include "data/document/raw_table.h"
#include "explorer/section_tree.h"
#include "explorer/sections_model.h"
#include "explorer/ui/explorer_form.h"
#include "explorer/ui/section_icons.h"
#include "explorer/ui/section_tree_model.h"
#include "processing/data_processor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

using namespace benchtools;

namespace {

constexpr QSize kWindow(1280, 860);

double Elapsed(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Runs the view's command up to the filled, painted window; the form is handed back open.
// rParseMs: the part spent normalising the table into the working tables.
std::unique_ptr<ExplorerForm> OpenView(RawTable& table, double* rParseMs = nullptr) {
    QElapsedTimer t;
    t.start();
    DataProcessor dp;
    dp.Table = &table;
    dp.ParseTableForViewExplorer();
    if (rParseMs) *rParseMs = Elapsed(t);
    auto form = std::make_unique<ExplorerForm>();
    form->Initialize(&table);
    form->resize(kWindow);
    form->Form_Load();
    form->show();
    form->theTimer_Timer();
    form->grab();
    return form;
}

// The same captions in a plain model: the three top nodes, all deals under the first, and with
// aGroups each deal with its three groups (subjects, organisations, persons).
std::unique_ptr<QStandardItemModel> PlainCaptions(ExplorerForm& form, bool aGroups) {
    auto model = std::make_unique<QStandardItemModel>();
    SectionTree& tree = *form.Tree();
    SectionNode& root = tree.Root();
    QFont bold;
    bold.setBold(true);
    for (int p = 0; p < 3; ++p) {
        SectionNode* top = tree.Child(root, p);
        auto* item = new QStandardItem(explorericons::SectionIcon(top->imageKey), top->caption);
        item->setFont(bold);
        model->appendRow(item);
    }
    SectionNode* deals = tree.Child(root, 0);
    tree.CountChildren(*deals);
    QList<QStandardItem*> children;
    for (int p = 0; p < int(deals->children.size()); ++p) {
        SectionNode* deal = tree.Child(*deals, p);
        auto* item = new QStandardItem(explorericons::SectionIcon(deal->imageKey), deal->caption);
        tree.CountChildren(*deal);
        for (int g = 0; g < (aGroups ? 3 : 0); ++g) {
            const SectionNode* group = tree.Child(*deal, g);
            item->appendRow(new QStandardItem(explorericons::SectionIcon(group->imageKey), group->caption));
        }
        children << item;
    }
    model->item(0)->appendRows(children);
    return model;
}

// The same view settings as the form's tree (captions read whole, measured on the rows shown), so
// only the models differ.
QTreeView* NewPlainTree(QStandardItemModel& model, const QSize& size) {
    auto* view = new QTreeView;
    view->setHeaderHidden(true);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->header()->setResizeContentsPrecision(0);
    view->setUniformRowHeights(true);
    view->setAnimated(false);
    view->setIconSize(QSize(16, 16));
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view,
                     [view] { view->header()->resizeSections(QHeaderView::ResizeToContents); });
    view->resize(size);
    view->setModel(&model);
    view->show();
    view->grab();
    return view;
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
    RawTable table;
    table.Initialize();
    // A first-run child opens nothing before its case.
    if (!IsFirstRunChild()) {
        if (!benchgen::WriteDealsTableCsv(csv, rows, 5, 5, 2019, &error)) Fail(error);
        LoadCsvTable(table, csv, rows);
        auto form = OpenView(table);
        Say(QStringLiteral("table: %1 rows x 96 columns, %2 deals; window %3 x %4 pixels, offscreen")
                .arg(rows)
                .arg(form->Sections()->DealsCount())
                .arg(kWindow.width())
                .arg(kWindow.height()));
    }

    // Opening, beside the load of the same table.
    const FirstAndWarm opening = Measure(pairs, {QStringLiteral("opening"),
                                                 [&] { return TimedMs([&] { LoadCsvTable(table, csv, rows); }); },
                                                 [&] {
                                                     ResetPeakMemory();
                                                     QElapsedTimer t;
                                                     t.start();
                                                     double parse = 0;
                                                     auto form = OpenView(table, &parse);
                                                     const double ms = Elapsed(t);
                                                     Note(QStringLiteral("parse"), parse);
                                                     Note(QStringLiteral("view"), ms - parse);
                                                     Note(QStringLiteral("peak"), PeakMemoryKiB() / 1024.0);
                                                     form.reset();
                                                     return ms;
                                                 }});
    SayPaired(QStringLiteral("open the view (parse, fill, top level)  "), opening, QStringLiteral("CSV load"), 1.5);
    ForEachKind(opening, [](const QString& aKind, const Runs& aRuns) {
        const double view = Median(aRuns.Ours(QStringLiteral("view")));
        Say(QStringLiteral("  %1: of which normalising the table %2, the view itself %3 (%4 of the load); peak memory of "
                           "the process with the table loaded and the view open %5 MiB")
                .arg(aKind, Ms(Median(aRuns.Ours(QStringLiteral("parse")))), Ms(view), Ratio(view, aRuns.stats.referenceMs))
                .arg(Median(aRuns.Ours(QStringLiteral("peak"))), 0, 'f', 1));
    });

    // Expanding "Deals", every deal under it and scrolling to its end, beside a plain tree of the same
    // nodes, the view open (a first-run child of these comes here with the table not loaded yet).
    if (table.RowsCount() == 0) LoadCsvTable(table, csv, rows);
    auto form = OpenView(table);
    QTreeView& tree = *form->theTree;
    auto plainDeals = PlainCaptions(*form, false);
    auto plainGroups = PlainCaptions(*form, true);
    const QSize treeSize = tree.size();
    enum class Step { Expand, ExpandEveryDeal, ScrollToEnd };
    // Times the step on a tree whose "Deals" was never opened (ours made afresh), painted at its end.
    auto act = [](QTreeView& view, const QModelIndex& top, Step step) {
        QElapsedTimer t;
        if (step == Step::Expand) t.start();
        view.expand(top);
        view.grab();
        if (step == Step::ExpandEveryDeal) {
            t.start();
            view.expandRecursively(top);
        } else if (step == Step::ScrollToEnd) {
            t.start();
            view.scrollToBottom();
        }
        if (step != Step::Expand) view.grab();
        return Elapsed(t);
    };
    auto measure = [&](Step step, const QString& aName) {
        return Measure(
            pairs,
            {aName,
             [&] {
                 QStandardItemModel& model = step == Step::ExpandEveryDeal ? *plainGroups : *plainDeals;
                 std::unique_ptr<QTreeView> plain(NewPlainTree(model, treeSize));
                 return act(*plain, model.index(0, 0), step);
             },
             [&] {
                 // As the view's fill leaves it: no deal's lists read yet.
                 form->Sections()->InitDeals();
                 form->Sections()->InitParts();
                 form->TreeModel()->Refresh();
                 tree.grab();
                 return act(tree, form->TreeModel()->index(0, 0), step);
             },
             FirstReference::Apart});
    };
    SayPaired(QStringLiteral("expand \"Deals\" (aim also under 1 s)     "), measure(Step::Expand, QStringLiteral("expand")),
              QStringLiteral("plain tree"), 1.5);
    SayPaired(QStringLiteral("expand every deal at once (\"*\")       "),
              measure(Step::ExpandEveryDeal, QStringLiteral("expand-every-deal")), QStringLiteral("plain tree"));
    Say(QStringLiteral("  (no aim for \"*\": ours reads every deal's lists from the working tables here)"));
    SayPaired(QStringLiteral("scroll \"Deals\" to its end               "), measure(Step::ScrollToEnd, QStringLiteral("scroll")),
              QStringLiteral("plain tree"), 1.5);
    form->TreeModel()->Refresh();
    act(tree, form->TreeModel()->index(0, 0), Step::ScrollToEnd);
    const SectionNode* dealsNode = form->Tree()->Root().children[0].get();
    int made = 0;
    for (const auto& c : dealsNode->children) made += c ? 1 : 0;
    Say(QStringLiteral("deal nodes made after the scroll: %1 of %2").arg(made).arg(dealsNode->children.size()));
    Say(QStringLiteral("peak memory of the whole benchmark (both trees expanded): %1 MiB").arg(PeakMemoryKiB() / 1024.0, 0, 'f', 1));
    return 0;
}
