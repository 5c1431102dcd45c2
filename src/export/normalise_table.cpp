// Normalising the document for the export and the view by sections: every row is one subject
// (DObjs); the deals (Deals) and participants (Parts) that rows repeat are stored once, matched by
// their number and content.
//
// The rows are read in one ordered walk as UTF-8 cells, and the records go into the working tables
// as UTF-8 texts (workrows), with the values the processor's readers would give (GetNextCell,
// GetNextNumberCell, GetNextDateCell) and the records the IntCd* classes would write. The view by
// sections' run stores the same deals and participants, and of the subjects only the keys it reads.
#include "data/document/participant_columns.h"
#include "data/document/raw_table.h"
#include "data/document/row_block_reader.h"
#include "data/document/utf8_row.h"
#include "data/engine/working_database.h"
#include "export/int_cd_deal.h"
#include "export/int_cd_object.h"
#include "export/int_cd_participant.h"
#include "export/working_rows.h"
#include "processing/cell_view.h"
#include "processing/coded_cells.h"
#include "processing/data_processor.h"
#include "shared/common_calc.h"
#include "shared/dotted_date.h"
#include "shared/memory_release.h"
#include "shared/packed_length.h"
#include "shared/program_error.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

const QString kNormaliseTableModule = QStringLiteral("DataProcessor");
constexpr int kProgressEvery = 64;
constexpr int kNormaliseBlockRows = 16 * kProgressEvery;
// Bytes of kept contents: the rows of a deal usually stand near each other, while a participant
// comes back anywhere in the table.
constexpr size_t kDealContentsBudget = size_t(1) << 20;
constexpr size_t kPartContentsBudget = size_t(8) << 20;

constexpr size_t kDealTexts = 34;    // Dependent .. Summ311: columns 2..35
constexpr size_t kObjDetails = 21;   // Name .. DealDate
constexpr size_t kOrgTexts = partCols::kOrgLast - partCols::kOrgFirst + 1;           // LpResident .. LpForeignAddr
constexpr size_t kPersonTexts = partCols::kPersonLast - partCols::kPersonFirst + 1;  // NpActivityCode .. NpForeignAddr

// Deal columns 2..35 read as numbers; the others are plain cells.
bool IsDealNumberColumn(int col) { return col == 30 || (col >= 32 && col <= 35); }

// A text of a record's content behind its length, seven bits a byte (most texts are short), so that
// equal joined texts mean equal texts.
void AppendJoined(std::string_view aText, std::string& rJoined) {
    packedlength::Append(aText.size(), rJoined);
    rJoined += aText;
}

// A value read from the held row: a view of the row's own bytes, or of room of its own where the
// reading changes them. The row stays held until its records are stored.
struct Reading {
    std::string_view text;
    std::string room;

    void Keep() { text = room; }
};

// Texts of one record in their table's column order, their content joined and its hash. Reused row
// after row.
template <size_t N>
struct Texts {
    std::array<Reading, N> values;
    size_t used = N;  // how many of them make the content
    std::string joined;
    uint64_t hash = 0;

    void Join() {
        joined.clear();
        for (size_t i = 0; i < used; ++i) AppendJoined(values[i].text, joined);
        hash = std::hash<std::string_view>()(joined);
    }
};

// The readers of the processor, on the held row: a cell, a number, a date. A coded cell is read as
// the check reads it ("2" for "02"): the file carries that reading, and the deals, participants and
// subject groups that rows form agree with what the check found.
void ReadCell(DataProcessor& dp, int32_t aCol, Reading& rOut) {
    rOut.text = dp.ValueUtf8(aCol);
    if (codedCells::IsCoded(aCol) && codedCells::NumberText(rOut.text, rOut.room)) rOut.Keep();
}

void ReadNumber(DataProcessor& dp, int32_t aCol, Reading& rOut) {
    rOut.text = dp.ValueUtf8(aCol);
    if (rOut.text.find_first_of(" ,") == std::string_view::npos) return;
    std::string& out = rOut.room;
    out.clear();
    for (const char c : rOut.text) {
        if (c == ' ') continue;
        out.push_back(c == ',' ? '.' : c);
    }
    rOut.Keep();
}

