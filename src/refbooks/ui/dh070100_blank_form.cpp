#include "refbooks/ui/dh070100_blank_form.h"

#include "data/dicts/dicts_schema.h"

#include "refbooks/ui/qx_label_box_and_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kDh070100BlankCaption = QStringLiteral("Информация о территориальных параметрах");

// The card's designed client area and its right margin, in twips. Its captions have the room the common
// sans-serif faces need, so that the card is no wider than a netbook's screen.
constexpr int kDh070100BlankClientWidth = 13230;
constexpr int kDh070100BlankClientHeight = 4770;
constexpr int kRightMargin = 150;

// One control: its array element, place (twips) and, for code boxes, its dictionary kind and the
// width of its field (0: a text box of 50 characters).
struct Dh070100BlankControlPlace {
    int index;
    int kind;
    int width;
    int left, top, w, h;
    const char* name;
};

constexpr Dh070100BlankControlPlace kDh070100BlankControls[] = {
    {0, mxDicts::kOksm, 3, 8760, 150, 4320, 315, "theQxLabelBoxAndButton1B_070"},
    {1, mxDicts::kOksm, 3, 5475, 825, 3645, 315, "theQxLabelBoxAndButton1B_0801"},
    {2, mxDicts::kRegion, 2, 10515, 825, 2565, 315, "theQxLabelBoxAndButton1B_0802"},
    {3, 0, 0, 1275, 1200, 11805, 315, "theText1B_0803"},
    {4, 0, 0, 4560, 1545, 8520, 315, "theText1B_0804"},
    {5, mxDicts::kOksm, 3, 5475, 2520, 3645, 315, "theQxLabelBoxAndButton1B_0901"},
    {6, mxDicts::kRegion, 2, 10515, 2520, 2565, 315, "theQxLabelBoxAndButton1B_0902"},
    {7, 0, 0, 1185, 2895, 11895, 315, "theText1B_0903"},
    {8, 0, 0, 4560, 3240, 8520, 315, "theText1B_0904"},
    {9, mxDicts::kDealCond, 3, 6090, 3630, 5340, 315, "theQxLabelBoxAndButton1B_100"},
};

// A caption and the control it names (-1: none, it runs to the right margin), and the height it wraps
// onto (0: one line, measured for the factor).
struct Dh070100BlankCaptionPlace {
    int left, top;
    int control;
    const char* text;
    int wrapHeight = 0;
};

const Dh070100BlankCaptionPlace kDh070100BlankCaptions[] = {
    {135, 210, -1, "070"},
    {135, 540, -1, "080"},
    {135, 1935, -1, "090"},
    {135, 3690, -1, "100"},
    {570, 210, 0, "Код страны происхождения предмета сделки по классификатору ОКСМ (цифровой)"},
    {570, 540, -1,
     "Место отправки (погрузки) товара в соответствии с товаросопроводительными документами (заполняется только "
     "для товаров)"},
    {570, 885, 1, "Код страны по классификатору ОКСМ (цифровой)"},
    {9255, 885, 2, "Регион (код)"},
    {570, 1260, 3, "Город"},
    {570, 1605, 4, "Населённый пункт (село, поселок и т.д.)"},
    {540, 1935, -1,
     "Место совершения сделки (адрес места доставки (разгрузки) товара; оказания услуги, работы; совершения "
     "сделки с иными объектами гражданских прав)",
     540},
    {540, 2580, 5, "Код страны по классификатору ОКСМ (цифровой)"},
    {9255, 2580, 6, "Регион (код)"},
    {525, 2925, 7, "Город"},
    {525, 3300, 8, "Населённый пункт (село, поселок и т.д.)"},
    {525, 3690, 9, "Код условия поставки (заполняется только для товаров)"},
};

constexpr int kOkPlace[] = {4680, 4140, 1515, 450};
constexpr int kCancelPlace[] = {7005, 4140, 1515, 450};

}  // namespace

DH070100BlankForm::DH070100BlankForm(QWidget* aParent) : RefBookCard(kFormName, kDh070100BlankCaption, aParent) {
    QList<QWidget*> controls;
    for (const Dh070100BlankControlPlace& c : kDh070100BlankControls)
        controls << (c.kind != 0 ? static_cast<QWidget*>(AddCodeBox(c.index, c.kind, c.width, c.name))
                                 : static_cast<QWidget*>(AddTextBox(c.index, 50, c.name)));
    FinishControls();

    QList<Place> places;
    for (int i = 0; i < controls.size(); ++i) {
        const Dh070100BlankControlPlace& c = kDh070100BlankControls[i];
        places.append({controls[i], c.left, c.top, c.w, c.h});
    }
    places.append({OkButton(), kOkPlace[0], kOkPlace[1], kOkPlace[2], kOkPlace[3]});
    places.append({CancelButton(), kCancelPlace[0], kCancelPlace[1], kCancelPlace[2], kCancelPlace[3]});
    QList<Caption> captions;
    for (const Dh070100BlankCaptionPlace& c : kDh070100BlankCaptions) {
        const int right = c.control >= 0 ? kDh070100BlankControls[c.control].left : kDh070100BlankClientWidth - kRightMargin;
        captions.append({QString::fromUtf8(c.text), c.left, c.top, right, c.control >= 0 ? controls[c.control] : nullptr,
                         false, c.wrapHeight});
    }
    PlaceByDesign(places, captions, kDh070100BlankClientWidth, kDh070100BlankClientHeight);
}

bool DH070100BlankForm::Execute(QStringList& rArray, const QString& aTitle, QWidget* aParent) {
    DH070100BlankForm card(aParent ? aParent : QApplication::activeWindow());
    return card.Run(rArray, aTitle);
}
