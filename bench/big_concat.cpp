// Row keys of many cells: one allocation (BigConcat) against joining a list and growing a text, in
// pairs (bench_tools): bench_big_concat [--pairs N=5]
#include "bench_tools.h"

#include "shared/mx_utils.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <functional>

int main(int argc, char* argv[]) {
    const int rows = 100000;
    QList<QStringList> table;
    table.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < 40; ++c) row << (c % 3 == 0 ? QString() : QStringLiteral("значение %1-%2").arg(r).arg(c));
        table << row;
    }
    const int pairs = benchtools::PairsArgument(argc, argv);
    const QString sep(QChar(1));
    const auto timed = [](const std::function<qsizetype()>& aWork, qsizetype& rTotal) {
        QElapsedTimer t;
        t.start();
        rTotal = aWork();
        return t.nsecsElapsed() / 1e6;
    };
    qsizetype total = 0, total2 = 0, total3 = 0;
    const auto big = [&] {
        return timed(
            [&] {
                qsizetype n = 0;
                for (const QStringList& row : table) {
                    QString key;
                    mxUtils::BigConcat(row, key, QStringLiteral("_"), QStringLiteral("@@@"));
                    n += key.size();
                }
                return n;
            },
            total);
    };
    const auto join = [&] {
        return timed(
            [&] {
                qsizetype n = 0;
                for (const QStringList& row : table) n += (QStringLiteral("_") + row.join(sep)).size();
                return n;
            },
            total2);
    };
    const auto grow = [&] {
        return timed(
            [&] {
                qsizetype n = 0;
                for (const QStringList& row : table) {
                    QString key = QStringLiteral("_");
                    for (qsizetype i = 0; i < row.size(); ++i) key += (i ? sep : QString()) + row[i];
                    n += key.size();
                }
                return n;
            },
            total3);
    };
    const benchtools::PairedStats byJoin = benchtools::PairedRuns(pairs, join, big);
    const benchtools::PairedStats byGrowth = benchtools::PairedRuns(pairs, grow, big);
    benchtools::Say(QStringLiteral("%1 row keys of 40 cells, BigConcat:").arg(rows));
    benchtools::Say(QStringLiteral("  %1").arg(benchtools::PairedLine(byJoin, QStringLiteral("prefix + join"))));
    benchtools::Say(QStringLiteral("  %1").arg(benchtools::PairedLine(byGrowth, QStringLiteral("grow piece by piece"))));
    if (total != total2 || total != total3) benchtools::Fail(QStringLiteral("the keys differ"));
    return 0;
}