void ReadDate(DataProcessor& dp, int32_t aCol, Reading& rOut, QString& rScratch) {
    const std::string_view v = dp.ValueUtf8(aCol);
    rOut.text = v;
    int year = 0, month = 0, day = 0;
    if (v.empty() || !cellView::ReadDateParts(v, year, month, day, rScratch)) return;
    // As mZvCommonCalc::DateToString writes it; the date of serial 0 and years before 1000 its own way.
    if (year < 1000 || (year == 1899 && month == 12 && day == 30)) {
        double serial = 0;
        mZvCommonCalc::MakeDateSerial(year, month, day, serial);
        rOut.room = mZvCommonCalc::DateToString(Value::date(serial)).toStdString();
        rOut.Keep();
        return;
    }
    char text[10];
    mZvCommonCalc::WriteDottedDate(year, month, day, text);
    // Most dates are written so already.
    if (v != std::string_view(text, sizeof text)) {
        rOut.room.assign(text, sizeof text);
        rOut.Keep();
    }
}

// What a number (letters in any case) points to: the first record stored under it.
struct Entry {
    int32_t id;
    int32_t expNumber;
    int32_t firstRow;
    uint64_t hash;
};
// The entries by key, in one open-addressed table: a lookup reads one slot, and the key's bytes
// only when the hashes agree (nodes of a hash map, met in random order, cost a cache miss each).
// The last key looked up is kept: the rows of one deal usually stand together.
class EntryMap {
public:
    const Entry* Find(const std::string& aKey) {
        if (m_last && aKey == m_lastKey) return m_last;
        if (m_slots.empty()) return nullptr;
        const uint64_t h = HashOf(aKey);
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.keyLength == kFree) return nullptr;
            if (s.keyHash == h && KeyOf(s) == aKey) {
                m_lastKey = aKey;
                m_last = &s.entry;
                return m_last;
            }
        }
    }
    // False when the key is there already: its first entry stays.
    bool Add(const std::string& aKey, const Entry& aEntry) {
        if ((m_count + 1) * 4 > m_slots.size() * 3) Grow();
        const uint64_t h = HashOf(aKey);
        size_t i = h & m_mask;
        for (;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.keyLength == kFree) break;
            if (s.keyHash == h && KeyOf(s) == aKey) return false;
        }
        m_slots[i] = Slot{h, aEntry, m_keys.size(), uint32_t(aKey.size())};
        m_keys += aKey;
        ++m_count;
        return true;
    }

private:
    static constexpr uint32_t kFree = UINT32_MAX;
    struct Slot {
        uint64_t keyHash;
        Entry entry;
        size_t keyAt;
        uint32_t keyLength;
    };
    static uint64_t HashOf(std::string_view aKey) { return std::hash<std::string_view>()(aKey); }
    std::string_view KeyOf(const Slot& aSlot) const {
        return std::string_view(m_keys).substr(aSlot.keyAt, aSlot.keyLength);
    }
    void Grow() {
        std::vector<Slot> old(std::max<size_t>(1024, m_slots.size() * 2), Slot{0, Entry{}, 0, kFree});
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.keyLength == kFree) continue;
            size_t i = s.keyHash & m_mask;
            while (m_slots[i].keyLength != kFree) i = (i + 1) & m_mask;
            m_slots[i] = s;
        }
        m_last = nullptr;  // the slots moved
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
    std::string m_keys;  // the keys' bytes, one after another
    std::string m_lastKey;
    const Entry* m_last = nullptr;
};

// Contents of the records that numbers point to, by ID, so that equal hashes are confirmed without a
// read: every row that repeats a deal or a participant needs one. Kept in one buffer up to a budget
// of bytes; when it is spent, all are forgotten and the buffer fills again with the records stored
// or read back from then on.
class StoredContents {
public:
    explicit StoredContents(size_t aBudget) : m_budget(aBudget) {}
    bool Find(int32_t aId, std::string_view& rContent) const {
        if (aId <= 0 || size_t(aId) >= m_at.size() || m_at[size_t(aId)].length == kNone) return false;
        const Span at = m_at[size_t(aId)];
        rContent = std::string_view(m_bytes).substr(at.offset, at.length);
        return true;
    }
    void Remember(int32_t aId, std::string_view aContent) {
        if (aId <= 0 || aContent.size() > m_budget) return;
        if (m_bytes.size() + aContent.size() > m_budget) Forget();
        if (m_at.size() <= size_t(aId)) m_at.resize(std::max(size_t(aId) + 1, m_at.size() * 2), Span{0, kNone});
        m_at[size_t(aId)] = Span{uint32_t(m_bytes.size()), uint32_t(aContent.size())};
        m_kept.push_back(aId);
        m_bytes += aContent;
    }

private:
    void Forget() {
        for (const int32_t id : m_kept) m_at[size_t(id)].length = kNone;
        m_kept.clear();
        m_bytes.clear();
    }

