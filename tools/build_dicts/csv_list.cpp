/*
 * Reads a UTF-8 list of records separated by ";" whose first record names the columns. ReadCsvList
 * drops a UTF-8 byte-order mark, decodes the bytes, has parse split the text into records, takes
 * the first as the trimmed header and requires each other record to have as many fields. Every
 * error carries the path, and a line or record number. column then finds a field's index by its
 * header name.
 */
#include "csv_list.h"

#include <QFile>
#include <QStringDecoder>

// The first header name equal to name regardless of case; -1 when none matches. The header is
// trimmed, name is not.
int CsvList::column(const QString& name) const {
    for (int i = 0; i < header.size(); ++i)
        if (header[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace {

// Splits the text into records; a quoted field may hold ";", doubled quotes and line breaks.
bool parse(const QString& text, QList<QStringList>& rRecords, QString& rError) {
    QStringList record;
    QString field;
    bool quoted = false;    // inside quotes
    bool wasQuoted = false; // the current field began with a quote
    // Counts breaks inside quoted fields too, so error messages point at the physical line.
    int line = 1;
    const auto endRecord = [&] {
        record << field;
        // A line with one unquoted empty field is blank and dropped; a line holding only "" gives
        // a record with one empty field.
        if (!(record.size() == 1 && record[0].isEmpty() && !wasQuoted))
            rRecords << record; // skip blank lines
        record.clear();
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one: "a""b" reads as a"b.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n')) ++line;
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote may only open a field: a"b fails, and so does "a"" once the first closing
            // quote has passed.
            if (!field.isEmpty() || wasQuoted) {
                rError = QStringLiteral("line %1: a quote inside an unquoted field").arg(line);
                return false;
            }
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(';')) {
            record << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF ends one record, and so does a lone CR.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            endRecord();
            ++line;
        } else {
            // Anything after a closing quote fails, spaces too: "a" ;b is refused.
            if (wasQuoted) {
                rError = QStringLiteral("line %1: text after a closing quote").arg(line);
                return false;
            }
            field += c;
        }
    }
    if (quoted) {
        rError = QStringLiteral("line %1: a quoted field is not closed").arg(line);
        return false;
    }
    // Closes a last record that has no line break after it; empty text, or text ending in a break,
    // adds nothing more.
    if (!field.isEmpty() || !record.isEmpty() || wasQuoted) endRecord();
    return true;
}

} // namespace

bool ReadCsvList(const QString& path, CsvList& rList, QString& rError) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        rError = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Any invalid UTF-8 sequence fails the whole file rather than being replaced.
    if (decoder.hasError()) {
        rError = path + QStringLiteral(": not UTF-8 text");
        return false;
    }
    QList<QStringList> records;
    if (!parse(text, records, rError)) {
        rError = path + QStringLiteral(": ") + rError;
        return false;
    }
    // A file of blank lines only ends here as well.
    if (records.isEmpty()) {
        rError = path + QStringLiteral(": no header row");
        return false;
    }
    rList.header = records.takeFirst();
    for (QString& name : rList.header)
        name = name.trimmed();
    for (qsizetype i = 0; i < records.size(); ++i) {
        // Records are numbered from 1 after the header, counting no blank lines: record 1 is the
        // first data row.
        if (records[i].size() != rList.header.size()) {
            rError = path + QStringLiteral(": record %1 has %2 fields, the header %3")
                                .arg(i + 1)
                                .arg(records[i].size())
                                .arg(rList.header.size());
            return false;
        }
    }
    rList.rows = std::move(records);
    return true;
}
