// The body of the notification: one СвКонтрСд per deal with its grounds, description, amounts,
// subjects grouped by type and participants, organisations before persons.
#include "data/engine/working_database.h"
#include "export/exporter536.h"
#include "export/int_cd_deal.h"
#include "export/int_cd_object.h"
#include "export/int_cd_participant.h"
#include "processing/cell_text.h"
#include "shared/program_error.h"

#include <QSet>

#include <cmath>

namespace {

const QString kModule = QStringLiteral("Exporter536");
const QString kDealID = QStringLiteral("DealID");
const QString kXmlSize = QStringLiteral("XmlSize");

// An amount counts as written only when it reads as a number other than 0; the normaliser has
// removed blanks and made the separator a point, so the C locale reads it.
bool IsNonZeroAmount(const QString& aText) {
    bool ok = false;
    const double value = aText.toDouble(&ok);
    return ok && std::isfinite(value) && value != 0;
}

}  // namespace

void Exporter536::ExportDeals() {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_xml->OpenNode(QStringLiteral("УвКонтрСд"));
    VM_STEP(110);
    WorkingDataBase& wdb = mxUtils::WDB();
    // The sizes written back are one transaction with the walk.
    dbe::Transaction tx(wdb.SecondDataBase());
    auto deals = wdb.OpenRs_Deals();
    const int32_t total = deals->RecordCount();
    int32_t done = 0;
    try {
        deals->MoveFirst();
    } catch (const ProgramError&) {
        // an empty table has no first record
    }
    VM_STEP(120);
    double previous = m_xml->Length();
    IntCdDeal deal;
    while (!deals->Eof()) {
        VM_STEP(130);
        deal.ReadFromRs(*deals);
        VM_STEP(140);
        ExportDeal(deal);
        VM_STEP(150);
        const double length = m_xml->Length();
        deals->Edit();
        deals->SetValue(kXmlSize, Value(int32_t(length - previous)));
        deals->Update();
        previous = length;
        VM_STEP(160);
        if (total > 0 && ++done % kProgressEvery == 0) emit OnProgressChange(double(done) / double(total));
        deals->MoveNext();
    }
    VM_STEP(170);
    deals->Close();
    tx.Commit();
    VM_STEP(180);
    m_xml->CloseNode(QStringLiteral("УвКонтрСд"));
    VM_PROC_END(kModule, "ExportDeals")
}