    static constexpr uint32_t kNone = UINT32_MAX;
    struct Span {
        uint32_t offset;
        uint32_t length;
    };
    size_t m_budget;
    std::vector<Span> m_at;  // by ID
    std::vector<int32_t> m_kept;
    std::string m_bytes;
};

// What a run stores of a subject: all of it for the export; for the view by sections, which reads
// no more of DObjs than the deal, the participant and the type, only that.
enum class Subjects { Whole, Keys };

// One run: the walk of the rows, the three tables and the maps from numbers to the first record
// stored under them.
struct ParseRun {
    explicit ParseRun(DataProcessor& aDp, dbe::Database& db, Subjects aSubjects)
        : dp(aDp),
          subjects(aSubjects),
          dealInsert(db, QStringLiteral("Deals"),
                     QStringList{QStringLiteral("ID"), QStringLiteral("ImpNumber"), QStringLiteral("ExpNumber"),
                                 QStringLiteral("FirstRowNum")} +
                         recordfields::NamesOf<IntCdDeal>(IntCdDeal::ContentColumns())),
          objInsert(db, QStringLiteral("DObjs"),
                    QStringList{QStringLiteral("ID"), QStringLiteral("DealID"), QStringLiteral("PartID"),
                                QStringLiteral("ObjType"), QStringLiteral("ObjTypeForIndexing")} +
                        (aSubjects == Subjects::Whole ? recordfields::NamesOf<IntCdObject>(IntCdObject::DetailColumns())
                                                      : QStringList())),
          partInsert(db, QStringLiteral("Parts"),
                     QStringList{QStringLiteral("ID"), QStringLiteral("ImpNumber"), QStringLiteral("FirstRowNum"),
                                 QStringLiteral("PersonType"), QStringLiteral("ExpNumber")} +
                         recordfields::NamesOf<IntCdParticipant>(IntCdParticipant::OrganisationColumns()) +
                         recordfields::NamesOf<IntCdParticipant>(IntCdParticipant::PersonColumns())),
          dealById(db, QStringLiteral("Deals"), recordfields::NamesOf<IntCdDeal>(IntCdDeal::ContentColumns())),
          partById(db, QStringLiteral("Parts"),
                   QStringList{QStringLiteral("PersonType")} +
                       recordfields::NamesOf<IntCdParticipant>(IntCdParticipant::OrganisationColumns()) +
                       recordfields::NamesOf<IntCdParticipant>(IntCdParticipant::PersonColumns())) {}

    DataProcessor& dp;
    const Subjects subjects;
    workrows::Inserter dealInsert, objInsert, partInsert;
    workrows::ById dealById, partById;
    EntryMap dealMap, partMap;
    StoredContents dealContents{kDealContentsBudget};
    StoredContents partContents{kPartContentsBudget};

    std::string key;
    Reading dealNumber;
    Texts<kDealTexts> deal;
    Reading objType;
    Texts<kObjDetails> obj;
    Reading partNumber;
    int32_t personType = 0;
    Texts<kOrgTexts> org;
    Texts<kPersonTexts> person;
    Texts<0> none;
    QString dateScratch;
    std::string stored;
};

void ParseDeal(ParseRun& run) {
    VM_PROC_BEGIN
    DataProcessor& dp = run.dp;
    ReadCell(dp, 1, run.dealNumber);
    for (int32_t col = 2; col <= 35; ++col) {
        Reading& out = run.deal.values[size_t(col - 2)];
        if (IsDealNumberColumn(col))
            ReadNumber(dp, col, out);
        else
            ReadCell(dp, col, out);
    }
    run.deal.Join();
    VM_PROC_END(kNormaliseTableModule, "ParseDeal")
}

