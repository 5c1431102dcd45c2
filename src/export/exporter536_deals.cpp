// The body of the notification: one СвКонтрСд per deal with its grounds, description, amounts,
// subjects grouped by type and participants, organisations before persons.
#include "data/engine/working_database.h"
#include "data/document/utf8_row.h"
#include "export/exporter536.h"
#include "export/exporter536_deal_pass.h"
#include "export/int_cd_deal.h"
#include "export/int_cd_object.h"
#include "export/int_cd_participant.h"
#include "processing/cell_view.h"
#include "shared/memory_release.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

#include <QSet>

#include <cmath>
#include <cstring>

namespace {

// The module name that each VM_PROC_END in this file reports together with its function's name.
const QString kExporter536DealsModule = QStringLiteral("Exporter536");

// Deals: ID, ExpNumber, Dependent .. Summ311.
constexpr int kDealId = 0, kDealExpNumber = 1, kDealFirstText = 2;
// DObjs: DealID, PartID, ObjType, Name .. DealDate.
constexpr int kObjDealId = 0, kObjPartId = 1, kObjType = 2, kObjFirstDetail = 3;
// Parts: PersonType, ImpNumber, ExpNumber, the organisation's and the person's texts.
constexpr int kPartType = 0, kPartImpNumber = 1, kPartExpNumber = 2, kPartFirstText = 3;

// The deal's texts by field (Dependent = 0 .. Summ311 = 33).
enum DealText : size_t {
    // Indices into DealPass::Deal, which NextDeal fills from Deals.Text(kDealFirstText + i). The
    // order must therefore follow the column order of IntCdDeal::ContentColumns(), which the Deals
    // walk reads after ID and ExpNumber.
    kDependent = 0, kBasis1, kBasis2, kBasis3, kBasis4, kFeature1, kFeature2, kFeature3, kFeature4, kFeature5,
    kGroupReg, kNameCode, kMainSideCode, kPriceFlag3, kPriceComm3, kPriceFlag4, kPriceComm4, kPriceFlag5,
    // kInfoSrc9 is pinned at kInfoSrc1 + 8, so the nine sources take 19..27. The count, its
    // comment and the four amounts then take 28..33, which leaves Summ311 one below kDealTexts
    // (34).
    kPriceComm5, kInfoSrc1, kInfoSrc9 = kInfoSrc1 + 8, kPartCount, kPartCountComm, kSumm300, kSumm301, kSumm310,
    kSumm311
};
// The subject's details (Name = 0 .. DealDate = 20).
enum ObjText : size_t {
    // Indices into Subject::Details, read as Objs.Text(kObjFirstDetail + i). The 21 values follow
    // IntCdObject::DetailColumns() and end at DealDate = 20, one below kObjDetails.
    kName = 0, kTnved, kOkp, kOkved, kActNumber, kActDate, kSrcOksm, kLoadOksm, kLoadReg, kLoadCity, kLoadPoint,
    kDealOksm, kDealReg, kDealCity, kDealPoint, kCondCode, kOkei, kQuantity, kUnitPrice, kTotalPrice, kDealDate
};
// The participant's texts: the organisation's (0 .. 7), then the person's (8 .. 32).
enum PartText : size_t {
    // Indices into Participant::Texts. The organisation's 8 texts take 0..7 and the person's 25
    // take 8..32, which matches kPartTexts and the offsets 0 and 8 that HoldParts and
    // ParticipantOf use.
    kLpResident = 0, kLpOksm, kLpName, kLpInn, kLpKpp, kLpForeignNum, kLpForeignCode, kLpForeignAddr,
    kNpActivityCode, kNpInn, kNpSurname, kNpName, kNpPatronymic, kNpBirthDate, kNpBirthPlace, kNpIsCitiz, kNpOksm,
    kNpPassportCode, kNpPassportNumber, kNpPassportDate, kNpPassportSource, kNpAddrType, kNpAddrIndex, kNpAddrRegion,
    kNpAddrArea, kNpAddrCity, kNpAddrPoint, kNpAddrStreet, kNpAddrHouse, kNpAddrBuild, kNpAddrFlat, kNpForeignOksm,
    kNpForeignAddr
};

// An amount counts as written only when it reads as a number other than 0; the normaliser has
// removed blanks and made the separator a point, so the C locale reads it.
bool IsNonZeroAmount(const QString& aText) {
    // Examples: "150.5" gives true. "0", "0.00" and "" give false, the last because ok stays
    // false. The isfinite check also turns away an infinite or NaN reading.
    bool ok = false;
    const double value = aText.toDouble(&ok);
    return ok && std::isfinite(value) && value != 0;
}

}  // namespace

