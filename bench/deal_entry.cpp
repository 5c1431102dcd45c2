// The deal entry's rows grid with many rows, paired with a plain QTableView over a vector of the
// same rows doing the same row operations:
//   bench_deal_entry [ROWS=10000] [--pairs N]
// Each run adds ROWS rows one by one through "add_line", duplicates and deletes a tenth of them
// ("dublicate_line", "delete_line") at rows spread over the grid, and pages through the grid from
// top to bottom, painting each page (the first pairs each side in a fresh process of its own, the
// warm ones repeated in this process). Then the cost of one command at row 10 and at row ROWS, in this
// process. Offscreen. Aim: within 1.5 times the plain view; a command at row 10 costs what it costs at the end.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "vector_model.h"

#include "entry/deal_rows_model.h"
#include "entry/ui/deal_rows_grid.h"
#include "entry/ui/master0_frm.h"
#include "shared/ui_service.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <array>

using namespace benchtools;

namespace {

constexpr QSize kWindow(1280, 860);

// Every question answered with OK (the delete's confirmation).
class OkService : public UiService {
public:
    MsgAnswer messageBox(MsgIcon, const QString&, const QString&, MsgButtons) override { return MsgAnswer::Ok; }
};

using ReferenceModel = benchtools::VectorModel<9>;

double Elapsed(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The operations both sides run: add, duplicate at, delete at, page to, and the rows shown.
struct Side {
    std::function<void()> add;
    std::function<void(int)> duplicate;
    std::function<void(int)> remove;
    std::function<void(int)> scrollTo;  // first shown row, 1-based
    std::function<int()> count;
    QTableView* view = nullptr;
    QWidget* paint = nullptr;
};

double Workload(const Side& s, int aRows) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < aRows; ++i) s.add();
    const int tenth = std::max(1, aRows / 10);
    for (int i = 0; i < tenth; ++i) s.duplicate(1 + int((qint64(i) * 7919) % s.count()));
    for (int i = 0; i < tenth; ++i) s.remove(1 + int((qint64(i) * 104729) % s.count()));
    QCoreApplication::processEvents();
    const int page = std::max(1, s.view->viewport()->height() / std::max(1, s.view->verticalHeader()->defaultSectionSize()));
    for (int first = 1; first <= s.count(); first += page) {
        s.scrollTo(first);
        (void)s.paint->grab();
    }
    return Elapsed(t);
}

// The median time of one duplicate followed by one delete at a row, in microseconds.
double CommandAt(const Side& s, int aRow, int aTimes) {
    std::vector<double> times;
    for (int i = 0; i < aTimes; ++i) {
        QElapsedTimer t;
        t.start();
        s.duplicate(aRow);
        s.remove(aRow);
        times.push_back(t.nsecsElapsed() / 1e3);
    }
    return Median(times);
}

