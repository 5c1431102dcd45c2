#pragma once
// One condition or one operation of the column-fill rules, as the rules dialog and rules files hand
// them to the fill.
#include "processing/exact_decimal.h"

#include <QList>
#include <QString>

#include <cstdint>

// Condition codes. 0-8 are the ones a user chooses; 9-15 are made by the fill's preparation from
// the column's kind and the value, and are never stored.
enum ColOperCondition : int32_t {
    kCondEqual = 0,
    kCondNotEqual = 1,
    kCondContains = 2,
    kCondStartsWith = 3,
    kCondEndsWith = 4,
    kCondLess = 5,
    kCondLessOrEqual = 6,
    kCondGreater = 7,
    kCondGreaterOrEqual = 8,
    kCondNumEqual = 9,
    kCondNumNotEqual = 10,
    kCondDateEqual = 11,
    kCondDateNotEqual = 12,
    kCondEmpty = 13,
    kCondNotEmpty = 14,
    kCondIgnored = 15,
};

struct TColOperItem {
    // Table column 1..96; 0: no column, the item is skipped.
    int32_t Column = 0;
    // Condition code (ColOperCondition); not used by operations.
    int32_t Condition = 0;
    // The value as entered: compared with, or written into the column.
    QString StrValue;
    // StrValue read as a number or as a date serial; set by the fill's preparation only.
    double NumValue = 0;
    double DateValue = 0;
    // StrValue read as a number with every digit it was typed with: what number conditions
    // compare; set with NumValue.
    ExactDecimal ExactValue;
};

using TColOperItems = QList<TColOperItem>;