// Deals is walked through its index ID and DObjs through its index Deal on DealID then
// ObjTypeForIndexing. Their column lists start with the fields that the kDeal* and kObj* constants
// name. Parts is a lookup by ID whose columns begin at PersonType, with no ID column.
Exporter536::DealPass::DealPass(dbe::Database& aDb)
    : Deals(aDb, QStringLiteral("Deals"), QStringLiteral("ID"), {QStringLiteral("ID")}, {false},
            QStringList{QStringLiteral("ID"), QStringLiteral("ExpNumber")} +
                recordfields::NamesOf<IntCdDeal>(IntCdDeal::ContentColumns())),
      Objs(aDb, QStringLiteral("DObjs"), QStringLiteral("Deal"),
           {QStringLiteral("DealID"), QStringLiteral("ObjTypeForIndexing")}, {false, true},
           QStringList{QStringLiteral("DealID"), QStringLiteral("PartID"), QStringLiteral("ObjType")} +
               recordfields::NamesOf<IntCdObject>(IntCdObject::DetailColumns())),
      Parts(aDb, QStringLiteral("Parts"),
            QStringList{QStringLiteral("PersonType"), QStringLiteral("ImpNumber"), QStringLiteral("ExpNumber")} +
                recordfields::NamesOf<IntCdParticipant>(IntCdParticipant::OrganisationColumns()) +
                recordfields::NamesOf<IntCdParticipant>(IntCdParticipant::PersonColumns())) {
    // This runs before the first NextDeal. It decides once whether ParticipantOf reads
    // participants from memory or through Parts.Find.
    HoldParts(aDb);
}

void Exporter536::DealPass::HoldParts(dbe::Database& aDb) {
    // If the statement yields no row, both values stay 0 and the check below keeps Parts on per-ID
    // lookups.
    int64_t count = 0, maxId = 0;
    {
        auto st = aDb.Prepare(QStringLiteral("SELECT count(*), max(\"ID\") FROM \"Parts\""));
        if (st->Step()) {
            count = st->ColumnInt(0);
            maxId = st->ColumnInt(1);
        }
        st->Reset();
    }
    // Participants are held only when 1..32768 rows exist and the largest ID is 1..65536. This
    // bounds the vector at 65536 slots. Example: 1000 rows whose largest ID is 70000 are not held.
    if (count == 0 || count > kHoldPartsUpTo || maxId < 1 || maxId > 2 * kHoldPartsUpTo) return;
    // There is one slot per possible ID up to maxId, indexed by ID - 1. IDs with no row keep
    // Present false, so gaps in the IDs cost only empty slots.
    m_heldParts.resize(size_t(maxId));
    // This walk has ID in front, so PersonType, ImpNumber and ExpNumber sit at 1, 2 and 3 and the
    // texts start at 4. These offsets are one above the kPart* constants used for the Parts
    // lookup.
    workrows::Walk walk(aDb, QStringLiteral("Parts"), QStringLiteral("ID"), {QStringLiteral("ID")}, {false},
                        QStringList{QStringLiteral("ID"), QStringLiteral("PersonType"), QStringLiteral("ImpNumber"),
                                    QStringLiteral("ExpNumber")} +
                            recordfields::NamesOf<IntCdParticipant>(IntCdParticipant::OrganisationColumns()) +
                            recordfields::NamesOf<IntCdParticipant>(IntCdParticipant::PersonColumns()));
    while (walk.Next()) {
        const int64_t id = walk.Int(0);
        // An ID outside 1..maxId has no slot and its row is skipped.
        if (id < 1 || id > maxId) continue;
        HeldPart& h = m_heldParts[size_t(id - 1)];
        h.Present = true;
        h.PersonType = int32_t(walk.Int(1));
        h.ExpNumber = int32_t(walk.Int(3));
        // The number as entered, then the texts of the participant's kind (the others are empty).
        const size_t first = h.PersonType == IntCdParticipant::kPerson ? 8 : 0;
        const size_t count = h.PersonType == IntCdParticipant::kPerson         ? 25
                             : h.PersonType == IntCdParticipant::kOrganisation ? 8
                                                                               : 0;
        // Each value is appended as its 4-byte length, in the machine's byte order, followed by
        // its bytes. Example: an entered number "17" becomes the length 2 in four bytes, then
        // "17".
        const auto add = [&h](std::string_view v) {
            const auto n = uint32_t(v.size());
            h.Texts.append(reinterpret_cast<const char*>(&n), sizeof n);
            h.Texts.append(v);
        };
        // The entered number always comes first, then the kind's texts in index order.
        // ParticipantOf decodes in exactly this order.
        add(walk.Text(2));
        for (size_t i = first; i < first + count; ++i) add(walk.Text(4 + int(i)));
    }
    // From here on, ParticipantOf serves every ID from m_heldParts and never calls Parts.Find.
    m_partsHeld = true;
}

