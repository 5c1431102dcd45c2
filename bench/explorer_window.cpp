// Not a benchmark: the view by sections on a generated table with rows in error, for looking at it and
// trying it by hand (the tree, the rows, the card, the way back to a row):
//   bench_explorer_window [ROWS=100000]
// Prints the row the view hands back ("Result: N"), or "Result: none" when it was closed.
#include "explorer_table.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "explorer/ui/explorer_form.h"
#include "processing/data_processor.h"
#include "shared/ui/qt_ui_service.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    if (qEnvironmentVariableIsEmpty("VELMORA_KEEP_SETTINGS"))
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QtUiService ui;
    UiService::install(&ui);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString csv = tmp.path() + "/table.csv";
    QString error;
    int rc = 1;
    if (!benchgen::WriteDealsTableCsv(csv, rows, 5, 5, 2019, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
    } else {
        RawTable table;
        table.Initialize();
        if (!table.LoadFromFile(csv, error)) std::fprintf(stderr, "%s\n", qPrintable(error));
        // Marks as a check leaves them: a cell error every 11 rows, a row error every 13.
        for (int r = 3; r <= table.RowsCount(); r += 11)
            table.errStorage()->AddCellError(table.RowNumToRowID(r), 2 + r % 60, "x");
        for (int r = 7; r <= table.RowsCount(); r += 13) table.errStorage()->AddRowError(table.RowNumToRowID(r), "y");
        DataProcessor dp;
        dp.Table = &table;
        dp.ParseTableForViewExplorer();
        {
            ExplorerForm form;
            form.Initialize(&table);
            form.exec();
            const std::optional<int32_t> result = form.Result();
            std::printf("Result: %s\n", result ? qPrintable(QString::number(*result)) : "none");
        }
        rc = 0;
    }
    UiService::install(nullptr);
    return rc;
}