void ParseObject(ParseRun& run) {
    VM_PROC_BEGIN
    DataProcessor& dp = run.dp;
    auto& v = run.obj.values;
    ReadCell(dp, 36, run.objType);
    if (run.subjects == Subjects::Keys) return;
    for (int32_t col = 37; col <= 40; ++col) ReadCell(dp, col, v[size_t(col - 37)]);  // Name .. Okved
    // The participant's number (partCols::kNumber) keys the participant.
    ReadCell(dp, 42, v[4]);                           // ActNumber
    ReadDate(dp, 43, v[5], run.dateScratch);          // ActDate
    for (int32_t col = 44; col <= 54; ++col) ReadCell(dp, col, v[size_t(col - 38)]);  // SrcOksm .. Okei
    for (int32_t col = 55; col <= 57; ++col) ReadNumber(dp, col, v[size_t(col - 38)]);  // Quantity .. TotalPrice
    ReadDate(dp, 58, v[20], run.dateScratch);  // DealDate
    VM_PROC_END(kNormaliseTableModule, "ParseObject")
}

void ParsePart(ParseRun& run) {
    VM_PROC_BEGIN
    VM_STEP(100);
    DataProcessor& dp = run.dp;
    ReadCell(dp, partCols::kNumber, run.partNumber);
    VM_STEP(110);
    run.personType = dp.RecognizePartPersonType();
    VM_STEP(120);
    if (run.personType == IntCdParticipant::kOrganisation) {
        for (int32_t col = partCols::kOrgFirst; col <= partCols::kOrgLast; ++col)
            ReadCell(dp, col, run.org.values[size_t(col - partCols::kOrgFirst)]);
        run.org.Join();
    } else if (run.personType == IntCdParticipant::kPerson) {
        // In the record the date of issue (79) stands before the issuing authority (78).
        auto& p = run.person.values;
        for (int32_t col = partCols::kPersonFirst; col <= partCols::kPersonPatronymic; ++col)
            ReadCell(dp, col, p[size_t(col - partCols::kPersonFirst)]);
        for (size_t i = 5; i < kPersonTexts; ++i) p[i].text = {};
        // A person with an INN is known by it: the rest is not read.
        if (p[1].text.empty()) {
            ReadDate(dp, 72, p[5], run.dateScratch);
            for (int32_t col = 73; col <= 77; ++col) ReadCell(dp, col, p[size_t(col - partCols::kPersonFirst)]);
            ReadCell(dp, 78, p[12]);
            ReadDate(dp, 79, p[11], run.dateScratch);
            for (int32_t col = 80; col <= partCols::kPersonLast; ++col)
                ReadCell(dp, col, p[size_t(col - partCols::kPersonFirst)]);
        }
        run.person.Join();
    }
    VM_PROC_END(kNormaliseTableModule, "ParsePart")
}

// The content of a participant of the run's kind: what IsContentEqualTo compares.
const std::string& PartContent(const ParseRun& run, uint64_t& rHash) {
    if (run.personType == IntCdParticipant::kOrganisation) {
        rHash = run.org.hash;
        return run.org.joined;
    }
    if (run.personType == IntCdParticipant::kPerson) {
        rHash = run.person.hash;
        return run.person.joined;
    }
    rHash = 0;
    return run.none.joined;
}

// The content of a stored record read back, joined as Texts joins it.
void JoinStored(const workrows::ById& aRead, int aFirst, int aCount, std::string& rOut) {
    rOut.clear();
    for (int i = aFirst; i < aFirst + aCount; ++i) AppendJoined(aRead.Text(i), rOut);
}

// The first record stored under aKey when its content equals aContent (rEntry then holds it).
// Equal hashes are confirmed in full against the content kept or read back; unequal ones differ.
bool MatchStored(EntryMap& aMap, const std::string& aKey, const std::string& aContent, uint64_t aHash,
                 StoredContents& aKept, const std::function<bool(int32_t, std::string&)>& aReadBack,
                 std::string& rScratch, Entry& rEntry) {
    if (aKey.empty()) return false;
    const Entry* found = aMap.Find(aKey);
    if (!found || found->hash != aHash) return false;
    std::string_view stored;
    if (!aKept.Find(found->id, stored)) {
        if (!aReadBack(found->id, rScratch)) return false;
        aKept.Remember(found->id, rScratch);
        stored = rScratch;
    }
    if (stored != aContent) return false;
    rEntry = *found;
    return true;
}