bool Exporter536::DealPass::NextDeal() {
    // The end of Deals ends the pass. Any DObjs rows not yet read are never taken.
    if (!Deals.Next()) return false;
    DealID = int32_t(Deals.Int(kDealId));
    ExpNumber = int32_t(Deals.Int(kDealExpNumber));
    // The rowid is kept so that ExportDeals can store this deal's share of the file once the walks
    // are closed.
    RowId = Deals.RowId();
    // The texts are assigned into the same 34 strings for every deal, which reuses their capacity.
    for (size_t i = 0; i < kDealTexts; ++i) Deal[i].assign(Deals.Text(kDealFirstText + int(i)));
    // The vectors keep their entries from earlier deals. Only the first SubjectCount and
    // ParticipantCount entries belong to this deal; the ones after them are leftovers.
    SubjectCount = 0;
    ParticipantCount = 0;
    // The deal's subjects follow in the index; subjects of deals Deals does not hold are passed over.
    while (!m_objsDone) {
        // m_objPending is set when a DObjs row was read but belongs to a later deal. That row is
        // then taken on a later call instead of the walk advancing past it.
        if (!m_objPending) {
            m_objPending = Objs.Next();
            if (!m_objPending) {
                m_objsDone = true;
                break;
            }
        }
        const int64_t dealId = Objs.Int(kObjDealId);
        // Example: the current deal is 5 and the row belongs to deal 7. The loop stops with
        // m_objPending still true, and the NextDeal for deal 7 takes that row first.
        if (dealId > DealID) break;
        m_objPending = false;
        // A row of an earlier deal has no entry in Deals, since that walk has already passed its
        // ID, so the row is dropped. Example: Deals goes 2, 5 while DObjs also holds deal 3.
        if (dealId < DealID) continue;
        if (Subjects.size() <= SubjectCount) Subjects.emplace_back();
        Subject& s = Subjects[SubjectCount++];
        s.PartID = int32_t(Objs.Int(kObjPartId));
        s.ObjType.assign(Objs.Text(kObjType));
        // The key is ObjType cut to IntCdObject::kTypeIndexLength by Utf8LeftUnits. Types that
        // differ only after the cut share a key, and so share a group in ExportObjects.
        s.TypeKey.assign(Utf8LeftUnits(s.ObjType, IntCdObject::kTypeIndexLength));
        for (size_t i = 0; i < kObjDetails; ++i) s.Details[i].assign(Objs.Text(kObjFirstDetail + int(i)));
    }
    // A deal with no subjects still counts as a deal; its SubjectCount is 0.
    return true;
}

// This is a linear search over this deal's participants, so each ID is read at most once per deal.
// The returned reference points into Participants, and a later call may grow that vector, so
// callers use the reference before calling again.
const Exporter536::DealPass::Participant& Exporter536::DealPass::ParticipantOf(int32_t aId) {
    for (size_t i = 0; i < ParticipantCount; ++i)
        if (Participants[i].ID == aId) return Participants[i];
    // A new ID takes the next slot, reusing a leftover entry when one exists.
    if (Participants.size() <= ParticipantCount) Participants.emplace_back();
    Participant& p = Participants[ParticipantCount++];
    p.ID = aId;
    if (m_partsHeld) {
        // An ID outside 1..size has no slot and counts as not found.
        const HeldPart* h = aId >= 1 && size_t(aId) <= m_heldParts.size() ? &m_heldParts[size_t(aId - 1)] : nullptr;
        p.Found = h && h->Present;
        // On a miss, PersonType, ExpNumber and the texts keep whatever a reused slot held before.
        // Every caller checks Found before reading them.
        if (!p.Found) return p;
        p.PersonType = h->PersonType;
        p.ExpNumber = h->ExpNumber;
        // All 33 texts are cleared first, so the other kind's fields from a reused slot read as
        // empty.
        for (std::string& t : p.Texts) t.clear();
        const size_t first = p.PersonType == IntCdParticipant::kPerson ? 8 : 0;
        size_t at = 0;
        // Each value is read as its 4-byte length with memcpy, then that many bytes, and the
        // position moves on by 4 + n.
        const auto next = [&h, &at](std::string& rOut) {
            uint32_t n = 0;
            std::memcpy(&n, h->Texts.data() + at, sizeof n);
            rOut.assign(h->Texts, at + sizeof n, n);
            at += sizeof n + n;
        };
        next(p.ImpNumber);
        // The loop runs until the stored string is used up. It therefore fills as many texts as
        // HoldParts appended for this kind, starting at the same offset.
        for (size_t i = first; at < h->Texts.size(); ++i) next(p.Texts[i]);
        return p;
    }
    // Without held participants, each ID costs one Parts lookup per deal it appears in.
    p.Found = Parts.Find(aId);
    if (!p.Found) return p;
    p.PersonType = int32_t(Parts.Int(kPartType));
    p.ImpNumber.assign(Parts.Text(kPartImpNumber));
    p.ExpNumber = int32_t(Parts.Int(kPartExpNumber));
    // Only the texts of the participant's kind are read; the others stay empty.
    for (std::string& t : p.Texts) t.clear();
    const size_t first = p.PersonType == IntCdParticipant::kPerson ? 8 : 0;
    const size_t count = p.PersonType == IntCdParticipant::kPerson ? 25
                         : p.PersonType == IntCdParticipant::kOrganisation ? 8
                                                                          : 0;
    // This uses kPartFirstText + i, because the lookup's columns have no ID in front.
    for (size_t i = first; i < first + count; ++i) p.Texts[i].assign(Parts.Text(kPartFirstText + int(i)));
    return p;
}

