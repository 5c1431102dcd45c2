// The main window's hand-offs at working scale, each paired with the CSV load of the same table:
//   bench_hand_offs [ROWS=100000] [--pairs N]
// the view's parse stage (the document into the export working tables) and a deal of 1,000 subject
// rows entered through the deal entry (a scripted form) and appended to the ROWS-row document in
// the main window (offscreen). The first pairs each run in a fresh process (the window opened
// untimed), the warm ones repeated in this process.
// Aims: the parse at most the load's time; the deal at most a tenth of it.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/data_processor.h"
#include "refbooks/dicts_heap.h"
#include "shared/forms/form_registry.h"
#include "shared/ui_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace benchtools;

namespace {

double timed(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

// The deal entry answering with a deal of generated subject rows.
class ScriptedDealEntry : public IDealEntryForm {
public:
    explicit ScriptedDealEntry(const DealEntry& aDeal) : m_deal(aDeal) {}
    void ShowModal(const FormStore<DealEntry>& aStore) override {
        if (aStore) aStore(m_deal);
    }
    std::optional<DealEntry> Result() const override { return m_deal; }

private:
    const DealEntry& m_deal;
};

DealEntry MakeDeal(int aRows) {
    benchgen::TableGenerator gen(7, 2019);
    RawRow row;
    gen.NextRow(row);
    DealEntry deal;
    for (int c = 1; c <= 35; ++c) deal.deal << row.Cell(c);
    for (int i = 0; i < aRows; ++i) {
        gen.NextRow(row);
        DealEntryRow it;
        it.subject = PickArray{row.Cell(37), row.Cell(36), row.Cell(38), row.Cell(39), row.Cell(40), row.Cell(54)};
        PickArray part{QStringLiteral("ФЛ")};
        for (int c = 67; c <= 91; ++c) part << row.Cell(c);
        it.participant = part;
        PickArray terr;
        for (int c = 44; c <= 53; ++c) terr << row.Cell(c);
        it.territory = terr;
        for (int k = 0; k < 3; ++k) it.texts[k] = row.Cell(41 + k);
        it.quantity = row.Cell(55);
        it.price = row.Cell(56);
        it.date = row.Cell(58);
        deal.rows << it;
    }
    return deal;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = UseOwnFolders(argc, argv, tmp.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ScriptedUiService ui;  // nothing may wait for a user here
    UiService::install(&ui);
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);
    constexpr int kDealRows = 1000;

    const QString csv = work + "/table.csv";
    QString error;
    if (!IsFirstRunChild() && !benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);

    TableEditorFrm window;
    if (!window.Form_Load()) Fail("the main window did not load");
    window.theStartingActionsTimer->stop();
    window.resize(1200, 800);
    window.show();
    window.DataStorageNeed();
    RawTable& table = *window.Table();
    auto load = [&] {
        QString msg;
        const double ms = timed([&] {
            if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
        });
        QCoreApplication::processEvents();
        return ms;
    };

    Say(QStringLiteral("table: %1 rows x 96 columns").arg(rows));
    const FirstAndWarm parse = Measure(pairs, {QStringLiteral("parse"), load, [&] {
                                                   return timed([&] {
                                                       DataProcessor p;
                                                       p.Table = &table;
                                                       p.ParseTableForViewExplorer();
                                                   });
                                               }});
    SayPaired(QStringLiteral("the view's parse stage").leftJustified(35), parse, QStringLiteral("CSV load"), 1.0);

    // The deal entry needs the reference-book database open (each process its own: it is held).
    QDir().mkpath(tmp.path() + "/heap");
    mxDictsHeap::Set_PathFolderDataBase(tmp.path() + "/heap");
    const DealEntry deal = MakeDeal(kDealRows);
    FormRegistry::Instance().dealEntry = [&deal] { return std::make_unique<ScriptedDealEntry>(deal); };
    const FirstAndWarm entry = Measure(pairs, {QStringLiteral("entry"), load, [&] {
                                                   const double ms = timed([&] { window.HandleActionCommand(QStringLiteral("add_master0")); });
                                                   if (table.RowsCount() != rows + kDealRows) Fail("the deal's rows were not appended");
                                                   return ms;
                                               }});
    SayPaired(QStringLiteral("a deal of %1 rows appended").arg(kDealRows).leftJustified(35), entry, QStringLiteral("CSV load"), 0.1);
    Say(QStringLiteral("peak memory %1 MB").arg(PeakMemoryKiB() / 1024.0, 0, 'f', 1));
    if (!ui.shown.isEmpty()) Fail("a message was shown: " + ui.shown.constFirst().text);
    mxDictsHeap::Release();
    UiService::install(nullptr);
    return 0;
}
