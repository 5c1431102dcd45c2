// Row keys of many cells: one allocation (BigConcat) against joining a list.
#include "shared/mx_utils.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

int main() {
    const int rows = 100000;
    QList<QStringList> table;
    table.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < 40; ++c) row << (c % 3 == 0 ? QString() : QStringLiteral("значение %1-%2").arg(r).arg(c));
        table << row;
    }
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        qsizetype total = 0;
        t.start();
        for (const QStringList& row : table) {
            QString key;
            mxUtils::BigConcat(row, key, QStringLiteral("_"), QStringLiteral("@@@"));
            total += key.size();
        }
        const qint64 bigMs = t.elapsed();
        qsizetype total2 = 0;
        t.start();
        const QString sep(QChar(1));
        for (const QStringList& row : table) {
            const QString key = QStringLiteral("_") + row.join(sep);
            total2 += key.size();
        }
        const qint64 joinMs = t.elapsed();
        qsizetype total3 = 0;
        t.start();
        for (const QStringList& row : table) {
            QString key = QStringLiteral("_");
            for (qsizetype i = 0; i < row.size(); ++i) key += (i ? sep : QString()) + row[i];
            total3 += key.size();
        }
        const qint64 growMs = t.elapsed();
        std::printf("%d row keys of 40 cells: BigConcat %lld ms | prefix + join %lld ms | grow piece by piece %lld ms%s\n",
                    rows, (long long)bigMs, (long long)joinMs, (long long)growMs,
                    total == total2 && total == total3 ? "" : " (MISMATCH)");
    }
    return 0;
}