// The stored text is converted into the reused m_text, and the attribute is written even when the
// text is empty.
void Exporter536::Attr(const QString& aName, std::string_view aStored) {
    cellView::AssignTo(m_text, aStored);
    m_xml->AddAttribute(aName, m_text);
}

// The attribute is left out altogether when the stored text is empty.
void Exporter536::AttrN(const QString& aName, std::string_view aStored) {
    if (!aStored.empty()) Attr(aName, aStored);
}

void Exporter536::ExportDeals() {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_xml->OpenNode(QStringLiteral("УвКонтрСд"));
    VM_STEP(110);
    // Deals, DObjs and Parts are all read from the working database's second database, the same
    // connection that receives the sizes below.
    WorkingDataBase& wdb = mxUtils::WDB();
    dbe::Database& db = wdb.SecondDataBase();
    // The total only scales the progress rate. When it is 0, no progress is sent.
    int32_t total = 0;
    {
        auto count = db.Prepare(QStringLiteral("SELECT count(*) FROM \"Deals\""));
        if (count->Step()) total = int32_t(count->ColumnInt(0));
        count->Reset();
    }
    int32_t done = 0;
    // Each deal's share of the file, stored into Deals once the pass is over (a write would
    // break off the walks).
    std::vector<std::pair<int64_t, int32_t>> sizes;
    // The reservation uses the count taken before the pass.
    sizes.reserve(size_t(total));
    VM_STEP(120);
    // The pass is built here, so loading Parts into memory happens inside this step.
    m_pass = std::make_unique<DealPass>(db);
    // Both paths reset m_pass, so the pass, with its walks and held participants, never outlives
    // this call.
    try {
        // A deal's share is the growth of Length across its ExportDeal. Example: 1200 before and
        // 2050 after store 850 for that deal's rowid.
        double previous = m_xml->Length();
        while (m_pass->NextDeal()) {
            VM_STEP(140);
            ExportDeal();
            VM_STEP(150);
            const double length = m_xml->Length();
            sizes.emplace_back(m_pass->RowId, int32_t(length - previous));
            previous = length;
            VM_STEP(160);
            // A rate is sent every 64 deals. Example: with 1000 deals the rates are 0.064, 0.128,
            // and so on, and the last 40 deals send no rate of their own.
            if (total > 0 && ++done % kProgressEvery == 0) emit OnProgressChange(double(done) / double(total));
        }
    } catch (...) {
        m_pass.reset();
        throw;
    }
    // The pass is released before any write, so the write to Deals begins only after the walks are
    // closed.
    m_pass.reset();
    VM_STEP(170);
    {
        // Gathered in a table of their own and stored in one statement: one pass over Deals.
        dbe::Transaction tx(db);
        // The table is created when missing and emptied, so rows left over from an earlier run on
        // this connection cannot join the update.
        db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"DealSizes\" (rid INTEGER PRIMARY KEY, size INT)"));
        db.Execute(QStringLiteral("DELETE FROM temp.\"DealSizes\""));
        {
            // One prepared statement is bound and run once per deal, all inside the transaction.
            auto add = db.Prepare(QStringLiteral("INSERT INTO temp.\"DealSizes\" (rid, size) VALUES (?1, ?2)"));
            for (const auto& [rowId, size] : sizes) {
                add->BindInt(1, rowId);
                add->BindInt(2, size);
                add->Run();
            }
        }
        // The update joins on rowid. A deal without a row in DealSizes keeps its former XmlSize.
        db.Execute(QStringLiteral("UPDATE \"Deals\" SET \"XmlSize\" = s.size FROM temp.\"DealSizes\" AS s "
                                  "WHERE \"Deals\".rowid = s.rid"));
        // The temporary table is emptied again, so it holds nothing once the sizes are committed.
        db.Execute(QStringLiteral("DELETE FROM temp.\"DealSizes\""));
        tx.Commit();
    }
    // What the pass held, and the pages cached on the way, go back to the system.
    sizes = {};
    wdb.ReleaseCachedPages();
    mxMemory::ReturnFreeMemory();
    VM_STEP(180);
    // The closing node comes after the sizes are stored and the memory released, so it is not
    // counted in any deal's share.
    m_xml->CloseNode(QStringLiteral("УвКонтрСд"));
    VM_PROC_END(kExporter536DealsModule, "ExportDeals")
}

