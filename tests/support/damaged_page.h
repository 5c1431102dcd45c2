#pragma once
// A page of a database file overwritten on the disk while the file is open, as a stray write leaves
// it: the page no longer holds what SQLite wrote there, and no system call fails when it is read.
// A read finds it only when the connection does not hold the page in its cache (PRAGMA cache_size
// = 1, then PRAGMA shrink_memory).
#include "data/engine/db_engine.h"
#include "data/engine/db_engine_cursor.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace testsupport {

// The working files' page size.
constexpr qint64 kWorkingPageSize = 16384;

// The pages that hold a table's records (the leaves of its b-tree, its root when it has one page),
// in the order of their keys, as SQLite's page statistics give them.
inline QList<qint64> LeafPages(dbe::Database& aDb, const QString& aSchema, const QString& aTable) {
    QList<qint64> pages;
    for (auto rs = aDb.OpenSelect(
             QStringLiteral("SELECT pageno FROM dbstat(?1) WHERE name = ?2 AND pagetype = 'leaf' ORDER BY path"),
             {aSchema, aTable});
         !rs->Eof(); rs->MoveNext())
        pages << qint64(rs->GetValue(0).number());
    return pages;
}

// The root page of a table's b-tree: the page a stray write over the file's second page hits first.
inline qint64 RootPage(dbe::Database& aDb, const QString& aSchema, const QString& aTable) {
    auto rs = aDb.OpenSelect(QStringLiteral("SELECT pageno FROM dbstat(?1) WHERE name = ?2 AND path = '/'"),
                             {aSchema, aTable});
    return rs->Eof() ? 0 : qint64(rs->GetValue(0).number());
}

// While it lives, page aPage (counted from 1) of the file aPath holds bytes SQLite never wrote; its
// own bytes go back when it ends.
class DamagedPage {
public:
    DamagedPage(const QString& aPath, qint64 aPage, qint64 aPageSize = kWorkingPageSize)
        : m_path(aPath), m_offset((aPage - 1) * aPageSize) {
        QFile file(aPath);
        if (aPage < 1 || !file.open(QIODevice::ReadWrite) || !file.seek(m_offset)) return;
        const QByteArray own = file.read(aPageSize);
        if (own.size() != aPageSize || !file.seek(m_offset)) return;
        if (file.write(QByteArray(int(aPageSize), '\x5a')) == aPageSize && file.flush()) m_own = own;
    }
    ~DamagedPage() {
        QFile file(m_path);
        if (!m_own.isEmpty() && file.open(QIODevice::ReadWrite) && file.seek(m_offset)) file.write(m_own);
    }
    DamagedPage(const DamagedPage&) = delete;
    DamagedPage& operator=(const DamagedPage&) = delete;
    // Whether the page was overwritten.
    bool Done() const { return !m_own.isEmpty(); }

private:
    QString m_path;
    qint64 m_offset;
    QByteArray m_own;
};

}  // namespace testsupport