std::array<QString, 9> SampleRow(int aNumber) {
    return {QStringLiteral("Болты стальные / 1 / 7318150000 / 259411 /  / 796"),
            QStringLiteral("ЮЛ / 1 / 643 / ООО Ромашка / 7701234567 / 770101001 /  /  / "),
            QString::number(aNumber % 100), QStringLiteral("Д-%1").arg(aNumber), QStringLiteral("01.02.2020"),
            QStringLiteral("3"), QStringLiteral("2,5"), QStringLiteral("03.02.2020"),
            QStringLiteral("643 / 643 / 77 / Москва /  / 643 / 50 /  / Химки / FCA")};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    UseOwnFolders(argc, argv, tmp.path());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    OkService ok;
    UiService::install(&ok);
    const int pairs = PairsArgument(argc, argv, 3);
    const int rows = RowsArgument(argc, argv, 10000);
    Say(QStringLiteral("%1 rows added, a tenth duplicated and deleted, paged through; window %2 x %3, offscreen")
            .arg(rows)
            .arg(kWindow.width())
            .arg(kWindow.height()));

    // Our form and its grid, a new one per run; the picks are filled in as the lists would.
    std::unique_ptr<Master0Frm> form;
    Side ours;
    ours.add = [&] {
        form->HandleActionCommand(QStringLiteral("add_line"));
        const int pos = form->theGrid->CurrentPos();
        form->RowsModel()->SetPick(pos, 0, {QStringLiteral("Болты стальные"), "1", "7318150000", "259411", "", "796"});
        form->RowsModel()->setData(form->RowsModel()->index(pos - 1, 3), QStringLiteral("Д-%1").arg(pos));
    };
    ours.duplicate = [&](int aRow) {
        form->theGrid->SetCurrentCell(aRow, 3);
        form->HandleActionCommand(QStringLiteral("dublicate_line"));
    };
    ours.remove = [&](int aRow) {
        form->theGrid->SetCurrentCell(aRow, 3);
        form->HandleActionCommand(QStringLiteral("delete_line"));
    };
    ours.scrollTo = [&](int aFirst) { form->theGrid->verticalScrollBar()->setValue(aFirst - 1); };
    ours.count = [&] { return form->RowsModel()->rowCount(); };
    auto newForm = [&] {
        form = std::make_unique<Master0Frm>();
        form->resize(kWindow);
        form->theSSActiveTabs->setCurrentIndex(1);
        form->show();
        QCoreApplication::processEvents();
        ours.view = form->theGrid;
        ours.paint = form->theGrid;
    };

    // The plain view over a vector, the same size as our grid, doing what the commands do.
    std::unique_ptr<QTableView> plain;
    std::unique_ptr<ReferenceModel> cells;
    Side ref;
    ref.add = [&] {
        const int n = int(cells->rows.size());
        cells->Insert(n, SampleRow(n + 1));
        plain->setCurrentIndex(cells->index(n, 3));
        plain->scrollTo(plain->currentIndex());
    };
    ref.duplicate = [&](int aRow) {
        cells->Insert(aRow - 1, cells->rows[size_t(aRow - 1)]);
        plain->setCurrentIndex(cells->index(aRow, 3));
        plain->scrollTo(plain->currentIndex());
    };
    ref.remove = [&](int aRow) {
        cells->Remove(aRow - 1);
        const int n = int(cells->rows.size());
        if (n > 0) plain->setCurrentIndex(cells->index(std::min(aRow, n) - 1, 3));
    };
    ref.scrollTo = [&](int aFirst) { plain->verticalScrollBar()->setValue(aFirst - 1); };
    ref.count = [&] { return int(cells->rows.size()); };
    auto newPlain = [&] {
        newForm();  // for the geometry of our grid
        cells = std::make_unique<ReferenceModel>();
        plain = std::make_unique<QTableView>();
        plain->setModel(cells.get());
        plain->verticalHeader()->hide();
        plain->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        plain->verticalHeader()->setDefaultSectionSize(form->theGrid->RowHeight());
        plain->horizontalHeader()->setFixedHeight(form->theGrid->horizontalHeader()->height());
        for (int c = 0; c < 9; ++c) plain->setColumnWidth(c, form->theGrid->columnWidth(c));
        plain->resize(form->theGrid->size());
        form.reset();
        plain->show();
        QCoreApplication::processEvents();
        ref.view = plain.get();
        ref.paint = plain.get();
    };

    const FirstAndWarm runs = Measure(pairs, {QStringLiteral("workload"),
                                              [&] {
                                                  newPlain();
                                                  return Workload(ref, rows);
                                              },
                                              [&] {
                                                  newForm();
                                                  return Workload(ours, rows);
                                              },
                                              FirstReference::Apart});
    SayPaired(QStringLiteral("whole run  "), runs, QStringLiteral("plain view"), 1.5);

    // One duplicate and one delete at row 10 and at the last row, in a full grid.
    newForm();
    while (ours.count() < rows) ours.add();
    const double ours10 = CommandAt(ours, 10, 200);
    const double oursEnd = CommandAt(ours, ours.count() - 1, 200);
    newPlain();
    while (ref.count() < rows) ref.add();
    const double ref10 = CommandAt(ref, 10, 200);
    const double refEnd = CommandAt(ref, ref.count() - 1, 200);
    Say(QStringLiteral("duplicate + delete at row 10: ours %1 us, plain view %2 us; at row %3: ours %4 us, plain view %5 us")
            .arg(ours10, 0, 'f', 1)
            .arg(ref10, 0, 'f', 1)
            .arg(rows - 1)
            .arg(oursEnd, 0, 'f', 1)
            .arg(refEnd, 0, 'f', 1));
    Say(QStringLiteral("ours at row 10 / at row %1: %2   aim: the same cost (at most 1.5x)")
            .arg(rows - 1)
            .arg(Ratio(ours10, oursEnd)));
    UiService::install(nullptr);
    return 0;
}
