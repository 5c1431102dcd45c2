// Row keys of many cells: one allocation (BigConcat) against joining a list and growing a text, in
// pairs: bench_big_concat [--pairs N=5]
// The first pairs each side in a fresh process of its own, the warm ones repeated in this process.
#include "bench_tools.h"
#include "first_and_warm.h"

#include "shared/mx_utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <functional>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rows = 100000;
    QList<QStringList> table;
    table.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        // Every third cell (c = 0, 3, …, 39) is left empty, so each row has 14 empty cells among
        // its 40 and each key has to carry empty pieces.
        for (int c = 0; c < 40; ++c) row << (c % 3 == 0 ? QString() : QStringLiteral("значение %1-%2").arg(r).arg(c));
        table << row;
    }
    const int pairs = benchtools::PairsArgument(argc, argv);
    const QString sep(QChar(1));
    // Returns the wall time in milliseconds and stores the work's summed key length in rTotal, so
    // the three sides can be compared at the end.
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
                // For a row of 40 cells this gives one "_", 39 separators and the cell texts, so
                // the length is 40 plus the cells' lengths.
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
                    // The first cell gets an empty piece instead of a separator, which gives the
                    // same key as the prefix-and-join side.
                    for (qsizetype i = 0; i < row.size(); ++i) key += (i ? sep : QString()) + row[i];
                    n += key.size();
                }
                return n;
            },
            total3);
    };
    // Join is the reference and BigConcat is ours, and each pairing runs BigConcat again.
    const benchtools::FirstAndWarm byJoin =
        benchtools::Measure(pairs, {QStringLiteral("join"), join, big, benchtools::FirstReference::Apart});
    const benchtools::FirstAndWarm byGrowth =
        benchtools::Measure(pairs, {QStringLiteral("grow"), grow, big, benchtools::FirstReference::Apart});
    benchtools::Say(QStringLiteral("%1 row keys of 40 cells, BigConcat:").arg(rows));
    benchtools::SayPaired(QStringLiteral("  "), byJoin, QStringLiteral("prefix + join"));
    benchtools::SayPaired(QStringLiteral("  "), byGrowth, QStringLiteral("grow piece by piece"));
    // The totals hold the sums from the last run of each side, so equal key lengths across all
    // rows are the only agreement checked.
    if (total != total2 || total != total3) benchtools::Fail(QStringLiteral("the keys differ"));
    return 0;
}
