/*
 * Builds, once, a fixed tree that describes the notification XML the reader accepts, and looks
 * elements and attributes up in it. Each node gives an element's local name, what to do at its
 * start and end, its children, and where each attribute goes. Header nodes send attributes to text
 * or integer fields of OrgData. Rows nodes send them to numbered columns of the row for their
 * target: deal, subject type, subject or participant. A reader descends from Root() with Child for
 * each element it enters and uses Attr for each attribute on it.
 */
#include "data/files/notification_xml_reader_nodes.h"

#include "data/document/participant_columns.h"

#include <cstring>

namespace notification_xml {

const char* const kRootName = "Файл";

namespace {

using T = OrgData;

// Each helper sets exactly one destination: a QString member, an int32_t member, or a column with
// both member pointers null.
AttrTarget Text(const char* name, QString T::*field) { return {name, 0, field, nullptr}; }
AttrTarget Number(const char* name, int32_t T::*field) { return {name, 0, nullptr, field}; }
AttrTarget Cell(const char* name, int column) { return {name, column, nullptr, nullptr}; }

// Consecutive columns from `first`, one per name.
std::vector<AttrTarget> Cells(int first, std::initializer_list<const char*> names) {
    // Example: Cells(81, {"Индекс", …, "Кварт"}) gives the nine names columns 81 to 89, so the
    // next block, АдрИн, starts at 90.
    std::vector<AttrTarget> v;
    for (const char* n : names) v.push_back(Cell(n, first++));
    return v;
}

Node Header(const char* name, std::vector<AttrTarget> attrs, std::vector<Node> children = {}) {
    // An oversized attribute list stops the program while the tree is built on the first Root()
    // call, not while a file is being read.
    if (attrs.size() > kMaxAttrs) qFatal("too many attributes of %s", name);
    // Header always gives the start kind Nothing; Taxpayer and BuildRoot overwrite it afterwards.
    return Node{name, StartKind::Nothing, Target::Header, EndKind::Nothing, std::move(attrs), std::move(children)};
}
Node Rows(const char* name, Target target, std::vector<AttrTarget> attrs, std::vector<Node> children = {},
          StartKind start = StartKind::Nothing, EndKind end = EndKind::Nothing) {
    if (attrs.size() > kMaxAttrs) qFatal("too many attributes of %s", name);
    return Node{name, start, target, end, std::move(attrs), std::move(children)};
}
// An element that only leads to others.
Node Passage(const char* name, std::vector<Node> children) { return Header(name, {}, std::move(children)); }

Node Signer() {
    return Header("Подписант", {Number("ПрПодп", &T::SignerType)},
                  {Header("ФИО", {Text("Фамилия", &T::SigSurname), Text("Имя", &T::SigName),
                                  Text("Отчество", &T::SigPatronymic)}),
                   Header("СвПред", {Text("НаимОрг", &T::AgentOrg), Text("НаимДок", &T::AgentDoc)})});
}

Node Taxpayer() {
    Node taxpayer = Header("СвНП",
                  {Text("ОКАТО", &T::Ocato), Text("ОКВЭД", &T::Ocved), Text("Тлф", &T::Phone), Text("E-mail", &T::Email)},
                  {Header("НПЮЛ", {Text("НаимОрг", &T::OrgName), Text("ИННЮЛ", &T::Inn), Text("КПП", &T::Kpp)},
                          {Header("СвРеоргЮЛ", {Text("ФормРеорг", &T::ReorgForm), Text("ИННЮЛ", &T::ReorgInn),
                                                Text("КПП", &T::ReorgKpp)})})});
    taxpayer.start = StartKind::Taxpayer;
    return taxpayer;
}

Node Subjects() {
    const auto place = [](const char* name, int first) {
        // Dispatch places take columns 45 to 48 and deal places take 49 to 52, which leaves 53
        // free for КодУсловПост.
        return Rows(name, Target::Subject, Cells(first, {"ОКСМ", "КодРегион", "Город", "НаселПункт"}));
    };
    // "ОКСМ" appears here and also in each place child. Lookups are made per node, so the names do
    // not clash.
    Node subject = Rows("ПерПредСд", Target::Subject,
                        {Cell("НаимПредСд", 37), Cell("ТНВЭД", 38), Cell("ОКП", 39), Cell("ОКВЭД", 40),
                         Cell("НомУчСд", partCols::kNumber), Cell("НомДог", 42), Cell("ДатаДог", 43), Cell("ОКСМ", 44),
                         Cell("КодУсловПост", 53), Cell("ОКЕИ", 54), Cell("Количество", 55), Cell("ЦенаЕдин", 56),
                         Cell("СтоимИтог", 57), Cell("ДатаСовСд", 58)},
                        {place("МестОтпрТов", 45), place("МестСовСд", 49)}, StartKind::Subject);
    return Rows("СвПредмСд", Target::SubjectType, {Cell("ТипПредСд", 36)}, {std::move(subject)},
                StartKind::SubjectType);
}

Node Person() {
    const auto p = Target::Participant;
    Node address = Rows("СвАдрРФ", p, {Cell("ПрАдр", 80)},
                        {Rows("АдрРФ", p,
                              Cells(81, {"Индекс", "КодРегион", "Район", "Город", "НаселПункт", "Улица", "Дом",
                                         "Корпус", "Кварт"}))});
    Node details = Rows("СвФЛ", p, Cells(72, {"ДатаРожд", "МестоРожд", "НалГражд", "ОКСМ"}),
                        {Rows("УдЛичнФЛ", p, Cells(76, {"КодВидДок", "СерНомДок", "ВыдДок", "ДатаДок"})),
                         std::move(address), Rows("АдрИн", p, Cells(90, {"ОКСМ", "АдрИнТекст"}))});
    // The INN can arrive in two ways: as an attribute of СвФЛУчаст, or as the text of a child
    // element of the same name. That child has no attributes and is handled only through its start
    // and end kinds.
    return Rows("СвФЛУчаст", p, {Cell("КодВД", partCols::kPersonFirst), Cell("ИННФЛ", partCols::kPersonInn)},
                {Rows("ИННФЛ", p, {}, {}, StartKind::PersonInnText, EndKind::PersonInnText),
                 Rows("ФИО", p, Cells(partCols::kPersonSurname, {"Фамилия", "Имя", "Отчество"})), std::move(details)},
                StartKind::Participant);
}

Node Deal() {
    const auto d = Target::Deal;
    // Both ground blocks and the terms, amounts and deal number all target Deal, so they fill the
    // one deal row set. Organisation and person participants start their own participant entry.
    Node grounds = Rows("ОснКонтрСд", d, {Cell("ВзЗавис", 2)},
                        {Rows("Осн105.14", d, Cells(3, {"Осн121", "Осн122", "Осн123", "Осн124"})),
                         Rows("ОснРФ105.14", d, Cells(7, {"Осн131", "Осн132", "Осн133", "Осн134", "Осн135"}))});
    Node terms = Rows("КонтрСд", d,
                      {Cell("ГрупОС", 12), Cell("КодНаимСд", 13), Cell("КодСторСд", 14), Cell("ПрОпрЦен", 15),
                       Cell("КомПрОпрЦен", 16), Cell("КодОпрЦен", 17), Cell("КомКодОпрЦен", 18),
                       Cell("КодМетЦен", 19), Cell("КомКодМетЦен", 20), Cell("КолУчСд", 30), Cell("КомКолУчСд", 31)},
                      {Rows("КодИстИнф", d,
                            Cells(21, {"Ист251", "Ист252", "Ист253", "Ист254", "Ист255", "Ист256", "Ист257",
                                       "Ист258", "Ист259"}))});
    Node amounts = Rows("ДохРасхСд", d, Cells(32, {"СумДохСд", "СумДохСдРег", "СумРасхСд", "СумРасхСдРег"}));
    Node organisation =
        Rows("СвОргУчаст", Target::Participant,
             Cells(partCols::kOrgFirst, {"ПрОрг", "ОКСМ", "НаимОрг", "ИННЮЛ", "КПП", "РегНомИн", "КодНПРег", "АдрИнТекст"}), {},
             StartKind::Participant);
    // A deal is the only node here with an end kind, so the end of СвКонтрСд is the point at which
    // the deal is closed.
    return Rows("СвКонтрСд", d, {Cell("НомПорСд", 1)},
                {std::move(grounds), std::move(terms), std::move(amounts), Subjects(), std::move(organisation),
                 Person()},
                StartKind::Deal, EndKind::Deal);
}

Node BuildRoot() {
    // УвКонтрСд only leads on to the deals. A file without it can still supply the taxpayer part
    // and the signer.
    Node document = Header("Документ",
                           {Text("КодНО", &T::EndImns), Number("ОтчетГод", &T::RepYear),
                            Number("НомКорр", &T::CorrNumber), Text("ПоМесту", &T::InPlace)},
                           {Taxpayer(), Signer(), Passage("УвКонтрСд", {Deal()})});
    document.start = StartKind::Document;
    return Passage(kRootName, {std::move(document)});
}

}  // namespace

const Node* Node::Child(const char* localName) const {
    // The first child with the name wins. Null means the element is not part of the tree.
    for (const Node& c : children)
        if (std::strcmp(c.name, localName) == 0) return &c;
    return nullptr;
}

// rNext is a cursor that moves from one call to the next. The search starts just after the
// previous match and wraps around, so attributes in declared order each cost one comparison.
// Example: with four attributes, rNext 2 and a match at index 0, k is 2 and rNext becomes 1.
const AttrTarget* Node::Attr(const char* localName, size_t& rNext) const {
    // When n is 0 the loop never runs and nothing is taken modulo zero.
    const size_t n = attrs.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (rNext + k) % n;
        if (std::strcmp(attrs[i].name, localName) == 0) {
            rNext = i + 1;
            return &attrs[i];
        }
    }
    return nullptr;
}

const Node& Root() {
    // Being a function-local static, the tree is built once, on first use, and that build is
    // thread-safe.
    static const Node root = BuildRoot();
    return root;
}

}  // namespace notification_xml
