#pragma once
// One error as the error store hands it out.
#include <QList>
#include <QString>

#include <cstdint>

struct ErrItem {
    int32_t Source = 0;  // 1 cell error, 2 row error
    int32_t ColNum = 0;  // column of a cell error; 0 for a row error
    QString Text;
};

using ErrItems = QList<ErrItem>;