void Exporter536::ExportDeal(const IntCdDeal& aDeal) {
    VM_PROC_BEGIN
    VM_STEP(100);
    XmlFormer& x = *m_xml;
    x.OpenNode(QStringLiteral("СвКонтрСд"));
    x.AddAttribute(QStringLiteral("НомПорСд"), QString::number(aDeal.ExpNumber));

    VM_STEP(110);
    x.OpenNode(QStringLiteral("ОснКонтрСд"));
    x.AddAttributeN(QStringLiteral("ВзЗавис"), cellText::CodeAsRead(aDeal.Dependent));
    x.OpenNode(QStringLiteral("Осн105.14"));
    x.AddAttribute(QStringLiteral("Осн121"), aDeal.Basis1);
    x.AddAttribute(QStringLiteral("Осн122"), aDeal.Basis2);
    x.AddAttribute(QStringLiteral("Осн123"), aDeal.Basis3);
    x.AddAttribute(QStringLiteral("Осн124"), aDeal.Basis4);
    x.CloseNode(QStringLiteral("Осн105.14"));
    x.OpenNode(QStringLiteral("ОснРФ105.14"));
    x.AddAttribute(QStringLiteral("Осн131"), aDeal.Feature1);
    x.AddAttribute(QStringLiteral("Осн132"), aDeal.Feature2);
    x.AddAttribute(QStringLiteral("Осн133"), aDeal.Feature3);
    x.AddAttribute(QStringLiteral("Осн134"), aDeal.Feature4);
    x.AddAttribute(QStringLiteral("Осн135"), aDeal.Feature5);
    x.CloseNode(QStringLiteral("ОснРФ105.14"));
    x.CloseNode(QStringLiteral("ОснКонтрСд"));

    VM_STEP(120);
    x.OpenNode(QStringLiteral("КонтрСд"));
    x.AddAttribute(QStringLiteral("ГрупОС"), aDeal.GroupReg);
    x.AddAttribute(QStringLiteral("КодНаимСд"), aDeal.NameCode);
    x.AddAttribute(QStringLiteral("КодСторСд"), aDeal.MainSideCode);
    x.AddAttribute(QStringLiteral("ПрОпрЦен"), aDeal.PriceFlag3);
    x.AddAttributeN(QStringLiteral("КомПрОпрЦен"), aDeal.PriceComm3);
    x.AddAttribute(QStringLiteral("КодОпрЦен"), aDeal.PriceFlag4);
    x.AddAttributeN(QStringLiteral("КомКодОпрЦен"), aDeal.PriceComm4);
    x.AddAttributeN(QStringLiteral("КодМетЦен"), aDeal.PriceFlag5);
    x.AddAttributeN(QStringLiteral("КомКодМетЦен"), aDeal.PriceComm5);
    x.AddAttribute(QStringLiteral("КолУчСд"), aDeal.PartCount);
    x.AddAttributeN(QStringLiteral("КомКолУчСд"), aDeal.PartCountComm);
    if (!aDeal.IsInfoSrcEmpty()) {
        x.OpenNode(QStringLiteral("КодИстИнф"));
        int source = 251;
        for (const TextColumn<IntCdDeal>& c : IntCdDeal::InfoSrcColumns())
            x.AddAttribute(QStringLiteral("Ист") + QString::number(source++), aDeal.*c.Member);
        x.CloseNode(QStringLiteral("КодИстИнф"));
    }
    x.CloseNode(QStringLiteral("КонтрСд"));

    VM_STEP(130);
    x.OpenNode(QStringLiteral("ДохРасхСд"));
    x.AddAttribute(QStringLiteral("СумДохСд"), aDeal.Summ300);
    if (IsNonZeroAmount(aDeal.Summ301)) x.AddAttribute(QStringLiteral("СумДохСдРег"), aDeal.Summ301);
    x.AddAttribute(QStringLiteral("СумРасхСд"), aDeal.Summ310);
    if (IsNonZeroAmount(aDeal.Summ311)) x.AddAttribute(QStringLiteral("СумРасхСдРег"), aDeal.Summ311);
    x.CloseNode(QStringLiteral("ДохРасхСд"));

    VM_STEP(140);
    NumberList numbers;
    const NumberList* list = nullptr;
    if (m_numberingMode != 0) {
        numbers = GetListIdParticipants(aDeal);
        list = &numbers;
    }
    VM_STEP(150);
    const ParticipantLists parts = ExportObjects(aDeal, list);
    VM_STEP(160);
    ExportLpParticipants(parts.Organisations, list);
    VM_STEP(170);
    ExportNpParticipants(parts.Persons, list);
    VM_STEP(180);
    x.CloseNode(QStringLiteral("СвКонтрСд"));
    VM_PROC_END(kModule, "ExportDeal")
}

bool Exporter536::SeekFirstObject(int32_t aDealId) {
    m_objs->Seek(QStringLiteral("="), {Value(aDealId)});
    return !m_objs->NoMatch();
}

bool Exporter536::IsObjectOfDeal(int32_t aDealId) const {
    return !m_objs->Eof() && int32_t(m_objs->GetValue(kDealID).number()) == aDealId;
}

bool Exporter536::ReadParticipant(int32_t aId, IntCdParticipant& rPart) {
    m_parts->Seek(QStringLiteral("="), {Value(aId)});
    if (m_parts->NoMatch()) return false;
    rPart = IntCdParticipant();
    rPart.ReadFromRs(*m_parts);
    return true;
}

Exporter536::NumberList Exporter536::GetListIdParticipants(const IntCdDeal& aDeal) {
    NumberList list;
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!SeekFirstObject(aDeal.ID)) return list;
    IntCdObject obj;
    IntCdParticipant part;
    for (; IsObjectOfDeal(aDeal.ID); m_objs->MoveNext()) {
        VM_STEP(110);
        obj.ReadFromRs(*m_objs);
        if (!ReadParticipant(obj.PartID, part)) continue;
        const int32_t key = part.ExpNumber.toInt();
        if (list.contains(key)) continue;  // its first subject fixed its number
        list.insert(key, DealNumbers{int32_t(list.size()) + 1, part.ImpNumber});
    }
    VM_PROC_END(kModule, "GetListIdParticipants")
    return list;
}

QString Exporter536::GetPartNumberBy(const QString& aExpNumber, const NumberList* aNumbers) const {
    if (!aNumbers) return aExpNumber;
    const auto it = aNumbers->constFind(aExpNumber.toInt());
    if (it == aNumbers->constEnd()) return QString();
    return m_numberingMode == 1 ? QString::number(it->Ordinal) : it->ImpNumber;
}

