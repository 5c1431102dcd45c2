// A reference-book list at working scale, side by side with the sqlite3 shell reading its table and
// with a plain Qt list of the same texts (QTableView over QStandardItemModel and a case-insensitive
// QSortFilterProxyModel), paired runs:
//   bench_dict_lists KIND [ROWS=100000] [--pairs N]
// KIND names the list: territorial (DH070100ListForm), subjects (DHObjsListForm), persons
// (DHPartsListForm on its person page, the organisation table filled too but not to be read). The
// table gets ROWS records made from a generated deals table, in a database made once and copied for
// each fresh process (which opens it as the program does, so its memory and its lists of rowids are
// those of a program just started). Each run opens the list as the program does (read the table,
// show the grid, paint it) and types ten characters into it, each stroke refiltering and repainting.
// The opening is paired with the sqlite3 shell reading the same records (select * of the list's
// table, its output thrown away) from a copy of the database, twice: with the files in the system's
// page cache, and with each run's file put out of it just before the run (the shell's copy, the
// list's database). The first pairs run our side in a fresh process each; the warm ones repeat it in
// this process. The first openings also give the list's memory: what the process holds more once the
// list is painted, and its peak during the opening, against the size of the table's pages in the file.
// The reference of the plain view reads the same records through the same recordset into its model,
// shows and paints it, and filters on every column for the same strokes (each side in a fresh
// process of its own for the first pairs).
// Then the list's own record commands: a duplicate of a middle row (a record added at the end) and
// the deletion of a middle row, each with the list's refresh and repaint, in this process; their
// processor time beside their wall time, which also waits for the disk to take the write.
// Aims: opening within 1.5 times the shell with the file cached and within 2 times with it out of
// the cache; the list's memory within 3 times its table's pages; opening within 1.5 times the plain
// view; a keystroke under 50 ms; an addition at the end and a deletion in the middle under 20 ms each.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "heap_records.h"

#include "data/engine/db_engine.h"
#include "data/engine/db_engine_cursor.h"
#include "refbooks/dicts_heap.h"
#include "refbooks/heap_database.h"
#include "refbooks/heap_recordset.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "refbooks/ui/refbook_list_form.h"
#include "shared/forms/form_registry.h"
#include "shared/ui_service.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

using namespace benchtools;

namespace {

double MsSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// One list of the program: its table, how a generated row gives a record (false: the row has none),
// its slot in the form registry and the ten strokes typed into it.
struct ListKind {
    QString name;
    QString table;
    benchgen::HeapRecord record;
    std::function<const FormRegistry::Factory<IListForm>&()> slot;
    QString strokes;
    QString mode;         // the participants list's pages
    QString otherTable;   // filled as well, and must stay unread (its grid empty)
    benchgen::HeapRecord otherRecord;
    QString otherGrid;
};

const std::vector<ListKind>& Kinds() {
    static const std::vector<ListKind> kinds = {
        {QStringLiteral("territorial"), QStringLiteral("DH070100"), benchgen::TerritorialRecord,
         []() -> const FormRegistry::Factory<IListForm>& { return FormRegistry::Instance().territorialList; },
         QStringLiteral("нижний нов"), {}, {}, {}, {}},
        {QStringLiteral("subjects"), QStringLiteral("DHObjs"), benchgen::SubjectRecord,
         []() -> const FormRegistry::Factory<IListForm>& { return FormRegistry::Instance().subjectList; },
         QStringLiteral("услуги по "), {}, {}, {}, {}},
        {QStringLiteral("persons"), QStringLiteral("DHPartsNp"), benchgen::PersonRecord,
         []() -> const FormRegistry::Factory<IListForm>& { return FormRegistry::Instance().participantsList; },
         QStringLiteral("александро"), QStringLiteral("Np"), QStringLiteral("DHPartsLp"), benchgen::OrganisationRecord,
         QStringLiteral("theDictLp")},
    };
    return kinds;
}

QTableView* ShownGrid(QWidget* aForm) {
    for (QTableView* view : aForm->findChildren<QTableView*>())
        if (view->isVisible()) return view;
    return nullptr;
}

// One stroke: the key to the grid, then the grid painted.
double Stroke(QWidget* aTarget, QTableView* aView, const QString& aChar) {
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, aChar);
    QApplication::sendEvent(aTarget, &press);
    aView->viewport()->repaint();
    return MsSince(t);
}

