/*
 * Produces a reproducible stream of notification-table rows from one seed, deal by deal, and
 * writes such tables to CSV. MakeDeal draws one deal of one to six rows into the m_pending queue,
 * and NextRow hands them out one at a time, refilling the queue when it runs dry. Every row of a
 * deal shares the deal columns 1..35, the contract columns 42 and 43, and one participant's
 * columns 41 and 59..91; participants are kept and reused across deals. Every Uniform and Chance
 * draws from m_rng, so adding, removing or reordering a draw changes every later row for a given
 * seed.
 */
#include "table_generator.h"

#include "data/files/csv_adapter.h"
#include "shared/cp1251.h"
#include "shared/mx_globals.h"
#include "shared/value.h"

#include <QDate>
#include <QFile>


namespace benchgen {
namespace {

// An item of goods; FillSubject draws its unit price between priceLo and priceHi, both included.
struct Goods {
    const char* name;
    const char* tnved;
    const char* okpd2;
    const char* okei;
    int priceLo, priceHi;
};
const Goods kGoods[] = {
    {"Прокат плоский из нелегированной стали горячекатаный", "7208512009", "241031", "168", 38000, 52000},
    {"Трубы стальные бесшовные обсадные", "7304220009", "242012", "168", 61000, 88000},
    {"Удобрения минеральные азотные (карбамид)", "3102101000", "201535", "168", 14000, 21000},
    {"Топливо дизельное летнее ДТ-Л-К5", "2710194210", "192021", "168", 41000, 56000},
    {"Лесоматериалы хвойные необработанные", "4403211800", "022011", "113", 3100, 5200},
    {"Подшипники шариковые радиальные", "8482101009", "281510", "796", 120, 4800},
    {"Кабель силовой с медными жилами ВВГнг 3х2,5", "8544499108", "273213", "006", 45, 160},
    {"Пшеница мягкая 3 класса", "1001990000", "011111", "168", 11000, 15500},
    {"Компьютеры портативные (ноутбуки)", "8471300000", "262011", "796", 32000, 145000},
    {"Алюминий необработанный нелегированный", "7601100000", "244212", "168", 120000, 165000},
};

struct Service {
    const char* name;
    const char* okved2;
    const char* okei;
};
// Services whose okei is "383" get quantity 1 and a price of 50,000 to 20,000,000 in FillSubject;
// the others get a quantity and a unit price.
const Service kServices[] = {
    {"Аренда нежилого помещения (офис)", "68.20", "055"},
    {"Заем денежный процентный", "64.92", "383"},
    {"Консультационные услуги по вопросам управления", "70.22", "383"},
    {"Услуги по перевозке грузов автомобильным транспортом", "49.41", "383"},
    {"Услуги по хранению и складированию грузов", "52.10", "383"},
    {"Агентское вознаграждение", "46.19", "383"},
    {"Право использования программного обеспечения (лицензия)", "62.01", "383"},
    {"Поручительство по кредитному договору", "64.99", "383"},
};

struct City {
    const char* name;
    const char* region;
    const char* postcode;
};
// Each city gives FillSubject its region and name, and gives FillPerson its postcode too.
const City kCities[] = {
    {"Москва", "77", "101000"},        {"Санкт-Петербург", "78", "190000"}, {"Екатеринбург", "66", "620014"},
    {"Новосибирск", "54", "630099"},   {"Казань", "16", "420021"},          {"Нижний Новгород", "52", "603005"},
    {"Челябинск", "74", "454091"},     {"Самара", "63", "443020"},          {"Ростов-на-Дону", "61", "344002"},
    {"Пермь", "59", "614000"},         {"Красноярск", "24", "660049"},      {"Воронеж", "36", "394036"},
    {"Магнитогорск", "74", "455000"},  {"Череповец", "35", "162600"},       {"Тольятти", "63", "445000"},
};

const char* const kSettlements[] = {"пос. Верхнее Дуброво", "с. Кольцово", "пгт Березовка", "д. Сосновка"};
const char* const kTerms[] = {"FCA", "EXW", "DAP", "CPT", "FOB", "CIF", "DDP"};
const char* const kOksmForeign[] = {"156", "276", "398", "112", "860", "380", "196"};
// "ООО" appears three times, so Pick returns it three times in five.
const char* const kOrgForms[] = {"ООО", "АО", "ПАО", "ООО", "ООО"};
const char* const kOrgStems[] = {
    "Уралсталь", "Северный терминал", "Волжский трубный завод", "Сибирская агрокомпания", "ТрансЛогистик",
    "Магистраль-Сервис", "Промэнергоресурс", "Балтийская лесная компания", "Торговый дом «Меридиан»",
    "Азот-Холдинг", "СтройИнвест", "Ладога Трейд", "Восточный порт", "Камская нефтебаза", "Техноком"};
const char* const kForeignOrgs[] = {"Steelway Trading Ltd.", "Nordic Timber AB", "Qazaq Metals LLP",
                                    "Sino-Ural Machinery Co., Ltd.", "Baltic Grain GmbH", "Minsk Cable JSC"};
const char* const kForeignAddrs[] = {"Suite 402, 18 Harbour Road, Limassol", "Rheinstrasse 12, 40213 Duesseldorf",
                                     "пр. Абая, 52, Алматы", "Room 1108, 88 Century Avenue, Shanghai",
                                     "ул. Немига, 5, Минск"};
// Masculine forms; FillPerson appends "а" for a woman.
const char* const kSurnamesM[] = {"Иванов", "Смирнов", "Кузнецов", "Попов", "Соколов", "Лебедев", "Козлов",
                                  "Новиков", "Морозов", "Петров", "Волков", "Шевчук", "Ёлкин"};
const char* const kNamesM[] = {"Александр", "Сергей", "Дмитрий", "Андрей", "Алексей", "Игорь", "Михаил"};
const char* const kNamesF[] = {"Елена", "Ольга", "Наталья", "Татьяна", "Ирина", "Светлана", "Юлия"};
// Stems to which FillPerson appends "на" or "ич".
const char* const kFathers[] = {"Александров", "Сергеев", "Владимиров", "Николаев", "Петров", "Юрьев"};
const char* const kStreets[] = {"ул. Ленина", "ул. Мира", "пр-т Победы", "ул. Садовая", "ул. Гагарина",
                                "ул. Советская", "наб. Реки Мойки", "ул. 8 Марта"};
const char* const kIssuers[] = {"Отделом УФМС России по г. Москве в районе Хамовники",
                                "ГУ МВД России по Свердловской области",
                                "ТП № 2 отдела УФМС России по Республике Татарстан в Советском районе г. Казани",
                                "Отделом внутренних дел Ленинского района г. Челябинска"};
const char* const kComments[] = {"Цена определена по данным биржевых котировок",
                                 "Рыночная цена подтверждена отчетом оценщика № 17/19-О",
                                 "Тариф утвержден приказом ФАС России"};
const char* const kUserNotes[] = {"отв. Петрова Н.В.", "см. реестр договоров, стр. 14", "сверено с 1С 15.01",
                                  "уточнить у юристов", "КС-2 от 31.12"};

// Deal name codes with side codes allowed for them.
struct NameSide {
    const char* name;
    // Up to three side codes, with unused slots set to nullptr; FillDealColumns counts the leading
    // non-null ones.
    const char* sides[3];
};
const NameSide kNameSides[] = {
    {"001", {"001", "002", nullptr}}, {"002", {"003", "004", nullptr}}, {"003", {"002", "005", nullptr}},
    {"004", {"006", "007", nullptr}}, {"005", {"007", "008", nullptr}}, {"006", {"009", "010", nullptr}},
    {"007", {"011", "012", nullptr}}, {"010", {"012", "017", nullptr}}, {"012", {"020", "021", "022"}},
    {"013", {"023", "024", nullptr}}, {"016", {"028", "029", nullptr}}, {"018", {"031", "032", nullptr}},
};

// The tables hold UTF-8 literals, converted here for each cell.
QString text(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// The form numbers participants from 1 to 9999.
constexpr int kMaxParticipants = 9999;

// Faults draw from their own generator, seeded from the same seed, so planting them never shifts
// m_rng: a table with faults has the same rows as one without, apart from the planted cells.
TableGenerator::TableGenerator(quint32 seed, int reportYear, double faultRate)
    : m_rng(seed), m_year(reportYear), m_faultRng(seed ^ 0x5eedfa17u), m_faultRate(faultRate) {}

// Both bounds are included.
int TableGenerator::Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

// Uniform(1, 100) <= percent, so 0 never holds, 100 always holds, and 30 holds for 30 of the 100
// values.
bool TableGenerator::Chance(int percent) { return Uniform(1, 100) <= percent; }

// Each digit is drawn on its own, so leading zeros occur.
QString TableGenerator::Digits(int count) {
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i) s += QChar('0' + Uniform(0, 9));
    return s;
}

// Two leading digits 10..99 and seven random ones, then a check digit: the digits are weighted by
// k, summed, and taken mod 11 and then mod 10, so a remainder of 10 gives 0; for a sum of 120, 120
// % 11 = 10 and the digit is 0.
QString TableGenerator::Inn10() {
    static const int k[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    QString s = QString::number(Uniform(10, 99)) + Digits(7);
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += (s[i].unicode() - '0') * k[i];
    return s + QChar('0' + sum % 11 % 10);
}

// Ten digits, then two check digits made the same way: the first from the ten digits with k1, the
// second from all eleven digits, the first check digit included, with k2.
QString TableGenerator::Inn12() {
    static const int k1[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int k2[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    QString s = QString::number(Uniform(10, 99)) + Digits(8);
    for (const int* k : {k1, k2}) {
        int sum = 0;
        for (int i = 0; i < s.size(); ++i) sum += (s[i].unicode() - '0') * k[i];
        s += QChar('0' + sum % 11 % 10);
    }
    return s;
}

// Adds 0 to daysInYear - 1 days to 1 January, so any day of the year can come out, including 29
// February in leap years; the result is written as dd.MM.yyyy.
QString TableGenerator::DateIn(int year) {
    return QDate(year, 1, 1).addDays(Uniform(0, QDate(year, 1, 1).daysInYear() - 1)).toString("dd.MM.yyyy");
}

// Each row gets its own fault roll; the cell list is indexed from 0, while the row's columns are
// indexed from 1.
void TableGenerator::NextRow(RawRow& rRow) {
    if (m_pending.empty()) MakeDeal();
    Cells& cells = m_pending.front();
    if (m_faultRate > 0 && std::uniform_real_distribution<double>(0, 1)(m_faultRng) < m_faultRate) PlantFault(cells);
    for (int c = 1; c <= RawRow::kColsCount; ++c) rRow.SetCell(c, cells[c - 1]);
    m_pending.pop_front();
}

void TableGenerator::PlantFault(Cells& r) {
    // m_faults cycles through the five kinds in turn, so among ten planted faults each kind
    // appears twice.
    switch (m_faults++ % 5) {
    case 0: r[13 - 1] = QStringLiteral("033"); break;         // deal name codes end at 032
    case 1: r[43 - 1] = QStringLiteral("31.02.2019"); break;  // no such day
    case 2: r[44 - 1] = QStringLiteral("999"); break;         // no such country
    case 3: r[55 - 1] = QStringLiteral("12,5"); break;        // quantities are whole
    default: r[20 - 1] = QStringLiteral("иначе"); break;      // the deal's rows disagree
    }
}

// The first call always creates a participant; later calls create one with chance 70 until
// kMaxParticipants exist, and after that only reuse. Column 41 numbers participants 1, 2, … in
// order of creation.
const TableGenerator::Cells& TableGenerator::PickParticipant() {
    const int count = int(m_participants.size());
    if (count == 0 || (count < kMaxParticipants && Chance(70))) {
        // Reserving all 9999 places up front means push_back never reallocates, so references
        // returned earlier stay valid.
        if (m_participants.capacity() == 0) m_participants.reserve(kMaxParticipants);
        Cells p;
        if (Chance(80))
            FillOrganisation(p);
        else
            FillPerson(p);
        p[41 - 1] = QString::number(count + 1);
        m_participants.push_back(p);
        return m_participants.back();
    }
    return m_participants[size_t(Uniform(0, count - 1))];
}

void TableGenerator::MakeDeal() {
    // The weights add up to 100, so count is 1..6: a roll of 70 passes 40 and 25 with 5 left,
    // falls within 15 and gives 3 rows.
    const int weights[] = {40, 25, 15, 10, 6, 4};
    int roll = Uniform(1, 100), count = 1;
    for (int w : weights) {
        if ((roll -= w) <= 0) break;
        ++count;
    }
    // Drawn once per deal: goods or services holds for all its rows, and selling puts the sum into
    // income rather than expenses.
    const bool goods = Chance(60);
    const bool selling = Chance(55);

    const Cells participant = PickParticipant();

    // One subject per row; the deal's amount is the sum of its subjects.
    std::vector<Cells> rows(count);
    // The sum is 64-bit: one goods row reaches 5000 × 165000 = 825,000,000, and six such rows
    // exceed the int range.
    qint64 sum = 0;
    for (Cells& row : rows) {
        qint64 total = 0;
        FillSubject(row, goods, total);
        sum += total;
        for (int c = 59; c <= 91; ++c) row[c - 1] = participant[c - 1];
        row[41 - 1] = participant[41 - 1];
    }
    Cells deal;
    // The number is advanced before FillDealColumns writes it into column 1, so each deal gets the
    // next number.
    ++m_dealNumber;
    FillDealColumns(deal, selling ? sum : 0, selling ? 0 : sum);
    // The contract falls in the report year or up to three years before it, in one of two number
    // formats chosen with even chance.
    const int contractYear = m_year - Uniform(0, 3);
    const QString contractDate = DateIn(contractYear);
    const QString contract = Chance(50)
                                 ? QStringLiteral("Д-%1/%2").arg(contractYear).arg(Uniform(1, 999), 4, 10, QChar('0'))
                                 : QStringLiteral("%1/%2-П").arg(Uniform(1, 250)).arg(contractYear % 100);
    for (Cells& row : rows) {
        for (int c = 1; c <= 35; ++c) row[c - 1] = deal[c - 1];
        row[42 - 1] = contract;
        row[43 - 1] = contractDate;
        // Columns 92 and 96 vary by row within a deal, unlike the shared columns.
        if (Chance(8)) row[92 - 1] = text(Pick(kUserNotes));
        if (Chance(3)) row[96 - 1] = QStringLiteral("вн. № ") + Digits(6);
        m_pending.push_back(row);
    }
}

// d is indexed from 0, so d[k] is column k + 1: d[12] is the name code in column 13 and d[31] is
// income in column 32.
void TableGenerator::FillDealColumns(Cells& d, qint64 income, qint64 expenses) {
    d[0] = QString::number(m_dealNumber);
    d[1] = Chance(70) ? QStringLiteral("1") : QString();
    // Grounds: exactly one of 121..124 set; features 131..135 only without 122/123.
    const int ground = Uniform(3, 6);
    for (int c = 3; c <= 6; ++c) d[c - 1] = c == ground ? QStringLiteral("1") : QStringLiteral("0");
    // Ground columns 4 and 5 rule features out; with 3 or 6, one of columns 7..11 is set with
    // chance 30.
    const bool features = ground != 4 && ground != 5 && Chance(30);
    const int feature = Uniform(7, 11);
    for (int c = 7; c <= 11; ++c) d[c - 1] = features && c == feature ? QStringLiteral("1") : QStringLiteral("0");
    d[11] = Chance(20) ? QStringLiteral("1") : QStringLiteral("0");
    // A name code is picked, then one of its allowed side codes; sides is 3 for "012" and 2 for
    // the others.
    const NameSide& ns = kNameSides[Uniform(0, int(std::size(kNameSides)) - 1)];
    int sides = 0;
    while (sides < 3 && ns.sides[sides]) ++sides;
    d[12] = text(ns.name);
    d[13] = text(ns.sides[Uniform(0, sides - 1)]);
    // A regulated deal gets a comment in column 16 and also copies income and expenses into
    // columns 33 and 35.
    const bool regulated = Chance(10);
    d[14] = regulated ? QStringLiteral("1") : QStringLiteral("0");
    if (regulated) d[15] = text(Pick(kComments));
    d[16] = QString::number(Uniform(0, 4));
    if (Chance(15)) d[17] = text(Pick(kComments));
    if (Chance(60)) d[18] = QStringLiteral("0%1").arg(Uniform(1, 8));
    // With chance 30, each of columns 21..29 is then set to "1" with chance 30.
    if (Chance(30)) {
        for (int c = 21; c <= 29; ++c) d[c - 1] = Chance(30) ? QStringLiteral("1") : QStringLiteral("0");
    }
    d[29] = QStringLiteral("2");
    d[31] = QString::number(income);
    d[33] = QString::number(expenses);
    if (regulated) {
        d[32] = QString::number(income);
        d[34] = QString::number(expenses);
    }
}

// Column 36 is "1" for goods and "2" or "3" for services. Goods add codes, origin and delivery
// terms in 38, 39, 44..48 and 53; services add their code in 40 and maybe 44. Both get the deal's
// place in 49..51, quantity, price and their product in 55..57, and a date in the report year.
void TableGenerator::FillSubject(Cells& r, bool goods, qint64& rTotal) {
    r[36 - 1] = goods ? QStringLiteral("1") : QString::number(Uniform(2, 3));
    const City& dealCity = kCities[Uniform(0, int(std::size(kCities)) - 1)];
    qint64 quantity, price;
    if (goods) {
        const Goods& g = kGoods[Uniform(0, int(std::size(kGoods)) - 1)];
        r[37 - 1] = text(g.name);
        r[38 - 1] = text(g.tnved);
        if (Chance(40)) r[39 - 1] = text(g.okpd2);
        const bool imported = Chance(25);
        r[44 - 1] = imported ? text(Pick(kOksmForeign)) : QStringLiteral("643");
        const City& from = kCities[Uniform(0, int(std::size(kCities)) - 1)];
        r[45 - 1] = QStringLiteral("643");
        r[46 - 1] = text(from.region);
        r[47 - 1] = text(from.name);
        if (Chance(10)) r[48 - 1] = text(Pick(kSettlements));
        r[53 - 1] = text(Pick(kTerms));
        r[54 - 1] = text(g.okei);
        quantity = Uniform(1, 5000);
        price = Uniform(g.priceLo, g.priceHi);
    } else {
        const Service& s = kServices[Uniform(0, int(std::size(kServices)) - 1)];
        r[37 - 1] = text(s.name);
        r[40 - 1] = text(s.okved2);
        if (Chance(30)) r[44 - 1] = QStringLiteral("643");
        r[54 - 1] = text(s.okei);
        // "383" items are single lumps priced in whole thousands, from 50,000 to 20,000,000; the
        // others have a quantity of 20..3000 at a price of 300..2500 each.
        quantity = qstrcmp(s.okei, "383") == 0 ? 1 : Uniform(20, 3000);
        price = qstrcmp(s.okei, "383") == 0 ? qint64(Uniform(50, 20000)) * 1000 : Uniform(300, 2500);
    }
    r[49 - 1] = QStringLiteral("643");
    r[50 - 1] = text(dealCity.region);
    r[51 - 1] = text(dealCity.name);
    rTotal = quantity * price;
    r[55 - 1] = QString::number(quantity);
    r[56 - 1] = QString::number(price);
    r[57 - 1] = QString::number(rTotal);
    r[58 - 1] = DateIn(m_year);
}

// With chance 85 the organisation is domestic: column 59 is "1", 61 is a form plus a name, 62
// holds an Inn10 number, and 63 holds its first four digits plus one of two five-digit endings.
// Otherwise it is foreign: 59 is "2", with a country, a foreign name and address, and either
// column 64 or 65.
void TableGenerator::FillOrganisation(Cells& r) {
    if (Chance(85)) {
        r[59 - 1] = QStringLiteral("1");
        r[60 - 1] = QStringLiteral("643");
        // Names with quotes of both kinds, as the registers write them.
        const QString stem = text(Pick(kOrgStems));
        r[61 - 1] = text(Pick(kOrgForms)) + (Chance(50) ? " \"" + stem + "\"" : " «" + stem + "»");
        r[62 - 1] = Inn10();
        r[63 - 1] = r[62 - 1].left(4) + (Chance(80) ? QStringLiteral("01001") : QStringLiteral("43001"));
    } else {
        r[59 - 1] = QStringLiteral("2");
        r[60 - 1] = text(Pick(kOksmForeign));
        r[61 - 1] = text(Pick(kForeignOrgs));
        if (Chance(60)) r[64 - 1] = QStringLiteral("HE ") + Digits(6);
        else r[65 - 1] = Digits(12);
        r[66 - 1] = text(Pick(kForeignAddrs));
    }
}

// With chance 60 the person gets an Inn12 number in column 68 and nothing more; without it the
// person gets a birth date and place, passport details and a home address in 72..89.
void TableGenerator::FillPerson(Cells& r) {
    const bool female = Chance(45);
    const QString surname = text(Pick(kSurnamesM));
    r[67 - 1] = QString::number(Uniform(1, 4));
    r[69 - 1] = female ? surname + QStringLiteral("а") : surname;
    r[70 - 1] = text(female ? Pick(kNamesF) : Pick(kNamesM));
    if (Chance(95)) r[71 - 1] = text(Pick(kFathers)) + (female ? QStringLiteral("на") : QStringLiteral("ич"));
    if (Chance(60)) {
        r[68 - 1] = Inn12();
        return;
    }
    // Without an INN the form wants birth, passport and address details.
    const City& home = kCities[Uniform(0, int(std::size(kCities)) - 1)];
    r[72 - 1] = DateIn(Uniform(1950, 1998));
    // The birthplace is drawn apart from the home city, so it matches that city only one time in
    // fifteen on average.
    r[73 - 1] = QStringLiteral("г. ") + text(kCities[Uniform(0, int(std::size(kCities)) - 1)].name);
    r[74 - 1] = QStringLiteral("1");
    r[75 - 1] = QStringLiteral("643");
    r[76 - 1] = QStringLiteral("21");
    r[77 - 1] = Digits(2) + " " + Digits(2) + " " + Digits(6);
    r[78 - 1] = text(Pick(kIssuers));
    r[79 - 1] = DateIn(Uniform(2005, m_year));
    r[80 - 1] = QStringLiteral("1");
    r[81 - 1] = text(home.postcode);
    r[82 - 1] = text(home.region);
    r[84 - 1] = text(home.name);
    r[86 - 1] = text(Pick(kStreets));
    r[87 - 1] = QString::number(Uniform(1, 120));
    if (Chance(20)) r[88 - 1] = QString::number(Uniform(1, 5));
    if (Chance(85)) r[89 - 1] = QString::number(Uniform(1, 300));
}

// The report year is 2019, and the same seed and fault rate give the same file; on an open or
// commit failure rError takes the CSV adapter's last error.
bool WriteTableCsv(const QString& aPath, int aRows, quint32 aSeed, QString* rError, double aFaultRate) {
    TableGenerator gen(aSeed, 2019, aFaultRate);
    AdapterForCsv csv;
    if (!csv.OpenFileForWriting(aPath, RawRow::kColsCount)) {
        if (rError) *rError = mxGlobals::LastAdapterError();
        return false;
    }
    RawRow row;
    for (int r = 0; r < aRows; ++r) {
        gen.NextRow(row);
        csv.StartNewRow();
        for (int c = 1; c <= RawRow::kColsCount; ++c) csv.WriteCell(Value(row.Cell(c)));
    }
    if (!csv.CommitFile()) {
        if (rError) *rError = mxGlobals::LastAdapterError();
        return false;
    }
    return true;
}

bool ConvertCsvToUtf8(const QString& aFrom, const QString& aTo, QString* rError) {
    QFile in(aFrom), out(aTo);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        // in.isOpen() tells which open failed: when in fails, || stops before out is tried.
        if (rError) *rError = in.isOpen() ? out.errorString() : in.errorString();
        return false;
    }
    // One byte is one character, so blocks convert independently.
    while (!in.atEnd()) {
        // Blocks are 1 << 20 = 1,048,576 bytes.
        const QByteArray utf8 = cp1251::Decode(in.read(1 << 20)).toUtf8();
        if (out.write(utf8) != utf8.size()) {
            if (rError) *rError = out.errorString();
            return false;
        }
    }
    return true;
}

// Writes deals of 1..10 rows. Sizes and repeats come from its own generator with seed 32, while
// rows come from a TableGenerator with seed 2019. From the second row of a deal on, with chance 40
// a row repeats an earlier row of that deal with a new quantity, amount and date; other rows are
// fresh generator rows given the first row's columns 2..35. Returns the number of repeated rows,
// or -1 when the CSV fails.
int WriteJoinableTable(const QString& aPath, int aRows, QString* rError) {
    TableGenerator gen(2019, 2019);
    std::mt19937 rng(32);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    AdapterForCsv csv;
    if (!csv.OpenFileForWriting(aPath, RawRow::kColsCount)) {
        if (rError) *rError = mxGlobals::LastAdapterError();
        return -1;
    }
    int written = 0, repeats = 0, deal = 0;
    std::vector<RawRow> dealRows;
    while (written < aRows) {
        // The last deal is cut short once aRows rows are written.
        const int size = uniform(1, 10);
        ++deal;
        dealRows.clear();
        for (int k = 0; k < size && written < aRows; ++k) {
            RawRow row;
            if (k > 0 && uniform(1, 100) <= 40) {
                row = dealRows[size_t(uniform(0, k - 1))];
                row.SetCell(55, QString::number(uniform(1, 500)));
                row.SetCell(57, QString::number(uniform(1, 5000000)));
                // Days 1..28 are valid in every month.
                row.SetCell(58, QStringLiteral("%1.%2.2019").arg(uniform(1, 28), 2, 10, QLatin1Char('0')).arg(uniform(1, 12), 2, 10, QLatin1Char('0')));
                ++repeats;
            } else {
                gen.NextRow(row);
                // The deal's columns are those of its first row.
                if (k > 0)
                    for (int c = 2; c <= 35; ++c) row.SetCell(c, dealRows.front().Cell(c));
                // Column 1 numbers deals from 1; a repeat keeps the number of the row it copies.
                row.SetCell(1, QString::number(deal));
            }
            csv.StartNewRow();
            for (int c = 1; c <= RawRow::kColsCount; ++c) csv.WriteCell(Value(row.Cell(c)));
            dealRows.push_back(row);
            ++written;
        }
    }
    if (!csv.CommitFile()) {
        if (rError) *rError = mxGlobals::LastAdapterError();
        return -1;
    }
    return repeats;
}

}  // namespace benchgen
