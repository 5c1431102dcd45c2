#pragma once
// The rows' working database refusing a write for want of room, while it lives: its free pages are
// taken up and it may grow by no page, so a value that needs pages of its own finds none. The
// program sees it as a full disk.
#include "data/engine/db_engine.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/working_database.h"

#include <QString>

namespace testsupport {

class RowsFileFull {
public:
    RowsFileFull() {
        dbe::Database& db = mxUtils::WDB().RowsDataBase();
        db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS TestFiller (Filler BLOB)"));
        const qint64 free = Pragma(QStringLiteral("freelist_count"));
        if (free > 0)
            db.Execute(QStringLiteral("INSERT INTO TestFiller VALUES (zeroblob(%1))")
                           .arg(free * Pragma(QStringLiteral("page_size"))));
        db.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(Pragma(QStringLiteral("page_count"))));
    }
    ~RowsFileFull() {
        dbe::Database& db = mxUtils::WDB().RowsDataBase();
        db.Execute(QStringLiteral("PRAGMA max_page_count = 4294967294"));
        db.Execute(QStringLiteral("DELETE FROM TestFiller"));
    }
    RowsFileFull(const RowsFileFull&) = delete;
    RowsFileFull& operator=(const RowsFileFull&) = delete;

private:
    static qint64 Pragma(const QString& aName) {
        auto cursor = mxUtils::WDB().RowsDataBase().OpenSelect(QStringLiteral("PRAGMA ") + aName);
        return qint64(cursor->GetValue(0).number());
    }
};

}  // namespace testsupport