void Exporter536::ExportDeal() {
    VM_PROC_BEGIN
    VM_STEP(100);
    XmlFormer& x = *m_xml;
    const auto& d = m_pass->Deal;
    x.OpenNode(QStringLiteral("СвКонтрСд"));
    // The deal is numbered by its ExpNumber from Deals, not by its ID.
    x.AddAttribute(QStringLiteral("НомПорСд"), QString::number(m_pass->ExpNumber));

    VM_STEP(110);
    x.OpenNode(QStringLiteral("ОснКонтрСд"));
    AttrN(QStringLiteral("ВзЗавис"), d[kDependent]);
    x.OpenNode(QStringLiteral("Осн105.14"));
    Attr(QStringLiteral("Осн121"), d[kBasis1]);
    Attr(QStringLiteral("Осн122"), d[kBasis2]);
    Attr(QStringLiteral("Осн123"), d[kBasis3]);
    Attr(QStringLiteral("Осн124"), d[kBasis4]);
    x.CloseNode(QStringLiteral("Осн105.14"));
    x.OpenNode(QStringLiteral("ОснРФ105.14"));
    Attr(QStringLiteral("Осн131"), d[kFeature1]);
    Attr(QStringLiteral("Осн132"), d[kFeature2]);
    Attr(QStringLiteral("Осн133"), d[kFeature3]);
    Attr(QStringLiteral("Осн134"), d[kFeature4]);
    Attr(QStringLiteral("Осн135"), d[kFeature5]);
    x.CloseNode(QStringLiteral("ОснРФ105.14"));
    x.CloseNode(QStringLiteral("ОснКонтрСд"));

    VM_STEP(120);
    x.OpenNode(QStringLiteral("КонтрСд"));
    Attr(QStringLiteral("ГрупОС"), d[kGroupReg]);
    Attr(QStringLiteral("КодНаимСд"), d[kNameCode]);
    Attr(QStringLiteral("КодСторСд"), d[kMainSideCode]);
    Attr(QStringLiteral("ПрОпрЦен"), d[kPriceFlag3]);
    AttrN(QStringLiteral("КомПрОпрЦен"), d[kPriceComm3]);
    Attr(QStringLiteral("КодОпрЦен"), d[kPriceFlag4]);
    AttrN(QStringLiteral("КомКодОпрЦен"), d[kPriceComm4]);
    AttrN(QStringLiteral("КодМетЦен"), d[kPriceFlag5]);
    AttrN(QStringLiteral("КомКодМетЦен"), d[kPriceComm5]);
    Attr(QStringLiteral("КолУчСд"), d[kPartCount]);
    AttrN(QStringLiteral("КомКолУчСд"), d[kPartCountComm]);
    bool anySource = false;
    // The source node is written only when at least one of the nine sources is filled.
    for (size_t i = kInfoSrc1; i <= kInfoSrc9; ++i) anySource = anySource || !d[i].empty();
    if (anySource) {
        x.OpenNode(QStringLiteral("КодИстИнф"));
        // The nine sources are named Ист251 .. Ист259 in order. Once the node exists, all nine are
        // written, the empty ones as empty attributes.
        int source = 251;
        for (size_t i = kInfoSrc1; i <= kInfoSrc9; ++i) Attr(QStringLiteral("Ист") + QString::number(source++), d[i]);
        x.CloseNode(QStringLiteral("КодИстИнф"));
    }
    x.CloseNode(QStringLiteral("КонтрСд"));

    VM_STEP(130);
    x.OpenNode(QStringLiteral("ДохРасхСд"));
    Attr(QStringLiteral("СумДохСд"), d[kSumm300]);
    // The regulated amount is written only when IsNonZeroAmount accepts it. Example: "0.00" leaves
    // СумДохСдРег out, while "150.5" writes it.
    cellView::AssignTo(m_text, d[kSumm301]);
    if (IsNonZeroAmount(m_text)) x.AddAttribute(QStringLiteral("СумДохСдРег"), m_text);
    Attr(QStringLiteral("СумРасхСд"), d[kSumm310]);
    cellView::AssignTo(m_text, d[kSumm311]);
    if (IsNonZeroAmount(m_text)) x.AddAttribute(QStringLiteral("СумРасхСдРег"), m_text);
    x.CloseNode(QStringLiteral("ДохРасхСд"));

    VM_STEP(140);
    NumberList numbers;
    const NumberList* list = nullptr;
    // In mode 0 the list stays null and participants carry their export number. Any other mode
    // builds this deal's own list first.
    if (m_numberingMode != 0) {
        numbers = GetListIdParticipants();
        list = &numbers;
    }
    VM_STEP(150);
    // The subjects are written here. The IDs come back split by kind, which puts every
    // organisation before every person.
    const ParticipantLists parts = ExportObjects(list);
    VM_STEP(160);
    ExportLpParticipants(parts.Organisations, list);
    VM_STEP(170);
    ExportNpParticipants(parts.Persons, list);
    VM_STEP(180);
    x.CloseNode(QStringLiteral("СвКонтрСд"));
    VM_PROC_END(kExporter536DealsModule, "ExportDeal")
}

