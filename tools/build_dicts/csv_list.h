#pragma once
// The classifier lists: UTF-8 text, ";" between fields, a header row, RFC 4180 quoting.
#include <QList>
#include <QString>
#include <QStringList>

struct CsvList {
    QStringList header;
    QList<QStringList> rows;
    // Index of a header column, letter case ignored; -1 when there is none.
    int column(const QString& name) const;
};

// Reads a whole list; on failure returns false with the file, line and reason in rError.
bool ReadCsvList(const QString& path, CsvList& rList, QString& rError);
