// Not a benchmark: the main window on a generated table with rows in error, the view by sections
// registered, for trying the view by hand (F11: the tree, the rows, the card, the way back to a row):
//   bench_explorer_window [ROWS=100000]
// It lives beside the program (build/bin) to find the classifier database there.
#include "explorer_table.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "explorer/ui/explorer_forms_ui.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "refbooks/dicts_heap.h"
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
    RegisterExplorerForms();
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString csv = tmp.path() + "/table.csv";
    QString error;
    if (!benchgen::WriteDealsTableCsv(csv, rows, 5, 5, 2019, &error)) {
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
            RawTable& t = *window.Table();
            if (!t.LoadFromFile(csv, error)) std::fprintf(stderr, "%s\n", qPrintable(error));
            // Marks as a check leaves them: a cell error every 11 rows, a row error every 13.
            for (int r = 3; r <= t.RowsCount(); r += 11) t.errStorage()->AddCellError(t.RowNumToRowID(r), 2 + r % 60, "x");
            for (int r = 7; r <= t.RowsCount(); r += 13) t.errStorage()->AddRowError(t.RowNumToRowID(r), "y");
            rc = app.exec();
        }
    }
    mxDictsHeap::Release();
    UiService::install(nullptr);
    return rc;
}
