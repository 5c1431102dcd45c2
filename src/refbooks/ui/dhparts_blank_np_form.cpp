/*
 * Builds the natural-person card from two fixed tables: one row per control (kind, length or code
 * limit, dictionary kind or code list, design place in twips) and one row per caption (place, the
 * left edge of what follows it, the control it names). The constructor adds the 25 controls in
 * table order, collects their places, appends the OK and Cancel buttons, then pairs each caption
 * with its control and hands everything to PlaceByDesign with the design client size. Execute
 * creates a card for a single run over the caller's array.
 */
#include "refbooks/ui/dhparts_blank_np_form.h"

#include "data/dicts/dicts_schema.h"

#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kDhpartsBlankNpCaption = QStringLiteral("Сведения о физическом лице");

// The card's client area, in twips. Its captions and short boxes have the room the common sans-serif faces
// need, so that the card is no wider than a netbook's screen.
constexpr int kDhpartsBlankNpClientWidth = 12330;
// Design client height in twips; the buttons' bottom at 7950 + 450 = 8400 leaves 120 below them.
constexpr int kDhpartsBlankNpClientHeight = 8520;
// Height in twips of every control that is not a multi-line text box.
constexpr int kDhpartsBlankNpLine = 315;
// Also the wrap height of the one caption on two lines, the issuing authority's, so that it spans
// its box.
constexpr int kLines = 495;  // the boxes of several lines

// Chooses which RefBookCard add method builds a row's control, and with it which of limit, dict
// and list the row uses.
enum class DhpartsBlankNpK { List, Text, TextML, Code };

// One control: its element, kind, limit (a text box's length, a code box's characters given back),
// dictionary kind or code list, and place in twips.
struct DhpartsBlankNpControlPlace {
    // The array element and the key Control() finds the control by; rows are listed so that it
    // equals their position, 0 to 24.
    int index;
    DhpartsBlankNpK kind;
    // Passed only to text and code boxes; for a code box it is how many characters of the code it
    // gives back (3 for ОКСМ, 2 for a region).
    int limit;
    // Set only on Code rows, 0 on all others.
    int dict;
    // Set only on List rows, None on all others.
    dealcodes::CodeList list;
    const char* name;
    // No height: the constructor derives it from the kind.
    int left, top, width;
};

