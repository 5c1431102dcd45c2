/*
 * Holds the fixed drop-down code lists of the notification's coded fields and converts between a
 * stored code and a list position. Entries() maps a CodeList to its list; EntryIndexOfValue()
 * finds the entry a stored value selects by comparing leading codes; CodeOfEntry() cuts a chosen
 * entry back down to its code, using CodeLength(). Every list starts with an empty entry, so index
 * 0 always means "no value" in both directions. The lists are namespace-scope constants, so the
 * references Entries() returns stay valid for the life of the program.
 */
#include "data/document/deal_code_lists.h"

#include "shared/common_helper.h"

namespace dealcodes {

namespace {

// The texts are the form's own, typos and all; the order is the form's too (the identity documents
// are not in code order).
const QStringList kYesNo = {
    QString(),
    QStringLiteral("0 - нет"),
    QStringLiteral("1 - да"),
};

// Interdependence codes 0..3, one character each; CodeLength gives 1 for this list through its
// default case.
const QStringList kLine100 = {
    QString(),
    QStringLiteral("0 - не взаимозависимы"),
    QStringLiteral("1 - взаимозависимость по Кодексу (пункт 2 статьи 105.1 Кодекса)"),
    QStringLiteral("2 - самостоятельное признание взаимозависимости (пункт 6 статьи 105.1 Кодекса)"),
    QStringLiteral("3 - взаимозависимость по решению суда (пункт 7 статьи 105.1 Кодекса)"),
};

// Deal-name codes "001".."032" after the empty entry: 33 entries, so CodeLength is 3 and
// CodeOfEntry(Line210, 15) gives "015".
const QStringList kLine210 = {
    QString(),
    QStringLiteral("001 - Агентирование"),
    QStringLiteral("002 - Аренда"),
    QStringLiteral("003 - Банковские гарантии"),
    QStringLiteral("004 - Банковский вклад"),
    QStringLiteral("005 - Банковский счет"),
    QStringLiteral("006 - Безвозмездное пользование"),
    QStringLiteral("007 - Выполнение научных исследований и (или) опытно - конструкторских разработок"),
    QStringLiteral("008 - Дарение"),
    QStringLiteral("009 - Доверительное управление имуществом"),
    QStringLiteral("010 - Договор авторского заказа"),
    QStringLiteral("011 - Договор об отчуждении исключительного права"),
    QStringLiteral("012 - Заем и кредит"),
    QStringLiteral("013 - Комиссия"),
    QStringLiteral("014 - Коммерческая концессия"),
    QStringLiteral("015 - Купля-продажа"),
    QStringLiteral("016 - Лицензионный договор"),
    QStringLiteral("017 - Мена"),
    QStringLiteral("018 - Наем жилого помещения"),
    QStringLiteral("019 - Оказание услуг"),
    QStringLiteral("020 - Перевозка"),
    QStringLiteral("021 - Подряд"),
    QStringLiteral("022 - Поручение"),
    QStringLiteral("023 - Поручительство"),
    QStringLiteral("024 - Расчеты"),
    QStringLiteral("025 - Рента"),
    QStringLiteral("026 - Страхование"),
    QStringLiteral("027 - Сублицензионный договор"),
    QStringLiteral("028 - Транспортная экспедиция"),
    QStringLiteral("029 - Уступка права требования"),
    QStringLiteral("030 - Финансирование под уступку денежного требования"),
    QStringLiteral("031 - Хранение"),
    QStringLiteral("032 - Иное"),
};

// Deal-side codes "001".."052" after the empty entry: 53 entries with three-character codes. Which
// of these may go with which Line210 code is decided in deal_codes.cpp, not here.
const QStringList kLine211 = {
    QString(),
    QStringLiteral("001 - агент"),
    QStringLiteral("002 - принципал"),
    QStringLiteral("003 - арендатор"),
    QStringLiteral("004 - арендодатель"),
    QStringLiteral("005 - гарант"),
    QStringLiteral("006 - вкладчик"),
    QStringLiteral("007 - банк"),
    QStringLiteral("008 - владелец счета"),
    QStringLiteral("009 - ссудодатель"),
    QStringLiteral("010 - ссудополучатель"),
    QStringLiteral("011 - исполнитель"),
    QStringLiteral("012 - заказчик"),
    QStringLiteral("013 - даритель"),
    QStringLiteral("014 - одариваемый"),
    QStringLiteral("015 - доверительный управляющий"),
    QStringLiteral("016 - учредитель управления"),
    QStringLiteral("017 - автор"),
    QStringLiteral("018 - приобретатель"),
    QStringLiteral("019 - правообладатель"),
    QStringLiteral("020 - заемщик"),
    QStringLiteral("021 - заимодавец"),
    QStringLiteral("022 - кредитор"),
    QStringLiteral("023 - комиссионер"),
    QStringLiteral("024 - комитент"),
    QStringLiteral("025 - пользователь"),
    QStringLiteral("026 - покупатель"),
    QStringLiteral("027 - продавец"),
    QStringLiteral("028 - лицензиар"),
    QStringLiteral("029 - лицензиат"),
    QStringLiteral("030 - сторона"),
    QStringLiteral("031 - наймодатель"),
    QStringLiteral("032 - наниматель"),
    QStringLiteral("033 - отправитель"),
    QStringLiteral("034 - перевозчик"),
    QStringLiteral("035 - подрядчик"),
    QStringLiteral("036 - доверитель"),
    QStringLiteral("037 - поверенный"),
    QStringLiteral("038 - должник"),
    QStringLiteral("039 - поручитель"),
    QStringLiteral("040 - плательщик"),
    QStringLiteral("041 - получатель ренты"),
    QStringLiteral("042 - плательщик ренты"),
    QStringLiteral("043 - страхователь"),
    QStringLiteral("044 - страховщик"),
    QStringLiteral("045 - сублицензиат"),
    QStringLiteral("046 - экспедитор"),
    QStringLiteral("047 - клиент"),
    QStringLiteral("048 - новый кредитор"),
    QStringLiteral("049 - финансовый агент"),
    QStringLiteral("050 - поклажедатель"),
    QStringLiteral("051 - хранитель"),
    QStringLiteral("052 - иная сторона"),
};

// Price-setting codes 0..4, one character each.
const QStringList kLine230 = {
    QString(),
    QStringLiteral("0 - Нет"),
    QStringLiteral("1 - Цена сделки применяется в соответствии с предписанием антимонопольного органа (пункт 8 статьи 105.3 Налогового кодекса Российской Федерации)"),
    QStringLiteral("2 - Сделка была заключена по результатам биржевых торгов (пункт 9 статьи 105.3 Налогового кодекса Российской Федерации)"),
    QStringLiteral("3 - Цена сделки установлена на основании обязательной оценки (пункт 10 статьи 105.3 Налогового кодекса Российской Федерации)"),
    QStringLiteral("4 - Цена сделки определена в соответствии с соглашением о ценообразовании для целей налогообложения (пункт 11 статьи 105.3 Налогового кодекса Российской Федерации)"),
};

// Pricing-method codes "01".."08"; their leading zero is why CodeLength returns 2 for this list.
const QStringList kLine240 = {
    QString(),
    QStringLiteral("01 - Метод сопоставимых рыночных цен"),
    QStringLiteral("02 - Метод цены последующей реализации"),
    QStringLiteral("03 - Затратный метод"),
    QStringLiteral("04 - Метод сопоставимой рентабельности"),
    QStringLiteral("05 - Метод распределения прибыли"),
    QStringLiteral("06 - Комбинация методов"),
    QStringLiteral("07 - Определение рыночной цены по результатам независимой оценки, примененной в разовой сделке"),
    QStringLiteral("08 - Иное"),
};

// Subject-type codes 1..3, one character each.
const QStringList kSubjectType = {
    QString(),
    QStringLiteral("1 - товар"),
    QStringLiteral("2 - работа, услуга"),
    QStringLiteral("3 - иной объект гражданских прав"),
};

// Organisation codes 1 and 2.
const QStringList kOrganisation = {
    QString(),
    QStringLiteral("1 - российская организация"),
    QStringLiteral("2 - иностранная организация"),
};

// Activity codes 1..4.
const QStringList kActivity = {
    QString(),
    QStringLiteral("1 - предпринимательская деятельность"),
    QStringLiteral("2 - нотариальная деятельность"),
    QStringLiteral("3 - адвокатская деятельность"),
    QStringLiteral("4 - иная деятельность"),
};

// Citizenship codes 1 and 2.
const QStringList kCitizenship = {
    QString(),
    QStringLiteral("1 - гражданин"),
    QStringLiteral("2 - лицо без гражданства"),
};

// Identity-document codes, two characters each: the empty entry and then 27 kinds, starting with
// "21" to "24" and only then "01" to "15". Positions therefore do not follow the codes:
// CodeOfEntry(IdentityDocument, 1) gives "21", and the stored value "01" selects index 5.
const QStringList kIdentityDocument = {
    QString(),
    QStringLiteral("21 - Паспорт гражданина Российской Федерации"),
    QStringLiteral("22 - Загранпаспорт гражданина Российской Федерации"),
    QStringLiteral("23 - Свидетельство о рождении, выданное уполномоченным органом иностранного государства"),
    QStringLiteral("24 - Удостоверение личности военнослужащего Российской Федерации"),
    QStringLiteral("01 - Паспорт гражданина СССР"),
    QStringLiteral("02 - Загранпаспорт гражданина СССР"),
    QStringLiteral("03 - Свидетельство о рождении"),
    QStringLiteral("04 - Удостоверение личности офицера"),
    QStringLiteral("05 - Справка об освобождении из места лишения свободы"),
    QStringLiteral("06 - Паспорт Минморфлота"),
    QStringLiteral("07 - Военный билет солдата (матроса, сержанта, старшины)"),
    QStringLiteral("08 - Временное удостоверение, выданное взамен военного билета"),
    QStringLiteral("09 - Дипломатический паспорт гражданина Российской Федерации"),
    QStringLiteral("10 - Иностранный паспорт"),
    QStringLiteral("11 - Свидетельство о рассмотрении ходатайства о признании беженцем по существу"),
    QStringLiteral("12 - Вид на жительство лица без гражданства"),
    QStringLiteral("13 - Удостоверение беженца в Российской Федерации"),
    QStringLiteral("14 - Временное удостоверение личности гражданина Российской Федерации"),
    QStringLiteral("15 - Разрешение на временное проживание лица без гражданства в Российской Федерации"),
    QStringLiteral("18 - Свидетельство о предоставлении временного убежища на территории Российской Федерации"),
    QStringLiteral("26 - Паспорт моряка"),
    QStringLiteral("27 - Военный билет офицера запаса"),
    QStringLiteral("61 - Свидетельство о регистрации по месту жительства"),
    QStringLiteral("62 - Документы, подтверждающие факт регистрации по месту жительства"),
    QStringLiteral("63 - Вид на жительство иностранного гражданина"),
    QStringLiteral("81 - Свидетельство о смерти"),
    QStringLiteral("91 - Иные документы, предусмотренные законодательством Российской Федерации"),
};

// Residence codes 1 and 2.
const QStringList kResidence = {
    QString(),
    QStringLiteral("1 - адрес места жительства в Российской Федерации"),
    QStringLiteral("2 - адрес места пребывания в Российской Федерации (заполняется при отсутствии места жительства в Российской Федерации)"),
};
// The empty list returned for None; a static object, so Entries() can hand out a reference to it
// like the others.
const QStringList kNone;

}  // namespace

// Returns a reference to one of the lists above. None, and any value outside the enumerators,
// leaves the switch and gets kNone, so callers never receive a dangling reference.
const QStringList& Entries(CodeList aList) {
    switch (aList) {
    case CodeList::YesNo: return kYesNo;
    case CodeList::Line100: return kLine100;
    case CodeList::Line210: return kLine210;
    case CodeList::Line211: return kLine211;
    case CodeList::Line230: return kLine230;
    case CodeList::Line240: return kLine240;
    case CodeList::SubjectType: return kSubjectType;
    case CodeList::Organisation: return kOrganisation;
    case CodeList::Activity: return kActivity;
    case CodeList::Citizenship: return kCitizenship;
    case CodeList::IdentityDocument: return kIdentityDocument;
    case CodeList::Residence: return kResidence;
    case CodeList::None: break;
    }
    return kNone;
}

// The code width of each list's entries. Every list not named here has one-character codes, so a
// list added later with wider codes needs its own case, or CodeOfEntry would cut its codes short.
int CodeLength(CodeList aList) {
    switch (aList) {
    case CodeList::Line210:
    case CodeList::Line211: return 3;
    case CodeList::Line240:
    case CodeList::IdentityDocument: return 2;
    case CodeList::None: return 0;
    default: return 1;
    }
}

// Returns 0 at once for an empty value, so an empty cell selects the empty entry without a scan.
int EntryIndexOfValue(const QStringList& aEntries, const QString& aValue) {
    if (aValue.isEmpty()) return 0;
    // Both sides are cut to the text before their first blank, so the stored code "01" and the
    // full entry text "01 - Метод сопоставимых рыночных цен" both select index 1 of Line240.
    const QString code = CommonHelper::GetToken(aValue, QStringLiteral(" "), 1);
    // The scan starts at 1 to skip the empty entry and returns the first match, so a code listed
    // twice would always select its earlier entry. The comparison is exact: "1" does not match
    // "01".
    for (int i = 1; i < aEntries.size(); ++i)
        if (CommonHelper::GetToken(aEntries.at(i), QStringLiteral(" "), 1) == code) return i;
    return 0;
}

// The same lookup on the list that Entries() gives; for None the list is empty, so the result is
// always 0.
int EntryIndexOfValue(CodeList aList, const QString& aValue) { return EntryIndexOfValue(Entries(aList), aValue); }

QString CodeOfEntry(CodeList aList, int aIndex) {
    const QStringList& entries = Entries(aList);
    // Index 0 (the empty entry), a negative index such as a combo box's -1 when nothing is
    // current, and an index past the end all give the empty text.
    if (aIndex <= 0 || aIndex >= entries.size()) return QString();
    // For example, CodeOfEntry(Line240, 3) takes "03 - Затратный метод" and keeps its first 2
    // characters, "03".
    return entries.at(aIndex).left(CodeLength(aList));
}

}  // namespace dealcodes
