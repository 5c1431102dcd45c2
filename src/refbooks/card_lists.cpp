#include "refbooks/card_lists.h"

namespace cardlists {

const QStringList kActivity = {
    QString(),
    QStringLiteral("1 - предпринимательская деятельность"),
    QStringLiteral("2 - нотариальная деятельность"),
    QStringLiteral("3 - адвокатская деятельность"),
    QStringLiteral("4 - иная деятельность"),
};

const QStringList kCitizenship = {
    QString(),
    QStringLiteral("1 - гражданин"),
    QStringLiteral("2 - лицо без гражданства"),
};

const QStringList kAddressKind = {
    QString(),
    QStringLiteral("1 - адрес места жительства в Российской Федерации"),
    QStringLiteral("2 - адрес места пребывания в Российской Федерации (заполняется при отсутствии места "
                   "жительства в Российской Федерации)"),
};

const QStringList kDocumentKind = {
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

const QStringList kResident = {
    QString(),
    QStringLiteral("1 - российская организация"),
    QStringLiteral("2 - иностранная организация"),
};

namespace {

// The text up to the first blank (the whole text when it has none).
QString FirstWord(const QString& aText) {
    const qsizetype blank = aText.indexOf(QLatin1Char(' '));
    return blank < 0 ? aText : aText.left(blank);
}

}  // namespace

int EntryIndex(const QStringList& aEntries, const QString& aElement) {
    if (aElement.trimmed().isEmpty()) return 0;
    const QString word = FirstWord(aElement);
    for (int i = 1; i < aEntries.size(); ++i)
        if (FirstWord(aEntries[i]) == word) return i;
    return 0;
}

QString ReadBack(const QString& aEntry, int aWidth) { return aEntry.left(aWidth); }

QString ResidentCountry(const QString& aResidentEntry, const QString& aCountryText) {
    // A country box holding only blanks counts as empty, as code boxes read their text trimmed.
    if (aResidentEntry.startsWith(QLatin1Char('1')) && aCountryText.trimmed().isEmpty()) return kRussia;
    return aCountryText;
}

}  // namespace cardlists
