#pragma once
// A folder whose path is exactly as long as a test or a benchmark needs (a working folder near the
// system's path limit): levels of at most 200 characters under a base folder, made.
#include <QDir>
#include <QString>

#include <algorithm>

namespace testsupport {

// aBase followed by levels of aFill up to aLength characters in all; empty when it cannot be made.
inline QString DeepFolder(const QString& aBase, int aLength, QChar aFill = QLatin1Char('d')) {
    QString path = aBase;
    while (path.size() < aLength) {
        int part = std::min<int>(200, aLength - int(path.size()) - 1);
        if (aLength - path.size() - 1 - part == 1) --part;  // no last level of nothing
        path += QLatin1Char('/') + QString(part, aFill);
    }
    return QDir().mkpath(path) ? path : QString();
}

}  // namespace testsupport
