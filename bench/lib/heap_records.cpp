#include "heap_records.h"

#include "bench_tools.h"
#include "table_generator.h"

#include "data/engine/db_engine.h"
#include "refbooks/heap_database.h"
#include "refbooks/heap_recordset.h"

namespace benchgen {

// Subject rows carry lines 070 to 100 in columns 44 to 53.
bool TerritorialRecord(const RawRow& aRow, QStringList& rRecord) {
    rRecord.clear();
    bool any = false;
    for (int c = 44; c <= 53; ++c) {
        rRecord << aRow.Cell(c);
        any = any || !aRow.Cell(c).isEmpty();
    }
    return any;
}

// Subject rows carry the type in column 36, the name in 37, ТН ВЭД, ОКПД2 and ОКВЭД2 in 38 to 40 and
// ОКЕИ in 54.
bool SubjectRecord(const RawRow& aRow, QStringList& rRecord) {
    rRecord = QStringList{aRow.Cell(37), aRow.Cell(36), aRow.Cell(38), aRow.Cell(39), aRow.Cell(40), aRow.Cell(54)};
    return !rRecord[0].isEmpty();
}

// Person rows carry lines 3_020 to 3_260 in columns 67 to 91.
bool PersonRecord(const RawRow& aRow, QStringList& rRecord) {
    rRecord.clear();
    for (int c = 67; c <= 91; ++c) rRecord << aRow.Cell(c);
    return !aRow.Cell(69).isEmpty();
}

// Organisation rows carry lines 2_020 to 2_090 in columns 59 to 66.
bool OrganisationRecord(const RawRow& aRow, QStringList& rRecord) {
    rRecord.clear();
    for (int c = 59; c <= 66; ++c) rRecord << aRow.Cell(c);
    return !aRow.Cell(61).isEmpty();
}

void FillHeapTable(HeapDataBase& aDb, const QString& aTable, const HeapRecord& aRecord, int aRows) {
    std::unique_ptr<HeapRecordset> rs = aDb.OpenRs(aTable);
    if (!rs) benchtools::Fail("no table " + aTable);
    TableGenerator gen(2019, 2019);
    RawRow row;
    QStringList record;
    dbe::Transaction tx(*aDb.Database());
    for (int n = 0; n < aRows;) {
        gen.NextRow(row);
        if (!aRecord(row, record)) continue;
        rs->AddNew();
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const int width = rs->FieldSize(i);
            rs->SetValue(i, width > 0 ? record.value(i).left(width) : record.value(i));
        }
        rs->Update();
        ++n;
    }
    tx.Commit();
}

}  // namespace benchgen