Exporter536::ParticipantLists Exporter536::ExportObjects(const IntCdDeal& aDeal, const NumberList* aNumbers) {
    ParticipantLists lists;
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!SeekFirstObject(aDeal.ID)) return lists;
    XmlFormer& x = *m_xml;
    QSet<int32_t> listed;
    bool groupOpen = false;
    QString groupKey;
    IntCdObject obj;
    IntCdParticipant part;
    for (; IsObjectOfDeal(aDeal.ID); m_objs->MoveNext()) {
        VM_STEP(110);
        obj.ReadFromRs(*m_objs);
        const QString key = IntCdObject::TypeIndexKey(obj.ObjType);
        if (!groupOpen || key != groupKey) {
            if (groupOpen) x.CloseNode(QStringLiteral("СвПредмСд"));
            x.OpenNode(QStringLiteral("СвПредмСд"));
            x.AddAttribute(QStringLiteral("ТипПредСд"), cellText::CodeAsRead(obj.ObjType));
            groupOpen = true;
            groupKey = key;
        }
        VM_STEP(120);
        QString number;
        int32_t kind = 0;
        if (ReadParticipant(obj.PartID, part)) {
            number = GetPartNumberBy(part.ExpNumber, aNumbers);
            kind = part.PersonType;
        }
        VM_STEP(130);
        x.OpenNode(QStringLiteral("ПерПредСд"));
        x.AddAttribute(QStringLiteral("НаимПредСд"), obj.Name);
        x.AddAttributeN(QStringLiteral("ТНВЭД"), obj.Tnved);
        x.AddAttributeN(QStringLiteral("ОКП"), obj.Okp);
        x.AddAttributeN(QStringLiteral("ОКВЭД"), obj.Okved);
        x.AddAttribute(QStringLiteral("НомУчСд"), number);
        x.AddAttributeE(QStringLiteral("НомДог"), obj.ActNumber, QStringLiteral("-"));
        x.AddAttribute(QStringLiteral("ДатаДог"), obj.ActDate);
        x.AddAttributeN(QStringLiteral("ОКСМ"), obj.SrcOksm);
        x.AddAttributeN(QStringLiteral("КодУсловПост"), obj.CondCode);
        x.AddAttribute(QStringLiteral("ОКЕИ"), obj.Okei);
        x.AddAttribute(QStringLiteral("Количество"), obj.Quantity);
        x.AddAttribute(QStringLiteral("ЦенаЕдин"), obj.UnitPrice);
        x.AddAttribute(QStringLiteral("СтоимИтог"), obj.TotalPrice);
        x.AddAttribute(QStringLiteral("ДатаСовСд"), obj.DealDate);
        ExportDealPlace(QStringLiteral("МестОтпрТов"), obj.LoadOksm, obj.LoadReg, obj.LoadCity, obj.LoadPoint);
        ExportDealPlace(QStringLiteral("МестСовСд"), obj.DealOksm, obj.DealReg, obj.DealCity, obj.DealPoint);
        x.CloseNode(QStringLiteral("ПерПредСд"));
        VM_STEP(140);
        if ((kind == IntCdParticipant::kOrganisation || kind == IntCdParticipant::kPerson) &&
            !listed.contains(obj.PartID)) {
            listed.insert(obj.PartID);
            (kind == IntCdParticipant::kOrganisation ? lists.Organisations : lists.Persons).push_back(obj.PartID);
        }
    }
    VM_STEP(150);
    if (groupOpen) x.CloseNode(QStringLiteral("СвПредмСд"));
    VM_PROC_END(kModule, "ExportObjects")
    return lists;
}

void Exporter536::ExportDealPlace(const QString& aNodeName, const QString& aOksm, const QString& aRegion,
                                  const QString& aCity, const QString& aPoint) {
    if (aOksm.isEmpty() && aRegion.isEmpty() && aCity.isEmpty() && aPoint.isEmpty()) return;
    VM_PROC_BEGIN
    m_xml->OpenNode(aNodeName);
    m_xml->AddAttribute(QStringLiteral("ОКСМ"), aOksm);
    m_xml->AddAttributeN(QStringLiteral("КодРегион"), aRegion);
    m_xml->AddAttributeN(QStringLiteral("Город"), aCity);
    m_xml->AddAttributeN(QStringLiteral("НаселПункт"), aPoint);
    m_xml->CloseNode(aNodeName);
    VM_PROC_END(kModule, "ExportDealPlace")
}

