// Not a benchmark: the main window with a generated table loaded, for looking at the grid and
// trying it by hand (scrolling, editing, selecting):
//   bench_grid_window [ROWS=100000] [--title-page]
// It lives beside the program (build/bin) to find the classifier database there. With --title-page
// a sample title page is stored first, so that the export command can run on the table.
#include "bench_tools.h"
#include "sample_taxpayer.h"
#include "table_generator.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/ui/qt_ui_service.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QtUiService ui;
    UiService::install(&ui);
    const int rows = benchtools::RowsArgument(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--title-page")))
        mxUtils::SaveOrgData(SampleTaxpayer(2019, QStringLiteral("46.90")));
    const QString csv = tmp.path() + "/table.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    int rc = 1;
    {
        TableEditorFrm window;
        if (window.Form_Load()) {
            window.theStartingActionsTimer->stop();
            window.show();
            window.DataStorageNeed();
            if (!window.Table()->LoadFromFile(csv, error)) std::fprintf(stderr, "%s\n", qPrintable(error));
            // Marks as a check leaves them.
            RawTable& t = *window.Table();
            for (int r = 3; r <= t.RowsCount(); r += 11) t.errStorage()->AddCellError(t.RowNumToRowID(r), 2 + r % 60, "x");
            rc = app.exec();
        }
    }
    UiService::install(nullptr);
    return rc;
}
