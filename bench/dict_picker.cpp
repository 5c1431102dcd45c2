// The dictionary picker on the full ТН ВЭД list: time to open it, then time per key stroke while a
// five-character filter is typed (each stroke refilters the whole list and repaints the grid).
//
//   bench_dict_picker [ZvDealDicts.mdb] [--pairs N=5]   (default: the program folder's database)
// The picker's figures have no reference (the times of one form, its first opening that of a fresh
// process); the tests of codes as the data check makes them run in pairs with the same tests through
// QString (the first pairs each side in a fresh process of its own, the warm ones repeated here).
#include "bench_tools.h"
#include "first_and_warm.h"
#include "data/dicts/dicts.h"
#include "data/dicts/ui/dict_select_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLocale>
#include <QStringList>
#include <QTableView>

#include <cstdio>
#include <string>
#include <vector>

namespace {

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Opens the picker and shows it; the time includes reading the table when it is not cached yet.
double openPicker(std::unique_ptr<DictSelectForm>& form) {
    QElapsedTimer timer;
    timer.start();
    form = std::make_unique<DictSelectForm>(mxDicts::kTnved);
    form->show();
    QApplication::processEvents();
    return msSince(timer);
}

void typeFilter(const QString& filter) {
    std::unique_ptr<DictSelectForm> form;
    openPicker(form);
    QTableView* view = form->findChild<QTableView*>(QStringLiteral("theDict"));
    std::printf("filter \"%s\":", qUtf8Printable(filter));
    double worst = 0;
    for (QChar c : filter) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(view, &key);
        QApplication::processEvents(); // the repaint belongs to the stroke
        const double ms = msSince(timer);
        worst = std::max(worst, ms);
        std::printf(" %.2f", ms);
    }
    std::printf(" ms per key (worst %.2f ms), %d rows left\n", worst, view->model()->rowCount());
}

// Reading the table alone: a fresh connection and its first accessor call, best of a few runs.
void readTable(const QString& path) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        mxDicts::ConnectToDictsDataBase(path);
        mxDicts::GetTnvedRS();
        best = std::min(best, msSince(timer));
    }
    std::printf("connect and read ТН ВЭД: %.2f ms (best of 5)\n", best);
}

// What the data checks do: one test per coded cell of a table of 100,000 rows, the check's way
// (the code's bytes, digit codes looked up as numbers) in pairs with the lookup through a QString.
void checkCells(int aPairs) {
    const mxDicts::DictRecordset& rs = mxDicts::GetTnvedRS();
    if (rs.RecordCount() == 0) return;
    QStringList codes;
    std::vector<std::string> bytes;
    for (int i = 0; i < 100000; ++i) {
        codes << (i % 10 ? rs.row(i % rs.RecordCount()).code : QStringLiteral("0000000000"));
        bytes.push_back(codes.back().toStdString());
    }
    int found = 0, foundBytes = 0;
    const benchtools::FirstAndWarm s = benchtools::Measure(
        aPairs,
        {QStringLiteral("checks"),
         [&] {
            QElapsedTimer timer;
            timer.start();
            found = 0;
            QString error;
            for (const QString& code : codes) found += mxDicts::CheckTnvedByDict(code, error) ? 1 : 0;
            return msSince(timer);
        },
        [&] {
            QElapsedTimer timer;
            timer.start();
            foundBytes = 0;
            for (const std::string& code : bytes) foundBytes += mxDicts::IsDigitCodeListed(mxDicts::kTnved, code) ? 1 : 0;
            return msSince(timer);
        },
         benchtools::FirstReference::Apart});
    benchtools::Say(QStringLiteral("100,000 ТН ВЭД checks (10% not listed), as the data check makes them:"));
    benchtools::SayPaired(QStringLiteral("  "), s, QStringLiteral("through QString"));
    if (found != foundBytes) benchtools::Say(QStringLiteral("MISMATCH"));
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString path =
        argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1])
                 : QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("../bin/") + QLatin1String(mxDicts::kDictsFileName));
    try {
        mxDicts::ConnectToDictsDataBase(path);
        // A first-run child of the checks opens no picker.
        if (!benchtools::IsFirstRunChild()) {
            std::unique_ptr<DictSelectForm> form;
            const double first = openPicker(form);
            const int rows = form->findChild<QTableView*>(QStringLiteral("theDict"))->model()->rowCount();
            form.reset();
            const double again = openPicker(form);
            form.reset();
            std::printf("ТН ВЭД entries: %d%s\n", rows,
                        rows < 10000 ? " (not the full list: give VELMORA_DICTS_DIR)" : "");
            std::printf("open: %.2f ms the first time in this process (table read), %.2f ms afterwards\n", first, again);
            for (const char* filter : {"84713", "прочи", "ЖИВОТ", "0101 "})
                typeFilter(QString::fromUtf8(filter));
        }
        checkCells(benchtools::PairsArgument(argc, argv));
        readTable(path);
        mxDicts::CloseDictsDataBase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
