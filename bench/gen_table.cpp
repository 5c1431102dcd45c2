// Writes a generated notification table: bench_gen_table ROWS FILE.csv [--seed N] [--faults RATE] [--utf8 COPY.csv]
// The table passes the data check; --faults 0.01 gives every hundredth row (on average) a fault.
#include "table_generator.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QStringList args = app.arguments().mid(1);
    bool ok = args.size() >= 2;
    const int rows = ok ? args[0].toInt(&ok) : 0;
    quint32 seed = 2019;
    QString utf8;
    double faults = 0;
    for (int i = 2; ok && i < args.size(); i += 2) {
        if (i + 1 >= args.size()) ok = false;
        else if (args[i] == "--seed") seed = args[i + 1].toUInt(&ok);
        else if (args[i] == "--utf8") utf8 = args[i + 1];
        else if (args[i] == "--faults") faults = args[i + 1].toDouble(&ok);
        else ok = false;
    }
    if (!ok || rows < 0) {
        std::fprintf(stderr, "usage: bench_gen_table ROWS FILE.csv [--seed N] [--faults RATE] [--utf8 COPY.csv]\n");
        return 2;
    }
    QString error;
    if (!benchgen::WriteTableCsv(args[1], rows, seed, &error, faults) ||
        (!utf8.isEmpty() && !benchgen::ConvertCsvToUtf8(args[1], utf8, &error))) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
