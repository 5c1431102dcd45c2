// Normalising the document for the export and the view by sections: every row is one subject
// (DObjs); the deals (Deals) and participants (Parts) that rows repeat are stored once, matched by
// their number and content.
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "export/int_cd_deal.h"
#include "export/int_cd_object.h"
#include "export/int_cd_participant.h"
#include "processing/data_processor.h"
#include "shared/program_error.h"

#include <QHash>

namespace {

const QString kModule = QStringLiteral("DataProcessor");
const QString kID = QStringLiteral("ID");
constexpr int kProgressEvery = 64;

// Deal columns 2..35 read as numbers; the others are plain cells.
bool IsDealNumberColumn(int col) { return col == 30 || (col >= 32 && col <= 35); }

// Records stored in this run, by ID, so that repeated numbers are compared without a seek. The
// records are what was written, so a hit gives what the seek would; the cache is bounded.
template <class Record>
class StoredRecords {
public:
    static constexpr qsizetype kLimit = 4096;
    const Record* Find(int32_t aId) const {
        const auto it = m_byId.constFind(aId);
        return it == m_byId.constEnd() ? nullptr : &*it;
    }
    const Record& Remember(const Record& aRecord) {
        if (m_byId.size() >= kLimit) m_byId.clear();
        return *m_byId.insert(aRecord.ID, aRecord);
    }

private:
    QHash<int32_t, Record> m_byId;
};

// The rows of one deal usually stand together: the last deal stored or read is all it takes.
template <class Record>
class LastRecord {
public:
    const Record* Find(int32_t aId) const { return m_record.ID == aId && aId != 0 ? &m_record : nullptr; }
    const Record& Remember(const Record& aRecord) {
        m_record = aRecord;
        return m_record;
    }

private:
    Record m_record;
};

// One run: the three tables and the maps from numbers (letter case ignored) to the first record
// stored under them.
struct ParseRun {
    DataProcessor& dp;
    std::unique_ptr<dbe::TableCursor> deals, objs, parts;
    QHash<QString, int32_t> dealMap;
    QHash<QString, int32_t> partMap;
    LastRecord<IntCdDeal> storedDeals;
    StoredRecords<IntCdParticipant> storedParts;
};

QString MapKey(const QString& aNumber) { return aNumber.toCaseFolded(); }

IntCdDeal ParseDeal(DataProcessor& dp) {
    IntCdDeal deal;
    VM_PROC_BEGIN
    dp.fCurrCol = 1;
    deal.FirstRowNum = dp.fCurrRow;
    deal.ImpNumber = dp.GetNextCell();
    int col = 2;
    for (const TextColumn<IntCdDeal>& c : IntCdDeal::ContentColumns())
        deal.*c.Member = IsDealNumberColumn(col++) ? dp.GetNextNumberCell() : dp.GetNextCell();
    VM_PROC_END(kModule, "ParseDeal")
    return deal;
}

IntCdObject ParseObject(DataProcessor& dp) {
    IntCdObject obj;
    VM_PROC_BEGIN
    dp.fCurrCol = 36;
    obj.ObjType = dp.GetNextCell();
    obj.Name = dp.GetNextCell();
    obj.Tnved = dp.GetNextCell();
    obj.Okp = dp.GetNextCell();
    obj.Okved = dp.GetNextCell();
    dp.GetNextCell();  // column 41 keys the participant
    obj.ActNumber = dp.GetNextCell();
    obj.ActDate = dp.GetNextDateCell();
    for (QString* field : {&obj.SrcOksm, &obj.LoadOksm, &obj.LoadReg, &obj.LoadCity, &obj.LoadPoint, &obj.DealOksm,
                           &obj.DealReg, &obj.DealCity, &obj.DealPoint, &obj.CondCode, &obj.Okei})
        *field = dp.GetNextCell();
    obj.Quantity = dp.GetNextNumberCell();
    obj.UnitPrice = dp.GetNextNumberCell();
    obj.TotalPrice = dp.GetNextNumberCell();
    obj.DealDate = dp.GetNextDateCell();
    VM_PROC_END(kModule, "ParseObject")
    return obj;
}

IntCdParticipant ParsePart(DataProcessor& dp) {
    IntCdParticipant p;
    VM_PROC_BEGIN
    VM_STEP(100);
    p.FirstRowNum = dp.fCurrRow;
    dp.fCurrCol = 41;
    p.ImpNumber = dp.GetNextCell();
    VM_STEP(110);
    p.PersonType = dp.RecognizePartPersonType();
    VM_STEP(120);
    if (p.PersonType == IntCdParticipant::kOrganisation) {
        dp.fCurrCol = 59;
        for (const TextColumn<IntCdParticipant>& c : IntCdParticipant::OrganisationColumns())
            p.*c.Member = dp.GetNextCell();
    } else if (p.PersonType == IntCdParticipant::kPerson) {
        dp.fCurrCol = 67;
        for (QString* field : {&p.NpActivityCode, &p.NpInn, &p.NpSurname, &p.NpName, &p.NpPatronymic})
            *field = dp.GetNextCell();
        // A person with an INN is known by it: the rest is not read.
        if (p.NpInn.isEmpty()) {
            p.NpBirthDate = dp.GetNextDateCell();
            for (QString* field : {&p.NpBirthPlace, &p.NpIsCitiz, &p.NpOksm, &p.NpPassportCode, &p.NpPassportNumber,
                                   &p.NpPassportSource})
                *field = dp.GetNextCell();
            p.NpPassportDate = dp.GetNextDateCell();
            for (QString* field : {&p.NpAddrType, &p.NpAddrIndex, &p.NpAddrRegion, &p.NpAddrArea, &p.NpAddrCity,
                                   &p.NpAddrPoint, &p.NpAddrStreet, &p.NpAddrHouse, &p.NpAddrBuild, &p.NpAddrFlat,
                                   &p.NpForeignOksm, &p.NpForeignAddr})
                *field = dp.GetNextCell();
        }
    }
    VM_PROC_END(kModule, "ParsePart")
    return p;
}

// Gives the record the ID, export number and first row of the stored record it matches, or stores
// it as a new one. A number keeps pointing at the first record stored under it.
template <class Record, class Cache, class Assign>
void Settle(Record& rRecord, const QString& aKey, QHash<QString, int32_t>& rMap, dbe::TableCursor& rs,
            Cache& rStored, int32_t& rCounter, Assign assignNumber) {
    if (!aKey.isEmpty()) {
        const auto it = rMap.constFind(aKey);
        if (it != rMap.constEnd()) {
            const Record* stored = rStored.Find(*it);
            if (!stored) {
                rs.Seek(QStringLiteral("="), {Value(*it)});
                if (!rs.NoMatch()) {
                    Record read;
                    read.ReadFromRs(rs);
                    stored = &rStored.Remember(read);
                }
            }
            if (stored && rRecord.IsContentEqualTo(*stored)) {
                rRecord.ID = stored->ID;
                rRecord.ExpNumber = stored->ExpNumber;
                rRecord.FirstRowNum = stored->FirstRowNum;
                return;
            }
        }
    }
    rRecord.ID = ++rCounter;
    assignNumber(rRecord, rRecord.ID);
    rs.AddNew();
    rs.SetValue(kID, Value(rRecord.ID));
    rRecord.WriteToRs(rs);
    rs.Update();
    if (!aKey.isEmpty() && !rMap.contains(aKey)) {
        rMap.insert(aKey, rRecord.ID);
        rStored.Remember(rRecord);
    }
}

void EnrichWithDeal(ParseRun& run, IntCdDeal& rDeal) {
    VM_PROC_BEGIN
    Settle(rDeal, rDeal.ImpNumber.isEmpty() ? QString() : MapKey(rDeal.ImpNumber), run.dealMap, *run.deals,
           run.storedDeals, run.dp.fExportCounters.DealId, [](IntCdDeal& d, int32_t id) { d.ExpNumber = id; });
    run.dp.fExportCounters.DealNumber = run.dp.fExportCounters.DealId;
    VM_PROC_END(kModule, "EnrichWithDeal")
}

void EnrichWithPart(ParseRun& run, IntCdParticipant& rPart) {
    VM_PROC_BEGIN
    // One number may name an organisation and a person: the kind is part of the key.
    const QString key = rPart.ImpNumber.isEmpty()
                            ? QString()
                            : MapKey(rPart.ImpNumber) + QLatin1Char('\x1f') + QString::number(rPart.PersonType);
    Settle(rPart, key, run.partMap, *run.parts, run.storedParts, run.dp.fExportCounters.PartId,
           [](IntCdParticipant& p, int32_t id) { p.ExpNumber = QString::number(id); });
    run.dp.fExportCounters.PartNumber = run.dp.fExportCounters.PartId;
    VM_PROC_END(kModule, "EnrichWithPart")
}

void ParseTable(DataProcessor& dp, double aRateScale) {
    WorkingDataBase& wdb = mxUtils::WDB();
    wdb.ClearExportingTables();
    // One transaction for the whole run.
    dbe::Transaction tx(wdb.SecondDataBase());
    ParseRun run{dp, wdb.OpenRs_Deals(), wdb.OpenRs_DObjs(), wdb.OpenRs_Parts(), {}, {}, {}, {}};
    dp.fExportCounters = DataProcessor::ExportCounters();
    const int32_t n = dp.Table->RowsCount();
    try {
    for (int32_t row = 1; row <= n; ++row) {
        dp.fCurrRow = row;
        IntCdDeal deal = ParseDeal(dp);
        IntCdObject obj = ParseObject(dp);
        IntCdParticipant part = ParsePart(dp);
        EnrichWithDeal(run, deal);
        EnrichWithPart(run, part);
        obj.DealID = deal.ID;
        obj.PartID = part.ID;
        obj.ID = ++dp.fExportCounters.ObjId;
        run.objs->AddNew();
        run.objs->SetValue(kID, Value(obj.ID));
        obj.WriteToRs(*run.objs);
        run.objs->Update();
        if (row % kProgressEvery == 0) emit dp.OnProgressChange(double(row) / double(n) * aRateScale);
    }
    } catch (...) {
        // What was stored before the failing row stays until the next run empties the tables.
        try {
            tx.Commit();
        } catch (...) {
        }
        throw;
    }
    tx.Commit();
}

}  // namespace

void DataProcessor::ParseTableForExport() {
    VM_PROC_BEGIN
    ParseTable(*this, 0.5);
    VM_PROC_END(kModule, "ParseTableForExport")
}

void DataProcessor::ParseTableForViewExplorer() {
    VM_PROC_BEGIN
    ParseTable(*this, 1.0);
    VM_PROC_END(kModule, "ParseTableForViewExplorer")
}