// A number's key: letters in any case alike.
void MakeKey(std::string_view aNumber, std::string& rKey) {
    rKey.clear();
    cellView::AppendFoldedKey(aNumber, rKey);
}

// Gives the deal the ID, export number and first row of the stored deal it matches, or stores it
// as a new one. A number keeps pointing at the first deal stored under it.
Entry EnrichWithDeal(ParseRun& run, int32_t aRow) {
    Entry e{};
    VM_PROC_BEGIN
    run.key.clear();
    if (!run.dealNumber.text.empty()) MakeKey(run.dealNumber.text, run.key);
    const auto readBack = [&run](int32_t aId, std::string& rOut) {
        if (!run.dealById.Find(aId)) return false;
        JoinStored(run.dealById, 0, int(kDealTexts), rOut);
        return true;
    };
    if (MatchStored(run.dealMap, run.key, run.deal.joined, run.deal.hash, run.dealContents, readBack, run.stored, e))
        return e;
    DataProcessor::ExportCounters& counters = run.dp.fExportCounters;
    e = Entry{++counters.DealId, 0, aRow, run.deal.hash};
    e.expNumber = e.id;
    workrows::Inserter& ins = run.dealInsert;
    ins.Int(1, e.id);
    ins.Text(2, run.dealNumber.text);
    ins.Int(3, e.expNumber);
    ins.Int(4, e.firstRow);
    for (size_t i = 0; i < kDealTexts; ++i) ins.Text(int(i) + 5, run.deal.values[i].text);
    ins.Run();
    if (!run.key.empty() && run.dealMap.Add(run.key, e)) run.dealContents.Remember(e.id, run.deal.joined);
    counters.DealNumber = counters.DealId;
    VM_PROC_END(kNormaliseTableModule, "EnrichWithDeal")
    return e;
}

// The same for the participant; one number may name an organisation and a person, so the kind is
// part of the key.
Entry EnrichWithPart(ParseRun& run, int32_t aRow) {
    Entry e{};
    VM_PROC_BEGIN
    run.key.clear();
    if (!run.partNumber.text.empty()) {
        MakeKey(run.partNumber.text, run.key);
        run.key += '\x1f';
        run.key += std::to_string(run.personType);
    }
    uint64_t hash = 0;
    const std::string& content = PartContent(run, hash);
    const int32_t type = run.personType;
    const auto readBack = [&run, type](int32_t aId, std::string& rOut) {
        if (!run.partById.Find(aId) || run.partById.Int(0) != type) return false;
        if (type == IntCdParticipant::kOrganisation)
            JoinStored(run.partById, 1, int(kOrgTexts), rOut);
        else if (type == IntCdParticipant::kPerson)
            JoinStored(run.partById, 1 + int(kOrgTexts), int(kPersonTexts), rOut);
        else
            rOut.clear();
        return true;
    };
    if (MatchStored(run.partMap, run.key, content, hash, run.partContents, readBack, run.stored, e)) return e;
    DataProcessor::ExportCounters& counters = run.dp.fExportCounters;
    e = Entry{++counters.PartId, 0, aRow, hash};
    e.expNumber = e.id;
    workrows::Inserter& ins = run.partInsert;
    ins.Int(1, e.id);
    ins.Text(2, run.partNumber.text);
    ins.Int(3, e.firstRow);
    ins.Int(4, type);
    ins.Int(5, e.expNumber);
    // The other kind's columns, and both for a participant of neither kind, stay empty.
    const bool org = type == IntCdParticipant::kOrganisation, person = type == IntCdParticipant::kPerson;
    for (size_t i = 0; i < kOrgTexts; ++i) ins.Text(int(i) + 6, org ? run.org.values[i].text : "");
    for (size_t i = 0; i < kPersonTexts; ++i)
        ins.Text(int(i + kOrgTexts) + 6, person ? run.person.values[i].text : "");
    ins.Run();
    if (!run.key.empty() && run.partMap.Add(run.key, e)) run.partContents.Remember(e.id, content);
    counters.PartNumber = counters.PartId;
    VM_PROC_END(kNormaliseTableModule, "EnrichWithPart")
    return e;
}