void Exporter536::ExportLpParticipants(const std::vector<int32_t>& aIds, const NumberList* aNumbers) {
    VM_PROC_BEGIN
    XmlFormer& x = *m_xml;
    IntCdParticipant p;
    for (const int32_t id : aIds) {
        if (!ReadParticipant(id, p)) continue;
        x.OpenNode(QStringLiteral("СвОргУчаст"));
        x.AddAttribute(QStringLiteral("НомПорСд"), GetPartNumberBy(p.ExpNumber, aNumbers));
        const QString resident = cellText::CodeAsRead(p.LpResident);
        x.AddAttribute(QStringLiteral("ПрОрг"), resident);
        x.AddAttribute(QStringLiteral("ОКСМ"), p.LpOksm);
        x.AddAttribute(QStringLiteral("НаимОрг"), p.LpName);
        if (resident == QLatin1String("2")) {
            x.AddAttributeN(QStringLiteral("РегНомИн"), p.LpForeignNum);
            x.AddAttributeN(QStringLiteral("КодНПРег"), p.LpForeignCode);
            x.AddAttributeN(QStringLiteral("АдрИнТекст"), p.LpForeignAddr);
        } else {
            x.AddAttributeN(QStringLiteral("ИННЮЛ"), p.LpInn);
            x.AddAttributeN(QStringLiteral("КПП"), p.LpKpp);
        }
        x.CloseNode(QStringLiteral("СвОргУчаст"));
    }
    VM_PROC_END(kModule, "ExportLpParticipants")
}

void Exporter536::ExportNpParticipants(const std::vector<int32_t>& aIds, const NumberList* aNumbers) {
    VM_PROC_BEGIN
    XmlFormer& x = *m_xml;
    IntCdParticipant p;
    for (const int32_t id : aIds) {
        if (!ReadParticipant(id, p)) continue;
        x.OpenNode(QStringLiteral("СвФЛУчаст"));
        x.AddAttribute(QStringLiteral("НомПорСд"), GetPartNumberBy(p.ExpNumber, aNumbers));
        x.AddAttribute(QStringLiteral("КодВД"), cellText::CodeAsRead(p.NpActivityCode));
        ExportFioNode(QStringLiteral("ФИО"), p.NpSurname, p.NpName, p.NpPatronymic);
        if (!p.NpInn.isEmpty()) {
            x.InsertSimpleNode(QStringLiteral("ИННФЛ"), p.NpInn);
        } else {
            x.OpenNode(QStringLiteral("СвФЛ"));
            x.AddAttribute(QStringLiteral("ДатаРожд"), p.NpBirthDate);
            x.AddAttribute(QStringLiteral("МестоРожд"), p.NpBirthPlace);
            x.AddAttribute(QStringLiteral("НалГражд"), cellText::CodeAsRead(p.NpIsCitiz));
            x.AddAttribute(QStringLiteral("ОКСМ"), p.NpOksm);
            x.OpenNode(QStringLiteral("УдЛичнФЛ"));
            x.AddAttribute(QStringLiteral("КодВидДок"), p.NpPassportCode);
            x.AddAttribute(QStringLiteral("СерНомДок"), p.NpPassportNumber);
            x.AddAttribute(QStringLiteral("ДатаДок"), p.NpPassportDate);
            x.AddAttribute(QStringLiteral("ВыдДок"), p.NpPassportSource);
            x.CloseNode(QStringLiteral("УдЛичнФЛ"));
            const QString addressType = cellText::CodeAsRead(p.NpAddrType);
            x.OpenNode(QStringLiteral("СвАдрРФ"));
            x.AddAttribute(QStringLiteral("ПрАдр"), addressType);
            x.OpenNode(QStringLiteral("АдрРФ"));
            x.AddAttributeN(QStringLiteral("Индекс"), p.NpAddrIndex);
            x.AddAttribute(QStringLiteral("КодРегион"), p.NpAddrRegion);
            x.AddAttributeN(QStringLiteral("Район"), p.NpAddrArea);
            x.AddAttributeN(QStringLiteral("Город"), p.NpAddrCity);
            x.AddAttributeN(QStringLiteral("НаселПункт"), p.NpAddrPoint);
            x.AddAttributeN(QStringLiteral("Улица"), p.NpAddrStreet);
            x.AddAttributeN(QStringLiteral("Дом"), p.NpAddrHouse);
            x.AddAttributeN(QStringLiteral("Корпус"), p.NpAddrBuild);
            x.AddAttributeN(QStringLiteral("Кварт"), p.NpAddrFlat);
            x.CloseNode(QStringLiteral("АдрРФ"));
            x.CloseNode(QStringLiteral("СвАдрРФ"));
            if (addressType == QLatin1String("2") && (!p.NpForeignOksm.isEmpty() || !p.NpForeignAddr.isEmpty())) {
                x.OpenNode(QStringLiteral("АдрИн"));
                x.AddAttribute(QStringLiteral("ОКСМ"), p.NpForeignOksm);
                x.AddAttribute(QStringLiteral("АдрИнТекст"), p.NpForeignAddr);
                x.CloseNode(QStringLiteral("АдрИн"));
            }
            x.CloseNode(QStringLiteral("СвФЛ"));
        }
        x.CloseNode(QStringLiteral("СвФЛУчаст"));
    }
    VM_PROC_END(kModule, "ExportNpParticipants")
}
