/*
 * Builds, once, the table that maps each element path the notification reader acts on to what the
 * element starts and where its attributes go. An attribute either fills an OrgData field of the
 * title page or a column of the current deal, subject type, subject or participant row. Paths are
 * local names joined by backslashes from the root, so the reader must join the open elements the
 * same way for a lookup to match. FindPathAction is the only lookup; the paths tested at an
 * element's end are handed out by the small functions at the bottom.
 */
#include "data/files/notification_xml_reader_paths.h"

#include <QHash>

namespace notification_xml {

namespace {

using T = OrgData;

// Namespace-scope strings in one file are initialised in the order they are defined, so kDeal and
// kPerson, built from the lines above them, must stay below kDocument.
const QString kDocument = QStringLiteral("\\Файл\\Документ");
const QString kDeal = kDocument + QStringLiteral("\\УвКонтрСд\\СвКонтрСд");
const QString kPerson = kDeal + QStringLiteral("\\СвФЛУчаст");

// Each helper sets exactly one thing: Text a string field, Number an integer field, Cell a column.
// A target with both member pointers null is therefore a table cell, and header targets leave
// column at 0.
AttrTarget Text(const char* name, QString T::*field) { return {QByteArray(name), 0, field, nullptr}; }
AttrTarget Number(const char* name, int32_t T::*field) { return {QByteArray(name), 0, nullptr, field}; }
AttrTarget Cell(const char* name, int column) { return {QByteArray(name), column, nullptr, nullptr}; }

// Consecutive columns from `first`, one per name.
std::vector<AttrTarget> Cells(int first, std::initializer_list<const char*> names) {
    std::vector<AttrTarget> v;
    // first++ gives each name the next column. Cells(3, four names) yields columns 3, 4, 5 and 6,
    // so the next group on the same row starts at 7.
    for (const char* n : names) v.push_back(Cell(n, first++));
    return v;
}

// QHash::insert replaces the value of a key already present, so a path given twice would keep only
// its last action; every path below is distinct.
QHash<QString, PathAction> BuildActions() {
    QHash<QString, PathAction> a;
    const auto header = [&](const QString& path, std::vector<AttrTarget> attrs,
                            StartKind start = StartKind::Nothing) {
        a.insert(path, PathAction{start, Target::Header, std::move(attrs)});
    };
    const auto cells = [&](const QString& path, Target target, std::vector<AttrTarget> attrs,
                           StartKind start = StartKind::Nothing) {
        a.insert(path, PathAction{start, target, std::move(attrs)});
    };

    header(kDocument,
           {Text("КодНО", &T::EndImns), Number("ОтчетГод", &T::RepYear), Number("НомКорр", &T::CorrNumber),
            Text("ПоМесту", &T::InPlace)},
           StartKind::Document);
    header(kDocument + QStringLiteral("\\СвНП"),
           {Text("ОКАТО", &T::Ocato), Text("ОКВЭД", &T::Ocved), Text("Тлф", &T::Phone), Text("E-mail", &T::Email)});
    header(kDocument + QStringLiteral("\\СвНП\\НПЮЛ"),
           {Text("НаимОрг", &T::OrgName), Text("ИННЮЛ", &T::Inn), Text("КПП", &T::Kpp)});
    header(kDocument + QStringLiteral("\\СвНП\\НПЮЛ\\СвРеоргЮЛ"),
           {Text("ФормРеорг", &T::ReorgForm), Text("ИННЮЛ", &T::ReorgInn), Text("КПП", &T::ReorgKpp)});
    header(kDocument + QStringLiteral("\\Подписант"), {Number("ПрПодп", &T::SignerType)});
    header(kDocument + QStringLiteral("\\Подписант\\ФИО"),
           {Text("Фамилия", &T::SigSurname), Text("Имя", &T::SigName), Text("Отчество", &T::SigPatronymic)});
    header(kDocument + QStringLiteral("\\Подписант\\СвПред"),
           {Text("НаимОрг", &T::AgentOrg), Text("НаимДок", &T::AgentDoc)});

    // The deal element starts a new deal row. Its descendants carry StartKind::Nothing because
    // they only add columns to that row.
    cells(kDeal, Target::Deal, {Cell("НомПорСд", 1)}, StartKind::Deal);
    cells(kDeal + QStringLiteral("\\ОснКонтрСд"), Target::Deal, {Cell("ВзЗавис", 2)});
    cells(kDeal + QStringLiteral("\\ОснКонтрСд\\Осн105.14"), Target::Deal,
          Cells(3, {"Осн121", "Осн122", "Осн123", "Осн124"}));
    cells(kDeal + QStringLiteral("\\ОснКонтрСд\\ОснРФ105.14"), Target::Deal,
          Cells(7, {"Осн131", "Осн132", "Осн133", "Осн134", "Осн135"}));
    // These columns are not consecutive: 12 to 20, then 30 and 31. Columns 21 to 29 come from the
    // КодИстИнф child below.
    cells(kDeal + QStringLiteral("\\КонтрСд"), Target::Deal,
          {Cell("ГрупОС", 12), Cell("КодНаимСд", 13), Cell("КодСторСд", 14), Cell("ПрОпрЦен", 15),
           Cell("КомПрОпрЦен", 16), Cell("КодОпрЦен", 17), Cell("КомКодОпрЦен", 18), Cell("КодМетЦен", 19),
           Cell("КомКодМетЦен", 20), Cell("КолУчСд", 30), Cell("КомКолУчСд", 31)});
    cells(kDeal + QStringLiteral("\\КонтрСд\\КодИстИнф"), Target::Deal,
          Cells(21, {"Ист251", "Ист252", "Ист253", "Ист254", "Ист255", "Ист256", "Ист257", "Ист258", "Ист259"}));
    cells(kDeal + QStringLiteral("\\ДохРасхСд"), Target::Deal,
          Cells(32, {"СумДохСд", "СумДохСдРег", "СумРасхСд", "СумРасхСдРег"}));

    const QString subjects = kDeal + QStringLiteral("\\СвПредмСд");
    const QString subject = subjects + QStringLiteral("\\ПерПредСд");
    cells(subjects, Target::SubjectType, {Cell("ТипПредСд", 36)}, StartKind::SubjectType);
    // The subject's own columns run 37 to 44 and 53 to 58. Columns 45 to 52 come from the two
    // place children, four each, whose equal attribute names stay apart because the key is the
    // full path.
    cells(subject, Target::Subject,
          {Cell("НаимПредСд", 37), Cell("ТНВЭД", 38), Cell("ОКП", 39), Cell("ОКВЭД", 40), Cell("НомУчСд", 41),
           Cell("НомДог", 42), Cell("ДатаДог", 43), Cell("ОКСМ", 44), Cell("КодУсловПост", 53), Cell("ОКЕИ", 54),
           Cell("Количество", 55), Cell("ЦенаЕдин", 56), Cell("СтоимИтог", 57), Cell("ДатаСовСд", 58)},
          StartKind::Subject);
    cells(subject + QStringLiteral("\\МестОтпрТов"), Target::Subject,
          Cells(45, {"ОКСМ", "КодРегион", "Город", "НаселПункт"}));
    cells(subject + QStringLiteral("\\МестСовСд"), Target::Subject,
          Cells(49, {"ОКСМ", "КодРегион", "Город", "НаселПункт"}));

    // The organisation and the person participant elements both start a participant row. The
    // organisation fills 59 to 66, the person 67 onward.
    cells(kDeal + QStringLiteral("\\СвОргУчаст"), Target::Participant,
          Cells(59, {"ПрОрг", "ОКСМ", "НаимОрг", "ИННЮЛ", "КПП", "РегНомИн", "КодНПРег", "АдрИнТекст"}),
          StartKind::Participant);
    cells(kPerson, Target::Participant, {Cell("КодВД", 67), Cell("ИННФЛ", 68)}, StartKind::Participant);
    // ИННФЛ lists no attributes. It is marked only by StartKind::PersonInnText, and its path is
    // also the one PersonInnPath gives for the end test.
    cells(PersonInnPath(), Target::Participant, {}, StartKind::PersonInnText);
    cells(kPerson + QStringLiteral("\\ФИО"), Target::Participant, Cells(69, {"Фамилия", "Имя", "Отчество"}));
    cells(kPerson + QStringLiteral("\\СвФЛ"), Target::Participant,
          Cells(72, {"ДатаРожд", "МестоРожд", "НалГражд", "ОКСМ"}));
    cells(kPerson + QStringLiteral("\\СвФЛ\\УдЛичнФЛ"), Target::Participant,
          Cells(76, {"КодВидДок", "СерНомДок", "ВыдДок", "ДатаДок"}));
    cells(kPerson + QStringLiteral("\\СвФЛ\\СвАдрРФ"), Target::Participant, {Cell("ПрАдр", 80)});
    cells(kPerson + QStringLiteral("\\СвФЛ\\СвАдрРФ\\АдрРФ"), Target::Participant,
          Cells(81, {"Индекс", "КодРегион", "Район", "Город", "НаселПункт", "Улица", "Дом", "Корпус", "Кварт"}));
    cells(kPerson + QStringLiteral("\\СвФЛ\\АдрИн"), Target::Participant, Cells(90, {"ОКСМ", "АдрИнТекст"}));
    return a;
}

}  // namespace

// The hash is a function-local static, built on the first call only, even with concurrent callers.
// It is never changed afterwards, so the returned pointer stays valid. The key must match exactly,
// leading backslash included.
const PathAction* FindPathAction(const QString& path) {
    static const QHash<QString, PathAction> actions = BuildActions();
    const auto it = actions.constFind(path);
    return it == actions.cend() ? nullptr : &*it;
}

QString DealPath() { return kDeal; }
QString PersonInnPath() { return kPerson + QStringLiteral("\\ИННФЛ"); }
QString RootName() { return QStringLiteral("Файл"); }

}  // namespace notification_xml