struct Run {
    double openMs = -1;
    double heldMiB = 0;  // resident memory the opening added, once painted
    double peakMiB = 0;  // the peak of resident memory during the opening, above where it started
    std::vector<double> strokes;
    int rowsShown = -1;
    int rowsLeft = -1;
    int otherRows = 0;  // rows of the grid that must stay unread
};

// Our list, opened through the form registry as the program opens it.
Run Ours(const ListKind& aKind) {
    Run run;
    ResetPeakMemory();
    const qint64 before = ResidentMemoryKiB();
    QElapsedTimer t;
    t.start();
    std::unique_ptr<IListForm> form = FormRegistry::Create(aKind.slot());
    if (!form) Fail("the list is not registered");
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QTableView* view = dialog ? ShownGrid(dialog) : nullptr;
        if (!view) Fail("the list did not open");
        if (!aKind.otherGrid.isEmpty())
            if (auto* other = dialog->findChild<QTableView*>(aKind.otherGrid)) run.otherRows = other->model()->rowCount();
        view->viewport()->repaint();
        run.openMs = MsSince(t);
        run.heldMiB = (ResidentMemoryKiB() - before) / 1024.0;
        run.peakMiB = (PeakMemoryKiB() - before) / 1024.0;
        run.rowsShown = view->model()->rowCount();
        for (const QChar c : aKind.strokes) run.strokes.push_back(Stroke(view, view, QString(c)));
        run.rowsLeft = view->model()->rowCount();
        static_cast<QDialog*>(dialog)->reject();
    });
    form->SetMode(aKind.mode);
    form->SetPick(true);
    form->ShowModal();
    return run;
}

// The plain view: every record's texts as items, filtered on every column, letter case aside.
Run Reference(const ListKind& aKind) {
    Run run;
    QElapsedTimer t;
    t.start();
    std::unique_ptr<HeapRecordset> rs = mxDictsHeap::HDB().OpenRs(aKind.table);
    QStandardItemModel model(0, rs->FieldCount());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QList<QStandardItem*> items;
        for (const QString& text : rs->GetRecord()) items << new QStandardItem(text);
        model.appendRow(items);
    }
    QSortFilterProxyModel proxy;
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setFilterKeyColumn(-1);
    proxy.setSourceModel(&model);
    QDialog dialog;
    auto* view = new QTableView(&dialog);
    view->setModel(&proxy);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    (new QVBoxLayout(&dialog))->addWidget(view);
    dialog.resize(1100, 700);
    dialog.show();
    QApplication::processEvents();
    view->viewport()->repaint();
    run.openMs = MsSince(t);
    run.rowsShown = proxy.rowCount();
    QString filter;
    for (const QChar c : aKind.strokes) {
        filter += c;
        QElapsedTimer s;
        s.start();
        proxy.setFilterFixedString(filter);
        view->viewport()->repaint();
        run.strokes.push_back(MsSince(s));
    }
    run.rowsLeft = proxy.rowCount();
    return run;
}

// A record command's wall time and processor time (the first waits for the disk as well).
struct CommandTimes {
    std::vector<double> wall, processor;
};

