#pragma once
// How the processor reads cell texts: values trimmed, a lone "-" empty; "/" and "-" read as date points.
#include <QString>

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

}  // namespace cellText