// Rows that share a top share a line on the card, e.g. surname, name and patronymic at 810.
const DhpartsBlankNpControlPlace kDhpartsBlankNpControls[] = {
    {0, DhpartsBlankNpK::List, 1, 0, dealcodes::CodeList::Activity, "theComboBox3_020", 4230, 405, 3750},
    {1, DhpartsBlankNpK::Text, 12, 0, dealcodes::CodeList::None, "theText3_030", 9165, 405, 1545},
    {2, DhpartsBlankNpK::Text, 60, 0, dealcodes::CodeList::None, "theText3_040", 1200, 810, 3000},
    {3, DhpartsBlankNpK::Text, 60, 0, dealcodes::CodeList::None, "theText3_050", 4980, 810, 3000},
    {4, DhpartsBlankNpK::Text, 60, 0, dealcodes::CodeList::None, "theText3_060", 9165, 810, 3000},
    {5, DhpartsBlankNpK::Text, 10, 0, dealcodes::CodeList::None, "theText3_070", 2115, 1590, 1260},
    {6, DhpartsBlankNpK::Text, 255, 0, dealcodes::CodeList::None, "theText3_080", 5025, 1590, 7155},
    {7, DhpartsBlankNpK::List, 1, 0, dealcodes::CodeList::Citizenship, "theComboBox3_090", 2115, 1995, 2550},
    {8, DhpartsBlankNpK::Code, 3, mxDicts::kOksm, dealcodes::CodeList::None, "theQxLabelBoxAndButton3_100", 9450, 1995, 2730},
    {9, DhpartsBlankNpK::List, 2, 0, dealcodes::CodeList::IdentityDocument, "theComboBox3_110", 2130, 2745, 6030},
    {10, DhpartsBlankNpK::Text, 25, 0, dealcodes::CodeList::None, "theText3_120", 9675, 2745, 2505},
    {11, DhpartsBlankNpK::TextML, 255, 0, dealcodes::CodeList::None, "theText3_130", 2115, 3120, 10065},
    {12, DhpartsBlankNpK::Text, 10, 0, dealcodes::CodeList::None, "theText3_140", 2115, 3675, 1260},
    {13, DhpartsBlankNpK::List, 1, 0, dealcodes::CodeList::Residence, "theComboBox3_150", 2115, 4125, 10065},
    {14, DhpartsBlankNpK::Text, 6, 0, dealcodes::CodeList::None, "theText3_160", 2115, 4530, 765},
    {15, DhpartsBlankNpK::Code, 2, mxDicts::kRegion, dealcodes::CodeList::None, "theQxLabelBoxAndButton3_170", 4320, 4530, 7860},
    {16, DhpartsBlankNpK::Text, 50, 0, dealcodes::CodeList::None, "theText3_180", 2115, 4935, 10065},
    {17, DhpartsBlankNpK::Text, 50, 0, dealcodes::CodeList::None, "theText3_190", 2115, 5265, 10065},
    {18, DhpartsBlankNpK::Text, 50, 0, dealcodes::CodeList::None, "theText3_200", 3540, 5625, 8640},
    {19, DhpartsBlankNpK::Text, 50, 0, dealcodes::CodeList::None, "theText3_210", 3540, 6000, 8640},
    {20, DhpartsBlankNpK::Text, 20, 0, dealcodes::CodeList::None, "theText3_220", 2220, 6375, 1965},
    {21, DhpartsBlankNpK::Text, 20, 0, dealcodes::CodeList::None, "theText3_230", 6615, 6375, 1965},
    {22, DhpartsBlankNpK::Text, 20, 0, dealcodes::CodeList::None, "theText3_240", 10215, 6375, 1965},
    {23, DhpartsBlankNpK::Code, 3, mxDicts::kOksm, dealcodes::CodeList::None, "theQxLabelBoxAndButton3_250", 9450, 6795, 2730},
    {24, DhpartsBlankNpK::TextML, 255, 0, dealcodes::CodeList::None, "theText3_260", 285, 7200, 11895},
};

// A caption: its place, the left edge of what follows it on its row (its room), the element it
// names (-1: none), bold, and for a caption on two lines its height.
struct DhpartsBlankNpCaptionPlace {
    const char* text;
    int left, top, right;
    // An element of -1 marks a heading tied to no control; two captions name element 23, the
    // address-abroad label and its country label.
    int element;
    bool bold;
    // 0 for a one-line caption.
    int wrapHeight;
};