// The list's record commands on its middle row, each timed with the refresh and a repaint: the
// duplicate (a record added at the end), then the deletion of the middle row (the question answered OK).
void RecordCommands(const ListKind& aKind, int aRounds, CommandTimes& rAdd, CommandTimes& rDelete) {
    std::unique_ptr<IListForm> created = FormRegistry::Create(aKind.slot());
    auto* form = dynamic_cast<RefBookListForm*>(created.get());
    if (!form) Fail("the list is not registered");
    form->SetMode(aKind.mode);
    form->Form_Load();  // raises when no database is open
    form->show();
    QApplication::processEvents();
    ScriptedUiService ui;
    UiService::install(&ui);
    QTableView* view = form->Grid();
    const auto timed = [&](const QString& aCommand, CommandTimes& rTimes) {
        view->setCurrentIndex(view->model()->index(view->model()->rowCount() / 2, 0));
        QElapsedTimer t;
        t.start();
        const double processor = ProcessorMs();
        form->HandleActionCommand(aCommand);
        view->viewport()->repaint();
        rTimes.processor.push_back(ProcessorMs() - processor);
        rTimes.wall.push_back(MsSince(t));
    };
    for (int i = 0; i < aRounds; ++i) {
        const int before = view->model()->rowCount();
        timed(QStringLiteral("dublicate_line"), rAdd);
        ui.pushAnswer(MsgAnswer::Ok);
        timed(QStringLiteral("delete_line"), rDelete);
        if (view->model()->rowCount() != before) Fail("the record commands changed the row count");
    }
    UiService::install(nullptr);
    form->reject();
}

double Sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

QString MiB(double aMiB) { return QStringLiteral("%1 MiB").arg(aMiB, 0, 'f', 1); }

