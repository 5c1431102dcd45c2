#include "refbooks/ui/dhparts_blank_lp_form.h"

#include "data/dicts/dicts_schema.h"
#include "refbooks/card_lists.h"
#include "refbooks/ui/code_list_box.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

const QString& Module() { return DHPartsBlankLpForm::kFormName; }
const QString kDhpartsBlankLpCaption = QStringLiteral("Сведения об организации");

using screenunits::Px;
using screenunits::Py;

}  // namespace

DHPartsBlankLpForm::DHPartsBlankLpForm(QWidget* aParent) : RefBookCard(kFormName, kDhpartsBlankLpCaption, aParent) {
    m_resident = AddList(0, dealcodes::CodeList::Organisation, "theComboBox2_020");
    m_country = AddCodeBox(1, mxDicts::kOksm, 3, "theQxLabelBoxAndButton2_030");
    AddTextBoxML(2, 1000, "theText2_040");
    AddTextBox(3, 10, "theText2_050");
    AddTextBox(4, 9, "theText2_060");
    // A registration number and a taxpayer code are one line each.
    AddTextBox(5, 50, "theText2_070");
    AddTextBox(6, 50, "theText2_080");
    AddTextBoxML(7, 255, "theText2_090", 3);
    FinishControls();
    ArrangeControls();
    OnListLeft(m_resident, [this] { theComboBox2_020_LostFocus(); });
}

bool DHPartsBlankLpForm::Execute(QStringList& rArray, const QString& aTitle, QWidget* aParent) {
    DHPartsBlankLpForm card(aParent ? aParent : QApplication::activeWindow());
    return card.Run(rArray, aTitle);
}

// A flow from the top down, in twips: the title, the row of the resident list and the country, then
// one caption row per field with its box under it (name, registration number, taxpayer code,
// address) or beside it (INN, KPP). Captions are as wide as their designs or their texts need.
void DHPartsBlankLpForm::ArrangeControls() {
    const auto caption = [this](const char* text, int designWidth, bool bold = false) {
        QLabel* label = NewCaption(Page(), QString::fromUtf8(text), bold);
        label->adjustSize();
        label->resize(std::max(Px(designWidth), label->sizeHint().width()), label->sizeHint().height());
        return label;
    };
    const auto right = [](const QWidget* w) { return w->x() + w->width(); };
    const int line = Py(315);

    QLabel* title = caption("I. Сведения об организации", 2625, true);
    title->move(Px(195), Py(120));
    const int x0 = title->x() + Px(195);
    int y = title->y() + title->height() + Py(180);

    QLabel* number1 = caption("1", 150);
    number1->move(x0, y);
    QLabel* code020 = caption("020", 300);
    code020->move(right(number1) + Px(195), y);
    // The list and the short boxes as wide as their designs or their values need.
    m_resident->setGeometry(right(code020) + Px(195), y - Py(60), std::max(Px(3060), m_resident->EntriesWidth()), line);
    QLabel* caption2 = caption("2  Код страны по классификатору ОКСМ (цифровой)", 3135);
    caption2->move(right(m_resident) + Px(390), y);
    QLabel* code030 = caption("030", 300);
    code030->move(right(caption2) + Px(195), y);
    m_country->setGeometry(right(code030) + Px(195), y - Py(60), Px(3435), line);
    y += m_resident->height() + Py(120);
    const int codeLeft = code030->x();
    int boxRight = right(m_country);
    int widest = boxRight;

    struct Row {
        const char* caption;
        int captionWidth;
        const char* code;
        int element;
        int height;  // 0: the box stands beside its code label; a box of several lines is as high as its lines
        int width;
    };
    const Row rows[] = {
        {"3  наименование организации", 2430, "040", 2, 495, 0},
        {"4  ИНН организации", 1740, "050", 3, 0, 1080},
        {"5  КПП организации", 1740, "060", 4, 0, 990},
        {"6  Регистрационный номер организации в стране её регистрации (инкорпорации)", 6465, "070", 5, 315, 0},
        {"7  Код налогоплательщика в стране регистрации (инкорпорации) или его аналог (если имеется)", 7545, "080", 6,
         315, 0},
        {"8  Адрес (для иностранных организаций)", 7545, "090", 7, 735, 0},
    };
    QWidget* last = nullptr;
    for (const Row& r : rows) {
        QLabel* text = caption(r.caption, r.captionWidth);
        text->move(x0, y);
        QLabel* code = caption(r.code, 300);
        code->move(codeLeft, y);
        widest = std::max({widest, right(text), right(code)});
        QWidget* box = Control(r.element);
        if (r.height == 0) {
            box->setGeometry(right(code) + Px(195), y - Py(60), std::max(Px(r.width), LeastWidth(box)), line);
            y += box->height() + Py(120);
        } else {
            y += code->height() + Py(90);
            const int lines = LinesHeight(box);
            box->setGeometry(x0 + Px(195), y, boxRight - (x0 + Px(195)), lines ? lines : Py(r.height));
            y += box->height() + Py(120);
        }
        last = box;
    }
    const int panelHeight = last->y() + last->height() + Py(195);
    const int width = widest + Px(195);
    // The buttons keep their designed places from the left edge, under the fields.
    OkButton()->setGeometry(Px(4650), panelHeight + Py(120), Px(1515), Py(450));
    CancelButton()->setGeometry(Px(6300), panelHeight + Py(120), Px(1515), Py(450));
    SetDesignSize(QSize(width, panelHeight + Py(120 + 450 + 120)));
}

// The country is put bare: it shows its name once the country box itself is left.
void DHPartsBlankLpForm::theComboBox2_020_LostFocus() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString country = cardlists::ResidentCountry(m_resident->currentText(), m_country->Text());
    if (country != m_country->Text()) m_country->SetText(country);
    VM_PROC_REPORT(Module(), QStringLiteral("theComboBox2_020_LostFocus"))
}
