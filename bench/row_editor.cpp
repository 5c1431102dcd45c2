// The row editor opened on a row of a large document, paired with a plain dialog of 91 text boxes
// filled from the same row:
//   bench_row_editor [ROWS=100000] [--pairs N] [--dicts FILE]
// Each run reads the row from the document, builds and fills the dialog (the editor looks up its 14
// classifier codes), shows it and renders it whole: the time until then is counted. Then Cancel
// closes it. Offscreen. The first pairs each side in a fresh process of its own (the table loaded
// untimed: fonts and classifier tables are met for the first time there), the warm ones repeated in
// this process.
// Aim: within 2 times the plain dialog and under 150 ms.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/dicts/dicts.h"
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "entry/ui/row_editor_frm.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/ui_service.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

using namespace benchtools;

namespace {

// Shows the dialog modally; once it shows, renders it whole, notes the time (the wait the user
// sees) and closes it. Closing (the editor stores its place in the settings) is not counted.
double ShowOnce(QDialog& aDialog, const QElapsedTimer& aSince, const std::function<void()>& aExec) {
    double shownMs = 0;
    QTimer::singleShot(0, &aDialog, [&] {
        (void)aDialog.grab();
        shownMs = aSince.nsecsElapsed() / 1e6;
        aDialog.reject();
    });
    aExec();
    return shownMs;
}

double PlainDialog(RawTable& aTable, int aRow) {
    QElapsedTimer t;
    t.start();
    RawRow row;
    if (!aTable.GetRow(aRow, row)) Fail("the row was not read");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Редактирование строки"));
    auto* grid = new QGridLayout(&dialog);
    for (int c = 1; c <= 91; ++c) {
        auto* box = new QLineEdit(row.Cell(c), &dialog);
        grid->addWidget(box, (c - 1) / 7, (c - 1) % 7);
    }
    return ShowOnce(dialog, t, [&] { dialog.exec(); });
}

double RowEditor(RawTable& aTable, int aRow, int* rShownRed) {
    QElapsedTimer t;
    t.start();
    RawRow row;
    if (!aTable.GetRow(aRow, row)) Fail("the row was not read");
    RowEditorFrm form;
    const double ms = ShowOnce(form, t, [&] {
        if (form.Execute(row, 44)) Fail("the editor returned OK");
    });
    *rShownRed = 0;
    for (int c = 1; c <= 91; ++c)
        if (auto* box = qobject_cast<QxLabelBoxAndButton*>(form.Control(c))) *rShownRed += !box->Correctly();
    return ms;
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
    QString dicts = Argument(argc, argv, "--dicts");
    if (dicts.isEmpty()) dicts = QCoreApplication::applicationDirPath() + "/../bin/ZvDealDicts.mdb";
    const int pairs = PairsArgument(argc, argv);
    mxDicts::ConnectToDictsDataBase(dicts);

    const QString csv = work + "/table.csv";
    QString error;
    if (!IsFirstRunChild() && !benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    RawTable table;
    table.Initialize();
    QString msg;
    if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
    Say(QStringLiteral("table: %1 rows x 96 columns").arg(table.RowsCount()));

    int red = 0;
    int pair = 0;
    const FirstAndWarm runs = Measure(pairs, {QStringLiteral("editor"), [&] { return PlainDialog(table, rows / 2 + pair); },
                                              [&] {
                                                  const double ms = RowEditor(table, rows / 2 + pair, &red);
                                                  ++pair;
                                                  return ms;
                                              },
                                              FirstReference::Apart});
    SayPaired(QStringLiteral("the row editor opened (aim: under 150 ms)  "), runs, QStringLiteral("plain dialog"), 2.0);
    Say(QStringLiteral("codes shown red on the last row: %1").arg(red));
    if (!ui.shown.isEmpty()) Fail("a message was shown: " + ui.shown.constFirst().text);
    UiService::install(nullptr);
    return 0;
}