// The size of the pages that hold a table in the open reference-book database.
double TablePagesMiB(const QString& aTable) {
    auto pages = mxDictsHeap::HDB().Database()->OpenSelect(
        QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name = ?1"), {Value(aTable)});
    if (pages->Eof()) Fail("dbstat does not tell the size of " + aTable);
    return pages->GetValue(0).number() / 1048576.0;
}

void OpenDatabase() {
    if (!mxDictsHeap::HDB().IsOpen()) Fail("the reference-book database did not open");
}

const QString kHeapFile = QStringLiteral("/Velmora.heap.mdb");

// A reference-book database in aFolder with aRows records in the list's table, copied to each of
// aCopies once closed (its log folded back into the file); the size of the table's pages.
double MakeDatabase(const QString& aFolder, const ListKind& aKind, int aRows, const QStringList& aCopies) {
    QDir().mkpath(aFolder);
    mxDictsHeap::Set_PathFolderDataBase(aFolder);
    OpenDatabase();
    benchgen::FillHeapTable(mxDictsHeap::HDB(), aKind.table, aKind.record, aRows);
    if (!aKind.otherTable.isEmpty()) benchgen::FillHeapTable(mxDictsHeap::HDB(), aKind.otherTable, aKind.otherRecord, aRows / 10);
    const double pagesMiB = TablePagesMiB(aKind.table);
    mxDictsHeap::Release();
    for (const QString& copy : aCopies) {
        QDir().mkpath(QFileInfo(copy).path());
        if (!(QFile::remove(copy) || !QFile::exists(copy)) || !QFile::copy(aFolder + kHeapFile, copy))
            Fail("the database could not be copied to " + copy);
    }
    return pagesMiB;
}

// What the first opening of the list in a fresh process holds more when its table has 20 records:
// the window's own (fonts, styles, its image), which does not grow with the table. The median of
// aRuns fresh processes over a database copied from aInput.
double WindowOwnMiB(const ListKind& aKind, const QString& aInput, int aRuns) {
    std::vector<double> held;
    for (int i = 0; i < aRuns; ++i) {
        QString error, report;
        if (RunChild({aKind.name, QStringLiteral("20"), QStringLiteral("--first"), QStringLiteral("opening-shell"),
                      QStringLiteral("--side"), QStringLiteral("ours"), QStringLiteral("--data"), aInput},
                     &error, nullptr, &report) < 0)
            Fail("the list over 20 records: " + error);
        held.push_back(ReportValue(report, QStringLiteral("note ours held")));
    }
    return Median(held);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    const QString work = tmp.path();  // of this process alone: the database is held
    const QString input = UseOwnFolders(argc, argv, work);
    qputenv("XDG_DATA_HOME", QFile::encodeName(work + "/data"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    RegisterRefBookForms();

    const QString kindName = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto kind = std::find_if(Kinds().begin(), Kinds().end(), [&](const ListKind& k) { return k.name == kindName; });
    if (kind == Kinds().end()) {
        QStringList names;
        for (const ListKind& k : Kinds()) names << k.name;
        Fail("usage: bench_dict_lists KIND [ROWS] [--pairs N]; KIND one of: " + names.join(", "));
    }
    const int rows = argc > 2 && argv[2][0] != '-' ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const int pairs = PairsArgument(argc, argv);

    // The databases are made here once; the fresh processes open a copy, the shell another. One of
    // 20 records tells the window's own memory.
    const QString heap = work + QStringLiteral("/heap");
    const QString heapFile = heap + kHeapFile;
    const QString listDb = input + QStringLiteral("/list.db");
    const QString shellDb = input + QStringLiteral("/shell.db");
    const QString smallInput = input + QStringLiteral("/small");
    double tableMiB = 0;
    if (!IsFirstRunChild()) {
        tableMiB = MakeDatabase(heap, *kind, rows, {listDb, shellDb});
        MakeDatabase(work + QStringLiteral("/heap20"), *kind, 20, {smallInput + QStringLiteral("/list.db")});
        Say(QStringLiteral("%1 list: %2 records of %3 (its pages in the file: %4); strokes \"%5\"")
                .arg(kind->name)
                .arg(rows)
                .arg(kind->table, MiB(tableMiB), kind->strokes));
    } else {
        QDir().mkpath(heap);
        if (!QFile::copy(listDb, heapFile)) Fail("the database could not be copied from " + listDb);
    }
    mxDictsHeap::Set_PathFolderDataBase(heap);
    OpenDatabase();

    Run lastOurs, lastRef;
    // A run's keystrokes are noted beside its opening, its memory too.
    const auto noted = [](const Run& aRun) {
        for (double ms : aRun.strokes) Note(QStringLiteral("stroke"), ms);
        Note(QStringLiteral("held"), aRun.heldMiB);
        Note(QStringLiteral("peak"), aRun.peakMiB);
        return aRun.openMs;
    };
    const QString select = QStringLiteral(".output /dev/null\nselect * from %1;\n").arg(kind->table);
    const auto shell = [&] {
        QString error;
        const double ms = RunSqliteShell(shellDb, select, &error);
        if (ms < 0) Fail("sqlite3: " + error);
        return ms;
    };
    // The file put out of the page cache before a run, untimed; how much of it was still there noted.
    const auto outOfCache = [](const QString& aFile) {
        if (!DropFromPageCache(aFile)) Fail("the page cache could not be dropped for " + aFile);
        Note(QStringLiteral("cached"), CachedShare(aFile));
    };
    const FirstAndWarm versusShell = Measure(pairs, {QStringLiteral("opening-shell"), shell,
                                                     [&] { return noted(lastOurs = Ours(*kind)); },
                                                     FirstReference::Outside});
    const FirstAndWarm versusShellCold = Measure(pairs, {QStringLiteral("opening-cold"),
                                                         [&] {
                                                             outOfCache(shellDb);
                                                             return shell();
                                                         },
                                                         [&] {
                                                             outOfCache(heapFile);
                                                             return noted(lastOurs = Ours(*kind));
                                                         },
                                                         FirstReference::Outside});
    const FirstAndWarm opening = Measure(pairs, {QStringLiteral("opening"), [&] { return noted(lastRef = Reference(*kind)); },
                                                 [&] { return noted(lastOurs = Ours(*kind)); }, FirstReference::Apart});
    if (lastOurs.rowsShown != rows || lastRef.rowsShown != rows)
        Fail(QStringLiteral("rows shown: ours %1, reference %2").arg(lastOurs.rowsShown).arg(lastRef.rowsShown));

    const QString label = QStringLiteral("open and paint").leftJustified(19);
    SayPaired(label, versusShell, QStringLiteral("sqlite3 select * of ") + kind->table + QStringLiteral(", file cached"), 1.5);
    SayPaired(label, versusShellCold, QStringLiteral("the same, file out of the page cache"), 2.0);
    const auto cachedShares = [](const std::vector<double>& aShares) {
        return QStringLiteral("%1-%2 %").arg(100 * *std::min_element(aShares.begin(), aShares.end()), 0, 'f', 0)
            .arg(100 * *std::max_element(aShares.begin(), aShares.end()), 0, 'f', 0);
    };
    Say(QStringLiteral("%1 of each file in the page cache when its run began: ours %2, the shell's %3")
            .arg(QString(19, QLatin1Char(' ')), cachedShares(versusShellCold.first.Ours(QStringLiteral("cached"))),
                 cachedShares(versusShellCold.first.Reference(QStringLiteral("cached")))));
    const std::vector<double> held = versusShell.first.Ours(QStringLiteral("held"));
    const std::vector<double> peak = versusShell.first.Ours(QStringLiteral("peak"));
    const double heldMiB = Median(held), peakMiB = Median(peak);
    const double windowMiB = WindowOwnMiB(*kind, smallInput, pairs);
    const auto aim = [&](double aMiB) {
        return QStringLiteral("%1 (%2)").arg(Ratio(aMiB, tableMiB), aMiB <= 3 * tableMiB ? QStringLiteral("met") : QStringLiteral("not met"));
    };
    Say(QStringLiteral("%1 first opening in a fresh process: held %2 (peak %3) above the start, of it the window's own "
                       "%4 (the same list over 20 records); the table's pages %5")
            .arg(QStringLiteral("list's memory").leftJustified(19), MiB(heldMiB), MiB(peakMiB), MiB(windowMiB), MiB(tableMiB)));
    Say(QStringLiteral("%1 aim at most 3.00x the table's pages: all it holds %2; what the table adds %3")
            .arg(QString(19, QLatin1Char(' ')), aim(std::max(heldMiB, peakMiB)), aim(std::max(heldMiB, peakMiB) - windowMiB)));
    SayPaired(label, opening, QStringLiteral("plain view"), 1.5);
    ForEachKind(opening, [](const QString& aKind, const Runs& aRuns) {
        const std::vector<double> ourStrokes = aRuns.Ours(QStringLiteral("stroke")), refStrokes = aRuns.Reference(QStringLiteral("stroke"));
        const double ourWorst = *std::max_element(ourStrokes.begin(), ourStrokes.end());
        const double refWorst = *std::max_element(refStrokes.begin(), refStrokes.end());
        Say(QStringLiteral("%1 %2  ours median %3, worst %4   plain view median %5, worst %6   ratio %7   (aim: under 50 ms)")
                .arg(QStringLiteral("one keystroke").leftJustified(18), aKind, Ms(Median(ourStrokes)), Ms(ourWorst),
                     Ms(Median(refStrokes)), Ms(refWorst), Ratio(Median(ourStrokes), Median(refStrokes))));
    });
    Say(QStringLiteral("%1 ours %2, plain view %3 (rows left: ours %4, plain view %5; the plain view searches every column)")
            .arg(QStringLiteral("ten keystrokes").leftJustified(18), Ms(Sum(lastOurs.strokes)), Ms(Sum(lastRef.strokes)))
            .arg(lastOurs.rowsLeft)
            .arg(lastRef.rowsLeft));
    if (!kind->otherTable.isEmpty()) {
        if (lastOurs.otherRows != 0) Fail(QStringLiteral("the page not offered shows %1 rows").arg(lastOurs.otherRows));
        Say(QStringLiteral("%1 %2 records, none read (the page is not offered)").arg(kind->otherTable.leftJustified(18)).arg(rows / 10));
    }
    CommandTimes adds, deletes;
    RecordCommands(*kind, 10, adds, deletes);
    const auto commandLine = [](const QString& aName, const CommandTimes& aTimes) {
        Say(QStringLiteral("%1 median %2, worst %3; processor time median %4, worst %5   (aim: under 20 ms)")
                .arg(aName.leftJustified(18), Ms(Median(aTimes.wall)),
                     Ms(*std::max_element(aTimes.wall.begin(), aTimes.wall.end())), Ms(Median(aTimes.processor)),
                     Ms(*std::max_element(aTimes.processor.begin(), aTimes.processor.end()))));
    };
    commandLine(QStringLiteral("add at the end"), adds);
    commandLine(QStringLiteral("delete in middle"), deletes);
    Say(QStringLiteral("peak memory %1 MB").arg(PeakMemoryKiB() / 1024.0, 0, 'f', 1));
    mxDictsHeap::Release();
    return 0;
}