Exporter536::NumberList Exporter536::GetListIdParticipants() {
    NumberList list;
    VM_PROC_BEGIN
    VM_STEP(100);
    // Participants take ordinals in the order of their first subject. Example: subjects with
    // export numbers 40, 12, 40 give 40 the ordinal 1 and 12 the ordinal 2.
    for (size_t i = 0; i < m_pass->SubjectCount; ++i) {
        VM_STEP(110);
        const DealPass::Participant& part = m_pass->ParticipantOf(m_pass->Subjects[i].PartID);
        // A participant missing from Parts takes no ordinal, so the ordinals stay consecutive.
        if (!part.Found) continue;
        const int32_t key = part.ExpNumber;
        if (list.contains(key)) continue;  // its first subject fixed its number
        // The size is read before the insert, so the first participant gets 1.
        list.insert(key, DealNumbers{int32_t(list.size()) + 1, utf8::ToQString(part.ImpNumber)});
    }
    VM_PROC_END(kExporter536DealsModule, "GetListIdParticipants")
    return list;
}

QString Exporter536::GetPartNumberBy(int32_t aExpNumber, const NumberList* aNumbers) const {
    // Without a list, the export number is written as it stands.
    if (!aNumbers) return QString::number(aExpNumber);
    const auto it = aNumbers->constFind(aExpNumber);
    // An export number that this deal's list lacks yields an empty number.
    if (it == aNumbers->constEnd()) return QString();
    // Mode 1 writes the deal's ordinal. Any other non-zero mode writes the number as entered.
    return m_numberingMode == 1 ? QString::number(it->Ordinal) : it->ImpNumber;
}