// Each caption ends where the next item begins, e.g. the activity caption runs 270 to 3810, its
// "020" runs 3810 to 4230, and control 0 starts at 4230.
const DhpartsBlankNpCaptionPlace kDhpartsBlankNpCaptions[] = {
    {"I. Сведения о физическом лице", 105, 120, 12180, -1, true, 0},
    {"Код вида деятельности физического лица", 270, 405, 3810, 0, false, 0},
    {"020", 3810, 405, 4230, 0, false, 0},
    {"ИНН", 8310, 405, 8745, 1, false, 0},
    {"030", 8745, 405, 9165, 1, false, 0},
    {"Фамилия", 270, 810, 1200, 2, false, 0},
    {"Имя", 4470, 810, 4980, 3, false, 0},
    {"Отчество", 8310, 810, 9165, 4, false, 0},
    {"II. Дополнительные сведения о физическом лице", 90, 1275, 12180, -1, true, 0},
    {"Дата рождения", 285, 1590, 2115, 5, false, 0},
    {"Место рождения", 3555, 1590, 5025, 6, false, 0},
    {"Наличие гражданства", 285, 1995, 2115, 7, false, 0},
    {"Код страны по классификатору ОКСМ (цифровой)", 5400, 1995, 9450, 8, false, 0},
    {"Сведения о документе, удостоверяющем личность:", 285, 2430, 12180, -1, true, 0},
    {"Код вида документа", 285, 2745, 2130, 9, false, 0},
    {"Серия и номер", 8445, 2745, 9675, 10, false, 0},
    {"Наименование органа, выдавшего документ", 285, 3120, 2115, 11, false, kLines},
    {"Дата выдачи", 285, 3675, 2115, 12, false, 0},
    {"Место жительства", 285, 4125, 2115, 13, true, 0},
    {"Почтовый индекс", 285, 4530, 2115, 14, false, 0},
    {"Регион (код)", 3195, 4530, 4320, 15, false, 0},
    {"Район", 285, 4935, 2115, 16, false, 0},
    {"Город", 285, 5265, 2115, 17, false, 0},
    {"Населенный пункт (село, поселок и т.д.)", 285, 5625, 3540, 18, false, 0},
    {"Улица (проспект, переулок и т.д.)", 285, 6000, 3540, 19, false, 0},
    {"Номер дома (владения)", 285, 6375, 2220, 20, false, 0},
    {"Номер корпуса (строения)", 4440, 6375, 6615, 21, false, 0},
    {"Номер квартиры", 8850, 6375, 10215, 22, false, 0},
    {"Адрес места жительства за пределами Российской Федерации", 285, 6795, 5400, 23, false, 0},
    {"Код страны по классификатору ОКСМ (цифровой)", 5400, 6795, 9450, 23, false, 0},
};

}  // namespace

DHPartsBlankNpForm::DHPartsBlankNpForm(QWidget* aParent) : RefBookCard(kFormName, kDhpartsBlankNpCaption, aParent) {
    QList<Place> places;
    for (const DhpartsBlankNpControlPlace& c : kDhpartsBlankNpControls) {
        QWidget* control = nullptr;
        // The switch covers all four kinds, so control is set for every row.
        switch (c.kind) {
        case DhpartsBlankNpK::List: control = AddList(c.index, c.list, c.name); break;
        case DhpartsBlankNpK::Text: control = AddTextBox(c.index, c.limit, c.name); break;
        case DhpartsBlankNpK::TextML: control = AddTextBoxML(c.index, c.limit, c.name); break;
        case DhpartsBlankNpK::Code: control = AddCodeBox(c.index, c.dict, c.limit, c.name); break;
        }
        // Element 11 (issuing authority) and element 24 (address abroad) are the two TextML rows
        // and get 495; every other control gets 315.
        places.append({control, c.left, c.top, c.width, c.kind == DhpartsBlankNpK::TextML ? kLines : kDhpartsBlankNpLine});
    }
    // Captions look controls up with Control(index), so they are built only after every control
    // has been added and FinishControls has run.
    FinishControls();
    places.append({OkButton(), 4740, 7950, 1515, 450});
    places.append({CancelButton(), 6390, 7950, 1515, 450});
    QList<Caption> captions;
    for (const DhpartsBlankNpCaptionPlace& c : kDhpartsBlankNpCaptions)
        captions.append({QString::fromUtf8(c.text), c.left, c.top, c.right,
                         c.element >= 0 ? Control(c.element) : nullptr, c.bold, c.wrapHeight});
    // The places and captions are in twips of a 12330 by 8520 client area; PlaceByDesign lays them
    // out from that.
    PlaceByDesign(places, captions, kDhpartsBlankNpClientWidth, kDhpartsBlankNpClientHeight);
}

bool DHPartsBlankNpForm::Execute(QStringList& rArray, const QString& aTitle, QWidget* aParent) {
    // The card lives only for this call; without a parent it is owned by the active window, which
    // may be null.
    DHPartsBlankNpForm card(aParent ? aParent : QApplication::activeWindow());
    // Run fills the controls from rArray, shows aTitle, and its result is returned as is.
    return card.Run(rArray, aTitle);
}
