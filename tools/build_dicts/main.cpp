// Build tool: writes the classifier database from the CSV lists.
//
//   velmora_build_dicts database OUT.mdb [LIST=PATH ...]
//       LIST is a list file name of the schema (tnved.csv, oksm.csv, ...); a table whose list is not
//       given stays empty.
#include "csv_list.h"

#include "data/dicts/dicts_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <cstdio>

namespace {

void printLine(const QString& text) {
    std::fprintf(stderr, "build_dicts: %s\n", qPrintable(text));
}

QString quoteName(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The fields of a table: the code, then its name fields without repeats.
QStringList tableFields(const mxDicts::DictSpec& spec) {
    // The picker name always comes right after the code. The lookup name is added only when it
    // differs regardless of case, so if both are "Name", the table gets just the code and "Name".
    QStringList fields{QString::fromLatin1(mxDicts::kCodeField), QString::fromLatin1(spec.pickerNameField)};
    const QString lookup = QString::fromLatin1(spec.lookupNameField);
    if (!fields.contains(lookup, Qt::CaseInsensitive)) fields << lookup;
    return fields;
}

// Owns one SQLite connection. The destructor closes it unless close() has already done so and
// cleared m_db. Every failing call stores its reason in m_error.
class Database {
public:
    ~Database() {
        if (m_db) sqlite3_close(m_db);
    }
    bool open(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return fail(path);
        // Journaling and syncing are turned off for speed, which is acceptable because a failed
        // build only discards the temporary file.
        return exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    }
    bool exec(const QString& sql) {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        // SQLite allocates the message, so it is copied into m_error and then released with
        // sqlite3_free.
        m_error = sql + QStringLiteral(": ") + QString::fromUtf8(message);
        sqlite3_free(message);
        return false;
    }
    // Inserts the rows of `list` into the table, the fields taken from the columns of the same name.
    bool fill(const mxDicts::DictSpec& spec, const QStringList& fields, const CsvList& list,
              const QString& path) {
        QList<int> columns;
        for (const QString& field : fields) {
            int col = list.column(field);
            // A list with one name column may call it just "Name" (the table's own field names vary).
            if (col < 0 && fields.size() == 2 && field != QLatin1String(mxDicts::kCodeField))
                col = list.column(QStringLiteral("Name"));
            if (col < 0) {
                m_error = path + QStringLiteral(": no column ") + field;
                return false;
            }
            columns << col;
        }
        QStringList marks, names;
        for (const QString& field : fields) {
            names << quoteName(field);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoteName(QString::fromLatin1(spec.table)), names.join(QLatin1Char(',')),
                                     marks.join(QLatin1Char(',')));
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &insert, nullptr) != SQLITE_OK)
            return fail(sql);
        QSet<QString> seen;
        // line starts at 1 for the header row, so line - 1 is the record's position among the data
        // rows.
        int line = 1;
        bool ok = true;
        for (const QStringList& row : list.rows) {
            ++line;
            const QString& code = row[columns[0]];
            if (code.isEmpty()) {
                printLine(QStringLiteral("%1: record %2 has no code, left out").arg(path).arg(line - 1));
                continue;
            }
            // A repeated code is only reported; the row is still inserted.
            if (seen.contains(code)) printLine(QStringLiteral("%1: code %2 is listed twice").arg(path, code));
            seen.insert(code);
            for (int i = 0; i < columns.size(); ++i) {
                const QByteArray text = row[columns[i]].toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text, because the QByteArray is destroyed
                // at the end of each iteration.
                sqlite3_bind_text(insert, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                ok = fail(path);
                break;
            }
            // Resetting returns the one prepared statement to its start so it can be reused, and
            // every parameter is rebound on the next row.
            sqlite3_reset(insert);
        }
        // The statement is finalized on success and after a failed step alike.
        sqlite3_finalize(insert);
        return ok;
    }
    bool close() {
        const bool ok = sqlite3_close(m_db) == SQLITE_OK;
        // Clearing m_db stops the destructor from closing the connection a second time.
        m_db = nullptr;
        return ok;
    }
    const QString& error() const { return m_error; }

private:
    bool fail(const QString& where) {
        m_error = where + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    sqlite3* m_db = nullptr;
    QString m_error;
};

int buildDatabase(const QString& out, const QStringList& listArgs) {
    QHash<QString, QString> lists; // list file name -> path
    for (const QString& arg : listArgs) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        // Rejects an argument with no "=" as well as one with an empty name before it.
        if (eq <= 0) {
            printLine(QStringLiteral("bad list argument: ") + arg);
            return 2;
        }
        // Names are stored lower-cased, and the lookup below uses spec.listFile unchanged, so a
        // schema name matches only if it is written in lower case.
        lists.insert(arg.left(eq).toLower(), arg.mid(eq + 1));
    }
    // Written beside the target and renamed over it only when complete.
    const QString temp = out + QStringLiteral(".part");
    // Removes a ".part" file left behind by an earlier run so the build always starts from an
    // empty database.
    QFile::remove(temp);
    bool ok = true;
    {
        Database db;
        // All tables are created and filled in one transaction opened here.
        ok = db.open(temp) && db.exec(QStringLiteral("BEGIN"));
        for (const mxDicts::DictSpec& spec : mxDicts::kDictSpecs) {
            if (!ok) break;
            const QString table = QString::fromLatin1(spec.table);
            const QStringList fields = tableFields(spec);
            QStringList defs;
            for (const QString& field : fields)
                defs << quoteName(field) + (field == QLatin1String(mxDicts::kCodeField)
                                                ? QStringLiteral(" TEXT NOT NULL")
                                                : QStringLiteral(" TEXT"));
            // Each table gets a non-null code column, its name columns, and an index on the code.
            ok = db.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                             .arg(quoteName(table), defs.join(QLatin1Char(',')))) &&
                 db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                             .arg(quoteName(mxDicts::IndexObjectName(table, QString::fromLatin1(spec.index))),
                                  quoteName(table), quoteName(QString::fromLatin1(mxDicts::kCodeField))));
            const QString path = lists.value(QString::fromLatin1(spec.listFile));
            if (!ok) break;
            if (path.isEmpty()) {
                printLine(QStringLiteral("no list %1: table %2 stays empty").arg(spec.listFile, table));
                continue;
            }
            CsvList list;
            QString error;
            if (!ReadCsvList(path, list, error)) {
                printLine(error);
                ok = false;
                break;
            }
            ok = db.fill(spec, fields, list, path);
        }
        // COMMIT runs only when every table succeeded; otherwise the connection is closed with the
        // transaction still open, and the temporary file is deleted below.
        ok = ok && db.exec(QStringLiteral("COMMIT"));
        if (!ok && !db.error().isEmpty()) printLine(db.error());
        // close() runs even after a failure, and a failed close also fails the build.
        ok = db.close() && ok;
    }
    if (ok) {
        // The target is removed first because QFile::rename does not replace an existing file.
        QFile::remove(out);
        ok = QFile::rename(temp, out);
        if (!ok) printLine(QStringLiteral("cannot replace ") + out);
    }
    if (!ok) QFile::remove(temp);
    // Exits with 1 for a failed build; argument errors return 2.
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    // The "database" command also requires the output path; the arguments after it are the
    // LIST=PATH pairs.
    if (command == QLatin1String("database") && !args.isEmpty()) {
        const QString out = args.takeFirst();
        return buildDatabase(out, args);
    }
    printLine(QStringLiteral("usage: database OUT.mdb [LIST=PATH ...]"));
    return 2;
}
