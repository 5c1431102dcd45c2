#pragma once
// How the processor reads cell texts: values trimmed, a lone "-" empty; "/" and "-" read as date points.
#include "shared/common_calc.h"

#include <QString>

#include <cstdint>

namespace cellText {

inline QString ReadAsValue(const QString& stored) {
    QString t = stored.trimmed();
    if (t.size() == 1 && t.at(0) == QLatin1Char('-')) t.clear();
    return t;
}

inline QString WithDatePoints(QString text) {
    text.replace(QLatin1Char('/'), QLatin1Char('.'));
    text.replace(QLatin1Char('-'), QLatin1Char('.'));
    return text;
}

// A whole number as the checks read one: blanks dropped, digits only, no sign, 32 bits.
inline bool ReadWholeNumber(QString value, int32_t& rNumber) {
    value.remove(QLatin1Char(' '));
    if (value.isEmpty() || !mZvCommonCalc::IsAllDigits(value)) return false;
    bool ok = false;
    const int32_t n = value.toInt(&ok);
    if (ok) rNumber = n;
    return ok;
}

}  // namespace cellText
