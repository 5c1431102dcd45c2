/*
 * Builds the deal subject card from designed twips coordinates: a multi-line name box, the type
 * list and four code boxes, each with its caption, then OK and Cancel, all laid out by
 * PlaceByDesign. The type list drives two handlers: a change of selection enables or disables the
 * code boxes and strikes out the disabled ones, and leaving the list empties the disabled ones.
 * Execute runs a fresh card on the caller's array through Run.
 */
#include "refbooks/ui/dh_objs_blank_form.h"

#include "data/dicts/dicts_schema.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/program_error.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

namespace {

const QString kDhObjsBlankCaption = QStringLiteral("Информация о предмете сделки");

// Elements of the subject array, in the field order of DHObjs.
enum Element { kName = 0, kType = 1, kTnved = 2, kOkp = 3, kOkved = 4, kOkei = 5 };

// The card's designed client area, in twips.
constexpr int kDhObjsBlankClientWidth = 12930;
constexpr int kDhObjsBlankClientHeight = 4215;
// Shared left edge of the type list and code boxes, and the right end of their captions.
constexpr int kControlsLeft = 3285;

// A code box: its element, dictionary kind, stored width, top (twips), name and caption.
struct CodePlace {
    int index;
    int kind;
    int width;
    int top;
    const char* name;
    const char* caption;
};

constexpr CodePlace kCodes[] = {
    {kTnved, mxDicts::kTnved, 10, 1455, "theQxLabelBoxAndButton1B_040", "Код предмета сделки по ТН ВЭД"},
    {kOkp, mxDicts::kOkpd2, 6, 1905, "theQxLabelBoxAndButton1B_043", "Код предмета сделки по ОКПД2"},
    {kOkved, mxDicts::kOkved, 8, 2340, "theQxLabelBoxAndButton1B_045", "Код предмета сделки по ОКВЭД2"},
    {kOkei, mxDicts::kOkei, 3, 2805, "theQxLabelBoxAndButton1B_110", "Код единицы измерения по ОКЕИ"},
};

}  // namespace

DHObjsBlankForm::DHObjsBlankForm(QWidget* aParent) : RefBookCard(kFormName, kDhObjsBlankCaption, aParent) {
    QWidget* name = AddTextBoxML(kName, kNameLength, "theText1B_030");
    m_type = AddList(kType, dealcodes::CodeList::SubjectType, "theComboBox1B_020");
    // The name box is 495 twips tall against 315 for the others, giving its several lines room.
    QList<Place> places = {{name, 270, 420, 12480, 495}, {m_type, kControlsLeft, 1035, 3495, 315}};
    QList<Caption> captions = {{QStringLiteral("Наименование предмета сделки"), 270, 150, kDhObjsBlankClientWidth - 270},
                               {QStringLiteral("Тип предмета сделки"), 270, 1095, kControlsLeft, m_type}};
    for (const CodePlace& c : kCodes) {
        // ОКВЭД2 codes are words of any length: the first word is the code.
        QWidget* box = AddCodeBox(c.index, c.kind, c.width, c.name, c.index == kOkved);
        places.append({box, kControlsLeft, c.top, 9465, 315});
        // Each caption starts 60 twips below its box's top and runs up to the box it names.
        captions.append({QString::fromUtf8(c.caption), 270, c.top + 60, kControlsLeft, box});
    }
    FinishControls();
    places.append({OkButton(), 4635, 3495, 1515, 450});
    places.append({CancelButton(), 6960, 3495, 1515, 450});
    PlaceByDesign(places, captions, kDhObjsBlankClientWidth, kDhObjsBlankClientHeight);
    // Filling the card selects the stored type and so applies the rule, as a choice by the user does.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { theComboBox1B_020_Click(); });
    OnListLeft(m_type, [this] { theComboBox1B_020_LostFocus(); });
}

bool DHObjsBlankForm::Execute(QStringList& rArray, const QString& aTitle, QWidget* aParent) {
    DHObjsBlankForm card(aParent ? aParent : QApplication::activeWindow());
    return card.Run(rArray, aTitle);
}

QxLabelBoxAndButton* DHObjsBlankForm::CodeBox(int aIndex) const {
    // Only the four elements in kCodes hold code boxes; any other index must not reach this cast.
    return static_cast<QxLabelBoxAndButton*>(Control(aIndex));
}

void DHObjsBlankForm::theComboBox1B_020_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The type code is the entry's first character: "3 - иной объект..." gives "3", so service is
    // true and goods false, disabling ТН ВЭД and ОКПД2 while ОКВЭД2 stays enabled. The empty entry
    // matches neither, leaving all three enabled.
    const QString type = m_type->currentText().left(1);
    const bool goods = type == QLatin1String("1");
    const bool service = type == QLatin1String("2") || type == QLatin1String("3");
    CodeBox(kTnved)->SetEnabled(!service);
    CodeBox(kOkp)->SetEnabled(!service);
    CodeBox(kOkved)->SetEnabled(!goods);
    VM_STEP(110);
    // Strike-out follows each box's enabled state, so re-enabled boxes lose it; ОКЕИ is never
    // touched.
    for (int index : {kOkp, kTnved, kOkved}) {
        QxLabelBoxAndButton* box = CodeBox(index);
        QFont font = box->Font();
        font.setStrikeOut(!box->Enabled());
        box->SetFont(font);
    }
    VM_PROC_REPORT(FormName(), QStringLiteral("theComboBox1B_020_Click"))
}

void DHObjsBlankForm::theComboBox1B_020_LostFocus() {
    VM_PROC_BEGIN
    VM_STEP(100);
    for (int index : {kTnved, kOkp, kOkved}) {
        QxLabelBoxAndButton* box = CodeBox(index);
        // Enabled boxes keep their text.
        if (box->Enabled()) continue;
        box->SetText(QString());
        // Marks the emptied box correct, whatever its earlier check said.
        box->SetCorrectly(true);
    }
    VM_PROC_REPORT(FormName(), QStringLiteral("theComboBox1B_020_LostFocus"))
}