Exporter536::ParticipantLists Exporter536::ExportObjects(const NumberList* aNumbers) {
    ParticipantLists lists;
    VM_PROC_BEGIN
    VM_STEP(100);
    // A deal without subjects writes no СвПредмСд and lists no participants.
    if (m_pass->SubjectCount == 0) return lists;
    XmlFormer& x = *m_xml;
    // This records the participants already listed for this deal, so each ID is exported once
    // however many subjects it has.
    QSet<int32_t> listed;
    bool groupOpen = false;
    // This points at the key of the subject that opened the group. Subjects is not resized during
    // this loop.
    const std::string* groupKey = nullptr;
    for (size_t i = 0; i < m_pass->SubjectCount; ++i) {
        VM_STEP(110);
        const DealPass::Subject& obj = m_pass->Subjects[i];
        const auto& o = obj.Details;
        // Only adjacent subjects are grouped. Example: keys A, A, B, A give three СвПредмСд nodes.
        if (!groupOpen || obj.TypeKey != *groupKey) {
            if (groupOpen) x.CloseNode(QStringLiteral("СвПредмСд"));
            x.OpenNode(QStringLiteral("СвПредмСд"));
            // The group's type text is the full ObjType of its first subject.
            Attr(QStringLiteral("ТипПредСд"), obj.ObjType);
            groupOpen = true;
            groupKey = &obj.TypeKey;
        }
        VM_STEP(120);
        QString number;
        int32_t kind = 0;
        // When Parts has no row for the ID, the subject is still written, with an empty НомУчСд
        // and kind 0.
        const DealPass::Participant& part = m_pass->ParticipantOf(obj.PartID);
        if (part.Found) {
            number = GetPartNumberBy(part.ExpNumber, aNumbers);
            kind = part.PersonType;
        }
        VM_STEP(130);
        x.OpenNode(QStringLiteral("ПерПредСд"));
        Attr(QStringLiteral("НаимПредСд"), o[kName]);
        AttrN(QStringLiteral("ТНВЭД"), o[kTnved]);
        AttrN(QStringLiteral("ОКП"), o[kOkp]);
        AttrN(QStringLiteral("ОКВЭД"), o[kOkved]);
        x.AddAttribute(QStringLiteral("НомУчСд"), number);
        // An empty contract number is written as "-".
        Attr(QStringLiteral("НомДог"), o[kActNumber].empty() ? std::string_view("-") : std::string_view(o[kActNumber]));
        Attr(QStringLiteral("ДатаДог"), o[kActDate]);
        AttrN(QStringLiteral("ОКСМ"), o[kSrcOksm]);
        AttrN(QStringLiteral("КодУсловПост"), o[kCondCode]);
        Attr(QStringLiteral("ОКЕИ"), o[kOkei]);
        Attr(QStringLiteral("Количество"), o[kQuantity]);
        Attr(QStringLiteral("ЦенаЕдин"), o[kUnitPrice]);
        Attr(QStringLiteral("СтоимИтог"), o[kTotalPrice]);
        Attr(QStringLiteral("ДатаСовСд"), o[kDealDate]);
        // Each place node is omitted when all four of its parts are empty.
        ExportDealPlace(QStringLiteral("МестОтпрТов"), o[kLoadOksm], o[kLoadReg], o[kLoadCity], o[kLoadPoint]);
        ExportDealPlace(QStringLiteral("МестСовСд"), o[kDealOksm], o[kDealReg], o[kDealCity], o[kDealPoint]);
        x.CloseNode(QStringLiteral("ПерПредСд"));
        VM_STEP(140);
        // Only organisations and persons are listed, each ID once, in the order of its first
        // subject.
        if ((kind == IntCdParticipant::kOrganisation || kind == IntCdParticipant::kPerson) &&
            !listed.contains(obj.PartID)) {
            listed.insert(obj.PartID);
            (kind == IntCdParticipant::kOrganisation ? lists.Organisations : lists.Persons).push_back(obj.PartID);
        }
    }
    VM_STEP(150);
    // The last group is still open after the loop.
    if (groupOpen) x.CloseNode(QStringLiteral("СвПредмСд"));
    VM_PROC_END(kExporter536DealsModule, "ExportObjects")
    return lists;
}

void Exporter536::ExportDealPlace(const QString& aNodeName, std::string_view aOksm, std::string_view aRegion,
                                  std::string_view aCity, std::string_view aPoint) {
    // Once the node is written, ОКСМ is written too, even when only the region, city or settlement
    // is filled.
    if (aOksm.empty() && aRegion.empty() && aCity.empty() && aPoint.empty()) return;
    VM_PROC_BEGIN
    m_xml->OpenNode(aNodeName);
    Attr(QStringLiteral("ОКСМ"), aOksm);
    AttrN(QStringLiteral("КодРегион"), aRegion);
    AttrN(QStringLiteral("Город"), aCity);
    AttrN(QStringLiteral("НаселПункт"), aPoint);
    m_xml->CloseNode(aNodeName);
    VM_PROC_END(kExporter536DealsModule, "ExportDealPlace")
}

void Exporter536::ExportLpParticipants(const std::vector<int32_t>& aIds, const NumberList* aNumbers) {
    VM_PROC_BEGIN
    XmlFormer& x = *m_xml;
    for (const int32_t id : aIds) {
        const DealPass::Participant& part = m_pass->ParticipantOf(id);
        // An ID that Parts lacks writes no node.
        if (!part.Found) continue;
        const auto& p = part.Texts;
        x.OpenNode(QStringLiteral("СвОргУчаст"));
        x.AddAttribute(QStringLiteral("НомПорСд"), GetPartNumberBy(part.ExpNumber, aNumbers));
        Attr(QStringLiteral("ПрОрг"), p[kLpResident]);
        Attr(QStringLiteral("ОКСМ"), p[kLpOksm]);
        Attr(QStringLiteral("НаимОрг"), p[kLpName]);
        // A ПрОрг of "2" selects the three foreign-registration attributes. Any other value, empty
        // included, selects ИННЮЛ and КПП.
        if (p[kLpResident] == "2") {
            AttrN(QStringLiteral("РегНомИн"), p[kLpForeignNum]);
            AttrN(QStringLiteral("КодНПРег"), p[kLpForeignCode]);
            AttrN(QStringLiteral("АдрИнТекст"), p[kLpForeignAddr]);
        } else {
            AttrN(QStringLiteral("ИННЮЛ"), p[kLpInn]);
            AttrN(QStringLiteral("КПП"), p[kLpKpp]);
        }
        x.CloseNode(QStringLiteral("СвОргУчаст"));
    }
    VM_PROC_END(kExporter536DealsModule, "ExportLpParticipants")
}

