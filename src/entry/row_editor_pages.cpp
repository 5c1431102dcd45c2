/*
 * Describes the four tabs of the row editor as data. Each PageSpec gives the tab, its caption,
 * picture name, background colour and rows. Each row lists headings, captions, line codes, fields
 * tied to document columns and "Выбрать" buttons from left to right. An item is placed by a fixed
 * left edge, by kFlow to follow the previous item, or by a right value measured back from the
 * page's right edge. Pages builds the four specs once and FieldWidth searches them; page 3 names
 * its items with the names ArrangeOrganisationPage looks up.
 */
#include "entry/row_editor_pages.h"

namespace roweditor {

namespace {

// Left edges of the page's columns.
constexpr int kHeadingLeft = 120;
// Captions and line codes that open a row start at kCaptionLeft. kIndentLeft pushes page 2's place
// sub-captions and page 4's last box further in.
constexpr int kCaptionLeft = 195;
constexpr int kIndentLeft = 600;

// A heading may share its row with captions and fields, as in page 1's row 5 and page 2's rows 1
// and 2.
PageItem Heading(const QString& aText, int aLeft = kHeadingLeft) {
    PageItem i;
    i.kind = ItemKind::Heading;
    i.text = aText;
    i.left = aLeft;
    return i;
}

// Captions and line codes follow the previous item unless given a left edge. Neither sets a width;
// Named sets one where a page needs it.
PageItem Caption(const QString& aText, int aLeft = kFlow) {
    PageItem i;
    i.kind = ItemKind::Caption;
    i.text = aText;
    i.left = aLeft;
    return i;
}

PageItem Line(const QString& aCode, int aLeft = kFlow) {
    PageItem i;
    i.kind = ItemKind::LineCode;
    i.text = aCode;
    i.left = aLeft;
    return i;
}

// A field at a fixed left edge, or after the previous item.
PageItem Field(int aColumn, int aWidth, int aLeft = kFlow) {
    // Across the four pages, each of columns 2-40 and 42-91 gets exactly one Field, so FieldWidth
    // has one answer per column.
    PageItem i;
    i.kind = ItemKind::Field;
    i.column = aColumn;
    i.width = aWidth;
    i.left = aLeft;
    return i;
}

// A field whose left edge lies aRight before the page's right edge.
PageItem FieldR(int aColumn, int aWidth, int aRight) {
    // Keeps Field's flowing left edge and adds right. FieldR(2, kWide, kWide) starts 8220 before
    // the right edge and, being 8220 wide, ends on it. A width below aRight leaves a margin:
    // FieldR(43, 975, 11085) ends 10110 before the edge.
    PageItem i = Field(aColumn, aWidth);
    i.right = aRight;
    return i;
}

// Buttons carry no column and share one text and width; only the name (theSelectObj,
// theSelect070100, theSelectLp, theSelectNp) tells them apart.
PageItem Select(const QString& aName) {
    PageItem i;
    i.kind = ItemKind::Select;
    i.text = QStringLiteral("Выбрать");
    i.width = 990;
    i.name = aName;
    return i;
}

// Returns a changed copy and always overwrites the width. With the default 0, a named item loses
// any width it had; page 3 passes 150, 3135 and 300 where it needs one.
PageItem Named(PageItem aItem, const QString& aName, int aWidth = 0) {
    aItem.name = aName;
    aItem.width = aWidth;
    return aItem;
}

// number need not be unique: page 1 has two rows numbered 4, the second flagged aUnder. aUnder is
// set only on page 1's continuation lines of yes/no lists.
PageRow Row(int aNumber, QList<PageItem> aItems, bool aUnder = false) {
    PageRow r;
    r.number = aNumber;
    r.under = aUnder;
    r.items = std::move(aItems);
    return r;
}

// Page 1. The wide lists and boxes end at the right edge; the yes/no lists stand in slots of one
// grid counted from the right edge, so the lists of rows 3, 4, 14 and 15 line up in columns.
constexpr int kWide = 8220;
// A slot's value is how far a list's left edge lies before the right edge. Slot(1) = 870, so an
// 870-wide list ends on the edge; Slot(2) = 2280; Slot(5) = 870 + 4 × 1410 = 6510. This leaves 540
// between one list and the next.
constexpr int kYesNo = 870;
constexpr int kSlotPitch = 1410;
constexpr int Slot(int aFromRight) { return kYesNo + (aFromRight - 1) * kSlotPitch; }

// Records the slot number on the item as well as the right offset it yields.
PageItem InSlot(int aColumn, int aWidth, int aSlot) {
    PageItem i = FieldR(aColumn, aWidth, Slot(aSlot));
    i.slot = aSlot;
    return i;
}

PageItem YesNo(int aColumn, int aSlot) { return InSlot(aColumn, kYesNo, aSlot); }

PageSpec Page1() {
    PageSpec p;
    p.tab = 1;
    p.caption = QStringLiteral("Раздел 1А. Сведения о контролируемой сделке");
    p.picture = QStringLiteral("thePicture1A");
    p.backColour = 0x80000018;  // the tooltip background
    p.rows = {
        Row(1, {Heading(QStringLiteral("I. Основания для контроля сделки (группы однородных сделок) в соответствии со "
                                       "статьей 105,14 Налогового Кодекса Российской Федерации"))}),
        Row(2, {Caption(QStringLiteral("1  Взаимозависимость"), kCaptionLeft), Line(QStringLiteral("100")),
                FieldR(2, kWide, kWide)}),
        Row(3, {Caption(QStringLiteral("2  Основания отнесения сделки  к контролируемой согласно статье 105.14 Кодекса"),
                        kCaptionLeft),
                Line(QStringLiteral("121")), YesNo(3, 4), Line(QStringLiteral("122")), YesNo(4, 3),
                Line(QStringLiteral("123")), YesNo(5, 2), Line(QStringLiteral("124")), YesNo(6, 1)}),
        Row(4, {Caption(QStringLiteral("3  Особенности отнесения сделки к контролируемой, если сделка совершена между "
                                       "взаимозависимыми лицами, местом регистрации, либо местом жительства, либо "
                                       "местом налогового резидентства всех сторон и выгодоприобретателей по которой "
                                       "является Российская Федерация, в соответствии со статьей 105.14 Кодекса"),
                        kCaptionLeft),
                Line(QStringLiteral("131")), YesNo(7, 3), Line(QStringLiteral("132")), YesNo(8, 2),
                Line(QStringLiteral("133")), YesNo(9, 1)}),
        Row(4, {Line(QStringLiteral("134")), YesNo(10, 3), Line(QStringLiteral("135")), YesNo(11, 2)}, true),
        Row(5, {Heading(QStringLiteral("II. Сведения о контролируемой сделке (группы однородных сделок)")),
                Caption(QStringLiteral("1  Группа однородных сделок")), Line(QStringLiteral("200")), YesNo(12, 1)}),
        Row(6, {Caption(QStringLiteral("2  Код наименования сделки"), kCaptionLeft), Line(QStringLiteral("210")),
                FieldR(13, kWide, kWide)}),
        Row(7, {Caption(QStringLiteral("2.1  Код стороны сделки, которой является налогоплательщик"), kCaptionLeft),
                Line(QStringLiteral("211")), FieldR(14, kWide, kWide)}),
        Row(8, {Caption(QStringLiteral("3  Признак определения цены сделки с учетом особенностей, предусмотренных "
                                       "статьей 105.4 Кодекса (регулируемые цены)"),
                        kCaptionLeft),
                Line(QStringLiteral("220")), YesNo(15, 1)}),
        Row(9, {Caption(QStringLiteral("3.1  Комментарии по пункту 3 настоящего раздела"), kCaptionLeft),
                Line(QStringLiteral("220.1")), FieldR(16, kWide, kWide)}),
        Row(10, {Caption(QStringLiteral("4  Код определения цены сделки"), kCaptionLeft), Line(QStringLiteral("230")),
                 FieldR(17, kWide, kWide)}),
        Row(11, {Caption(QStringLiteral("4.1  Комментарии по пункту 4 настоящего раздела"), kCaptionLeft),
                 Line(QStringLiteral("230.1")), FieldR(18, kWide, kWide)}),
        Row(12, {Caption(QStringLiteral("5  Код методов ценообразования"), kCaptionLeft), Line(QStringLiteral("240")),
                 FieldR(19, kWide, kWide)}),
        Row(13, {Caption(QStringLiteral("5.1  Комментарии по пункту 5 настоящего раздела"), kCaptionLeft),
                 Line(QStringLiteral("240.1")), FieldR(20, kWide, kWide)}),
        Row(14, {Caption(QStringLiteral("6  Код источника информации, используемой налогоплательщиком"), kCaptionLeft),
                 Line(QStringLiteral("251")), YesNo(21, 5), Line(QStringLiteral("252")), YesNo(22, 4),
                 Line(QStringLiteral("253")), YesNo(23, 3), Line(QStringLiteral("254")), YesNo(24, 2),
                 Line(QStringLiteral("255")), YesNo(25, 1)}),
        Row(15, {Line(QStringLiteral("256")), YesNo(26, 5), Line(QStringLiteral("257")), YesNo(27, 4),
                 Line(QStringLiteral("258")), YesNo(28, 3), Line(QStringLiteral("259")), YesNo(29, 2)},
            true),
        Row(16, {Caption(QStringLiteral("7  Количество участников сделки"), kCaptionLeft), Line(QStringLiteral("260")),
                 InSlot(30, 420, 1)}),
        Row(17, {Caption(QStringLiteral("7.1  Комментарии по пункту 7 настоящего раздела"), kCaptionLeft),
                 Line(QStringLiteral("260.1")), FieldR(31, kWide, kWide)}),
        Row(18, {Heading(QStringLiteral("III. Сумма полученных доходов и сумм произведенных расходов налогоплательщика "
                                        "по контролируемой сделке (группе однородных сделок)"))}),
        Row(19, {Caption(QStringLiteral("1  Сумма доходов налогоплательщика по контролируемой сделке (группе "
                                        "однородных сделок) в рублях"),
                         kCaptionLeft),
                 Line(QStringLiteral("300")), FieldR(32, 1500, 1500)}),
        Row(20, {Caption(QStringLiteral("1.1  в том числе сумма доходов по сделкам, цены которых подлежат "
                                        "регулированию"),
                         kCaptionLeft),
                 Line(QStringLiteral("301")), FieldR(33, 1500, 1500)}),
        Row(21, {Caption(QStringLiteral("2  Сумма расходов (убытков) налогоплательщика по контролируемой сделке "
                                        "(группе однородных сделок) в рублях"),
                         kCaptionLeft),
                 Line(QStringLiteral("310")), FieldR(34, 1500, 1500)}),
        Row(22, {Caption(QStringLiteral("2.1  в том числе сумма расходов по сделкам, цены которых подлежат "
                                        "регулированию"),
                         kCaptionLeft),
                 Line(QStringLiteral("311")), FieldR(35, 1500, 1500)}),
    };
    return p;
}

// Page 2. The subject's codes and the two places' fields line up with the captions above them; the
// long boxes end at the right edge; the "Выбрать" buttons keep the right edge of rows 2-4 and 9-11.
PageSpec Page2() {
    // Each left edge is shared by a caption and the field in the row below it. The three code
    // edges pair rows 5 and 6. The terms, ОКЕИ and count edges pair rows 18 and 19, and the first
    // two also pair rows 20 and 21.
    constexpr int kTnvedLeft = 600, kOkpdLeft = 5280, kOkvedLeft = 9375;
    constexpr int kCountryLeft = 4500;
    constexpr int kTermsLeft = 600, kOkeiLeft = 6555, kCountLeft = 10965;
    // The place of dispatch (columns 45-48) and the place of the deal (49-52) share these
    // captions. They are laid out alike apart from the widths of the city and settlement boxes.
    const QString country = QStringLiteral("Код страны по классификатору ОКСМ (цифровой)");
    const QString region = QStringLiteral("Регион (код)");
    const QString city = QStringLiteral("Город");
    const QString point = QStringLiteral("Населённый пункт (село, поселок и т.д.)");
    PageSpec p;
    p.tab = 2;
    p.caption = QStringLiteral("Раздел 1Б.Сведения о предмете сделки");
    p.picture = QStringLiteral("thePicture1B");
    p.backColour = 0xFCF8D1;  // RGB(209, 248, 252)
    // Row 9's field ends 990 + 120 = 1110 before the right edge, leaving a 120 gap and room for
    // the 990-wide button after it. The city, settlement and contract number boxes have width
    // equal to their offset, so they end on the edge. The contract date shares the contract
    // number's left edge.
    p.rows = {
        Row(1, {Heading(QStringLiteral("I. Общие сведения о предмете сделки (группы однородных сделок)")),
                Caption(QStringLiteral("020   Тип предмета сделки")), Field(36, 3495)}),
        Row(2, {Heading(QStringLiteral("II. Перечень предметов сделки (группы однородных сделок)")),
                Select(QStringLiteral("theSelectObj"))}),
        Row(3, {Line(QStringLiteral("030"), kCaptionLeft), Caption(QStringLiteral("Наименование предмета сделки"))}),
        Row(4, {Field(37, 12480, kCaptionLeft)}),
        Row(5, {Caption(QStringLiteral("Код предмета сделки (по ТН ВЭД)"), kTnvedLeft),
                Caption(QStringLiteral("Код предмета сделки (по ОКПД2)"), kOkpdLeft),
                Caption(QStringLiteral("Код предмета сделки (по ОКВЭД2)"), kOkvedLeft)}),
        Row(6, {Line(QStringLiteral("040")), Field(38, 4065, kTnvedLeft), Line(QStringLiteral("043")),
                Field(39, 3480, kOkpdLeft), Line(QStringLiteral("045")), Field(40, 3585, kOkvedLeft)}),
        Row(7, {Line(QStringLiteral("060"), kCaptionLeft), Caption(QStringLiteral("Номер договора")),
                FieldR(42, 11085, 11085)}),
        Row(8, {Line(QStringLiteral("065"), kCaptionLeft), Caption(QStringLiteral("Дата договора")),
                FieldR(43, 975, 11085)}),
        Row(9, {Line(QStringLiteral("070"), kCaptionLeft),
                Caption(QStringLiteral("Код страны происхождения предмета сделки по классификатору ОКСМ (цифровой)")),
                FieldR(44, 4470, 990 + 120 + 4470), Select(QStringLiteral("theSelect070100"))}),
        Row(10, {Line(QStringLiteral("080"), kCaptionLeft),
                 Caption(QStringLiteral("Место отправки (погрузки) товара в соответствии с товаросопроводительными "
                                        "документами (заполняется только для товаров)"))}),
        Row(11, {Caption(country, kIndentLeft), Field(45, 4470, kCountryLeft), Caption(region), Field(46, 2235)}),
        Row(12, {Caption(city, kIndentLeft), FieldR(47, 11775, 11775)}),
        Row(13, {Caption(point, kIndentLeft), FieldR(48, 8970, 8970)}),
        Row(14, {Line(QStringLiteral("090"), kCaptionLeft),
                 Caption(QStringLiteral("Место совершения сделки (адрес места доставки (разгрузки) товара; оказания "
                                        "услуги, работы; совершения сделки с иными объектами гражданских прав)"))}),
        Row(15, {Caption(country, kIndentLeft), Field(49, 4470, kCountryLeft), Caption(region), Field(50, 2235)}),
        Row(16, {Caption(city, kIndentLeft), FieldR(51, 11895, 11895)}),
        Row(17, {Caption(point, kIndentLeft), FieldR(52, 9225, 9225)}),
        Row(18, {Caption(QStringLiteral("Код условия поставки (заполняется только для товаров)"), kTermsLeft),
                 Caption(QStringLiteral("Код единицы измерения по ОКЕИ"), kOkeiLeft),
                 Caption(QStringLiteral("Количество"), kCountLeft)}),
        Row(19, {Line(QStringLiteral("100")), Field(53, 5340, kTermsLeft), Line(QStringLiteral("110")),
                 Field(54, 3795, kOkeiLeft), Line(QStringLiteral("120")), Field(55, 1560, kCountLeft)}),
        Row(20, {Caption(QStringLiteral("Цена (тариф) за единицу измерения без учёта НДС, акцизов и пошлины, руб."),
                         kTermsLeft),
                 Caption(QStringLiteral("Итого стоимость без учёта НДС, акцизов и пошлины, руб."), kOkeiLeft)}),
        Row(21, {Line(QStringLiteral("130")), Field(56, 1560, kTermsLeft), Line(QStringLiteral("140")),
                 Field(57, 1560, kOkeiLeft)}),
        Row(22, {Line(QStringLiteral("150"), kCaptionLeft),
                 Caption(QStringLiteral("Дата совершения сделки (цифрами день, месяц, год)")), Field(58, 975)}),
    };
    return p;
}

// Page 3, with the names its layout rule places the items by. Labels 3 to 8 take the width of their
// text, at most up to the column of the line codes.
PageSpec Page3() {
    // Labels 3 to 8 get this as maxWidth through the label lambda: 8010 - 390 - 195 = 7425.
    constexpr int kLabelRoom = 8010 - 390 - 195;
    PageSpec p;
    p.tab = 3;
    p.caption = QStringLiteral("Раздел 2. Организация - участник сделки");
    p.picture = QStringLiteral("thePicture2");
    p.backColour = 0xC2F5D3;  // RGB(211, 245, 194)
    auto label = [&](const QString& aText, const QString& aName) {
        PageItem i = Named(Caption(aText), aName);
        i.maxWidth = kLabelRoom;
        return i;
    };
    // Every line code here is 300 wide and named "ltheLabe2_" plus its code, as
    // ArrangeOrganisationPage expects.
    auto code = [](const QString& aCode) { return Named(Line(aCode), QStringLiteral("ltheLabe2_") + aCode, 300); };
    p.rows = {
        Row(1, {Named(Heading(QStringLiteral("I. Сведения о организации")), QStringLiteral("ltheLabe2_I"))}),
        Row(2, {Named(Caption(QStringLiteral("1")), QStringLiteral("theLabel2_I_1"), 150), code(QStringLiteral("020")),
                Field(59, 3060),
                Named(Caption(QStringLiteral("2  Код страны по классификатору ОКСМ (цифровой)")),
                      QStringLiteral("theLabel2_I_2"), 3135),
                code(QStringLiteral("030")), Field(60, 3435), Select(QStringLiteral("theSelectLp"))}),
        Row(3, {label(QStringLiteral("3  наименование организации"), QStringLiteral("theLabel2_I_3")),
                code(QStringLiteral("040"))}),
        Row(4, {Field(61, 11190)}),
        Row(5, {label(QStringLiteral("4  ИНН организации"), QStringLiteral("theLabel2_I_4")), code(QStringLiteral("050")),
                Field(62, 1080)}),
        Row(6, {label(QStringLiteral("5  КПП организации"), QStringLiteral("theLabel2_I_5")), code(QStringLiteral("060")),
                Field(63, 990)}),
        Row(7, {label(QStringLiteral("6  Регистрационный номер организации в стране её регистрации (инкорпорации)"),
                      QStringLiteral("theLabel2_I_6")),
                code(QStringLiteral("070"))}),
        Row(8, {Field(64, 11190)}),
        Row(9, {label(QStringLiteral("7  Код налогоплательщика в стране регистрации (инкорпорации) или его аналог "
                                     "(если имеется)"),
                      QStringLiteral("theLabel2_I_7")),
                code(QStringLiteral("080"))}),
        Row(10, {Field(65, 11190)}),
        Row(11, {label(QStringLiteral("8  Адрес (для иностранных организаций)"), QStringLiteral("theLabel2_I_8")),
                 code(QStringLiteral("090"))}),
        Row(12, {Field(66, 11190)}),
    };
    return p;
}

// Page 4. Most fields start in one column; the long boxes end at the right edge.
PageSpec Page4() {
    // Every FieldR with aRight = kColumn starts 10065 before the right edge whatever its width,
    // giving page 4 one field column. A 975 date and a 10065 box start at the same x, and the box
    // ends on the edge.
    constexpr int kColumn = 10065;  // the fields' column, measured back from the right edge
    const QString country = QStringLiteral("Код страны по классификатору ОКСМ (цифровой)");
    PageSpec p;
    p.tab = 4;
    p.caption = QStringLiteral("Раздел 3. Физическое лицо - участник сделки");
    p.picture = QStringLiteral("thePicture3");
    p.backColour = 0xE6FBEC;  // RGB(236, 251, 230)
    // Mid-row fields either flow after their caption (68-71, 73, 88, 89) or end on the edge (75,
    // 77, 82, 90). Column 80 shares row 11 with its heading, and column 91 stands alone below row
    // 18's captions.
    p.rows = {
        Row(1, {Heading(QStringLiteral("I. Сведения о физическом лице"))}),
        Row(2, {Caption(QStringLiteral("Код вида деятельности физического лица"), kCaptionLeft),
                Line(QStringLiteral("020")), FieldR(67, 3750, kColumn), Caption(QStringLiteral("ИНН")),
                Line(QStringLiteral("030")), Field(68, 1245), Select(QStringLiteral("theSelectNp"))}),
        Row(3, {Caption(QStringLiteral("Фамилия"), kCaptionLeft), Field(69, 3000), Caption(QStringLiteral("Имя")),
                Field(70, 3000), Caption(QStringLiteral("Отчество")), Field(71, 3000)}),
        Row(4, {Heading(QStringLiteral("II. Дополнительные сведения о физическом лице"))}),
        Row(5, {Caption(QStringLiteral("Дата рождения"), kCaptionLeft), FieldR(72, 975, kColumn),
                Caption(QStringLiteral("Место рождения")), Field(73, 7155)}),
        Row(6, {Caption(QStringLiteral("Наличие гражданства"), kCaptionLeft), FieldR(74, 2145, kColumn),
                Caption(country), FieldR(75, 3435, 3435)}),
        Row(7, {Heading(QStringLiteral("Сведения о документе, удостоверяющем личность:"))}),
        Row(8, {Caption(QStringLiteral("Код вида документа"), kCaptionLeft), FieldR(76, 6030, kColumn),
                Caption(QStringLiteral("Серия и номер")), FieldR(77, 2505, 2505)}),
        Row(9, {Caption(QStringLiteral("Наименование органа, выдавшего документ"), kCaptionLeft),
                FieldR(78, 10065, kColumn)}),
        Row(10, {Caption(QStringLiteral("Дата выдачи"), kCaptionLeft), FieldR(79, 975, kColumn)}),
        Row(11, {Heading(QStringLiteral("Место жительства")), FieldR(80, 10065, kColumn)}),
        Row(12, {Caption(QStringLiteral("Почтовый индекс"), kCaptionLeft), FieldR(81, 765, kColumn),
                 Caption(QStringLiteral("Регион (код)")), FieldR(82, 7860, 7860)}),
        Row(13, {Caption(QStringLiteral("Район"), kCaptionLeft), FieldR(83, 10065, kColumn)}),
        Row(14, {Caption(QStringLiteral("Город"), kCaptionLeft), FieldR(84, 10065, kColumn)}),
        Row(15, {Caption(QStringLiteral("Населенный пункт (село, поселок и т.д.)"), kCaptionLeft),
                 FieldR(85, 8640, kColumn)}),
        Row(16, {Caption(QStringLiteral("Улица (проспект, переулок и т.д.)"), kCaptionLeft), FieldR(86, 8640, kColumn)}),
        Row(17, {Caption(QStringLiteral("Номер дома (владения)"), kCaptionLeft), FieldR(87, 915, kColumn),
                 Caption(QStringLiteral("Номер корпуса (строения)")), Field(88, 915),
                 Caption(QStringLiteral("Номер квартиры")), Field(89, 915)}),
        Row(18, {Caption(QStringLiteral("Адрес места жительства за пределами Российской Федерации"), kCaptionLeft),
                 Caption(country), FieldR(90, 3435, 3435)}),
        Row(19, {Field(91, 11895, kIndentLeft)}),
    };
    return p;
}

}  // namespace

const QList<PageSpec>& Pages() {
    // A function-local static: the specs are built on the first call only, and the reference stays
    // valid for the rest of the run.
    static const QList<PageSpec> pages = {Page1(), Page2(), Page3(), Page4()};
    return pages;
}

// A linear search over every item of every page, returning the first Field of the column:
// FieldWidth(37) is 12480 and FieldWidth(44) is 4470.
int FieldWidth(int aColumn) {
    for (const PageSpec& page : Pages())
        for (const PageRow& row : page.rows)
            for (const PageItem& item : row.items)
                if (item.kind == ItemKind::Field && item.column == aColumn) return item.width;
    // Columns with no Field get 0: 1 and 41 from the number strips, and any number outside 2-91.
    return 0;
}

}  // namespace roweditor
