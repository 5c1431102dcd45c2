#pragma once
// What the notification reader tests share: writing a file into the sandbox and reading it whole.
#include "data/files/notification_xml_reader.h"
#include "data/document/raw_row.h"
#include "test_sandbox.h"

#include <QFile>

#include <vector>

namespace notificationtest {

struct ReadResult {
    bool ok = false;
    QString message;
    std::vector<RawRow> rows;
    OrgData title;
};

inline QString WriteSandboxFile(const QString& name, const QByteArray& content) {
    const QString path = testsupport::SandboxDir() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    return path;
}

// Every row the reader hands over, the outcome and the title page it read.
inline ReadResult ReadNotification(const QString& path) {
    ReadResult r;
    SAXContentHandler h;
    h.fOnDealRows = [&r](std::span<const Utf8Row> rows) {
        for (const Utf8Row& row : rows) row.ToRawRow(r.rows.emplace_back());
    };
    r.ok = h.RunParsing(path, r.message);
    r.title = h.fOrgData;
    if (h.RowsRead() != int64_t(r.rows.size())) qFatal("rows read and rows handed over differ");
    return r;
}

}  // namespace notificationtest