void Exporter536::ExportNpParticipants(const std::vector<int32_t>& aIds, const NumberList* aNumbers) {
    VM_PROC_BEGIN
    XmlFormer& x = *m_xml;
    for (const int32_t id : aIds) {
        const DealPass::Participant& part = m_pass->ParticipantOf(id);
        if (!part.Found) continue;
        const auto& p = part.Texts;
        x.OpenNode(QStringLiteral("СвФЛУчаст"));
        x.AddAttribute(QStringLiteral("НомПорСд"), GetPartNumberBy(part.ExpNumber, aNumbers));
        Attr(QStringLiteral("КодВД"), p[kNpActivityCode]);
        ExportFioNode(QStringLiteral("ФИО"), utf8::ToQString(p[kNpSurname]), utf8::ToQString(p[kNpName]),
                      utf8::ToQString(p[kNpPatronymic]));
        // With an ИНН, only the simple ИННФЛ node is written. Without one, the full СвФЛ block
        // with the document and address follows.
        if (!p[kNpInn].empty()) {
            cellView::AssignTo(m_text, p[kNpInn]);
            x.InsertSimpleNode(QStringLiteral("ИННФЛ"), m_text);
        } else {
            x.OpenNode(QStringLiteral("СвФЛ"));
            Attr(QStringLiteral("ДатаРожд"), p[kNpBirthDate]);
            Attr(QStringLiteral("МестоРожд"), p[kNpBirthPlace]);
            Attr(QStringLiteral("НалГражд"), p[kNpIsCitiz]);
            Attr(QStringLiteral("ОКСМ"), p[kNpOksm]);
            x.OpenNode(QStringLiteral("УдЛичнФЛ"));
            Attr(QStringLiteral("КодВидДок"), p[kNpPassportCode]);
            Attr(QStringLiteral("СерНомДок"), p[kNpPassportNumber]);
            Attr(QStringLiteral("ДатаДок"), p[kNpPassportDate]);
            Attr(QStringLiteral("ВыдДок"), p[kNpPassportSource]);
            x.CloseNode(QStringLiteral("УдЛичнФЛ"));
            x.OpenNode(QStringLiteral("СвАдрРФ"));
            Attr(QStringLiteral("ПрАдр"), p[kNpAddrType]);
            x.OpenNode(QStringLiteral("АдрРФ"));
            AttrN(QStringLiteral("Индекс"), p[kNpAddrIndex]);
            Attr(QStringLiteral("КодРегион"), p[kNpAddrRegion]);
            AttrN(QStringLiteral("Район"), p[kNpAddrArea]);
            AttrN(QStringLiteral("Город"), p[kNpAddrCity]);
            AttrN(QStringLiteral("НаселПункт"), p[kNpAddrPoint]);
            AttrN(QStringLiteral("Улица"), p[kNpAddrStreet]);
            AttrN(QStringLiteral("Дом"), p[kNpAddrHouse]);
            AttrN(QStringLiteral("Корпус"), p[kNpAddrBuild]);
            AttrN(QStringLiteral("Кварт"), p[kNpAddrFlat]);
            x.CloseNode(QStringLiteral("АдрРФ"));
            x.CloseNode(QStringLiteral("СвАдрРФ"));
            // АдрИн appears only when ПрАдр is "2" and a foreign country or address is filled.
            // Both attributes are then written, even if one of them is empty.
            if (p[kNpAddrType] == "2" && (!p[kNpForeignOksm].empty() || !p[kNpForeignAddr].empty())) {
                x.OpenNode(QStringLiteral("АдрИн"));
                Attr(QStringLiteral("ОКСМ"), p[kNpForeignOksm]);
                Attr(QStringLiteral("АдрИнТекст"), p[kNpForeignAddr]);
                x.CloseNode(QStringLiteral("АдрИн"));
            }
            x.CloseNode(QStringLiteral("СвФЛ"));
        }
        x.CloseNode(QStringLiteral("СвФЛУчаст"));
    }
    VM_PROC_END(kExporter536DealsModule, "ExportNpParticipants")
}