void StoreObject(ParseRun& run, int32_t aId, int32_t aDealId, int32_t aPartId) {
    workrows::Inserter& ins = run.objInsert;
    ins.Int(1, aId);
    ins.Int(2, aDealId);
    ins.Int(3, aPartId);
    ins.Text(4, run.objType.text);
    // The index key: the type's first 200 characters.
    ins.Text(5, Utf8LeftUnits(run.objType.text, IntCdObject::kTypeIndexLength));
    if (run.subjects == Subjects::Whole)
        for (size_t i = 0; i < kObjDetails; ++i) ins.Text(int(i) + 6, run.obj.values[i].text);
    ins.Run();
}

// The cells a run reads (none given: all): without the subjects' details, their columns stay unread.
std::vector<int> ColumnsRead(Subjects aSubjects) {
    if (aSubjects == Subjects::Whole) return {};
    std::vector<int> cols;
    for (int col = 1; col <= 36; ++col) cols.push_back(col);  // the deal, the subject's type
    cols.push_back(partCols::kNumber);
    for (int col = partCols::kOrgFirst; col <= partCols::kPersonLast; ++col) cols.push_back(col);
    return cols;
}

void ParseTable(DataProcessor& dp, double aRateScale, Subjects aSubjects) {
    // Rows a failure left unread are read first: a table not known to be whole is not exported.
    dp.Table->RequireRowsRead();
    WorkingDataBase& wdb = mxUtils::WDB();
    wdb.ClearExportingTables();
    dp.fExportCounters = DataProcessor::ExportCounters();
    const int32_t n = dp.Table->RowsCount();
    {
        // One transaction for the whole run.
        dbe::Transaction tx(wdb.SecondDataBase());
        ParseRun run(dp, wdb.SecondDataBase(), aSubjects);
        try {
            // Each row is read once, in order, the next rows while these are normalised; the readers
            // take views of the row. The blocks are long: each one costs the reader a wake-up, which
            // on a busy machine may take longer than reading the block.
            // Readers aside: the working tables are written through the rows' connection meanwhile.
            RowBlockReader reader(*dp.Table, 1, n, kNormaliseBlockRows, &DataProcessor::MakeRowValues,
                                  ColumnsRead(aSubjects), true);
            while (const RowBlockReader::Block* block = reader.Next()) {
                for (int i = 0; i < block->Count; ++i) {
                    const int32_t r = block->FirstRow + i;
                    dp.fCurrRow = r;
                    dp.HoldRowCells(r, &block->Rows[size_t(i)], &block->Prepared[size_t(i)]);
                    ParseDeal(run);
                    ParseObject(run);
                    ParsePart(run);
                    const Entry deal = EnrichWithDeal(run, r);
                    const Entry part = EnrichWithPart(run, r);
                    StoreObject(run, ++dp.fExportCounters.ObjId, deal.id, part.id);
                    if (r % kProgressEvery == 0) {
                        // The handlers may reach the table: the reader stops where it is.
                        const ReaderPause pause(reader);
                        emit dp.OnProgressChange(double(r) / double(n) * aRateScale);
                    }
                }
            }
        } catch (...) {
            dp.HoldRowCells(0, nullptr);
            dp.Table->EndRowWalk();
            // What was stored before the failing row stays until the next run empties the tables.
            try {
                tx.Commit();
            } catch (...) {
            }
            throw;
        }
        dp.HoldRowCells(0, nullptr);
        dp.Table->EndRowWalk();
        tx.Commit();
    }
    // The maps and texts of the run are gone; their memory, and the pages cached on the way, go
    // back to the system.
    wdb.ReleaseCachedPages();
    mxMemory::ReturnFreeMemory();
}

}  // namespace

void DataProcessor::ParseTableForExport() {
    VM_PROC_BEGIN
    ParseTable(*this, 0.5, Subjects::Whole);
    VM_PROC_END(kNormaliseTableModule, "ParseTableForExport")
}

void DataProcessor::ParseTableForViewExplorer() {
    VM_PROC_BEGIN
    ParseTable(*this, 1.0, Subjects::Keys);
    VM_PROC_END(kNormaliseTableModule, "ParseTableForViewExplorer")
}
