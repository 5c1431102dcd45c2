#include "refbooks/ui/dh070100_blank_form.h"

#include "data/dicts/dicts_schema.h"
#include "data/dicts/ui/dict_select_form.h"
#include "mainwindow/ui/form_position.h"
#include "refbooks/code_box.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

const QString& Module() { return DH070100BlankForm::kFormName; }
const QString kCaption = QStringLiteral("Информация о территориальных параметрах");

// The card's designed client area and its right margin, in twips.
constexpr int kClientWidth = 13230;
constexpr int kClientHeight = 4455;
constexpr int kRightMargin = 150;

// One control: its array element, place (twips) and, for code boxes, its dictionary kind and the
// width of its field (0: a text box of 50 characters).
struct ControlPlace {
    int index;
    int kind;
    int width;
    int left, top, w, h;
    const char* name;
};

constexpr ControlPlace kControls[] = {
    {0, mxDicts::kOksm, 3, 7365, 150, 4470, 315, "theQxLabelBoxAndButton1B_070"},
    {1, mxDicts::kOksm, 3, 4650, 825, 4470, 315, "theQxLabelBoxAndButton1B_0801"},
    {2, mxDicts::kRegion, 2, 10485, 825, 2565, 315, "theQxLabelBoxAndButton1B_0802"},
    {3, 0, 0, 1275, 1200, 11775, 315, "theText1B_0803"},
    {4, 0, 0, 4080, 1545, 8970, 315, "theText1B_0804"},
    {5, mxDicts::kOksm, 3, 4605, 2190, 4470, 315, "theQxLabelBoxAndButton1B_0901"},
    {6, mxDicts::kRegion, 2, 10485, 2190, 2565, 315, "theQxLabelBoxAndButton1B_0902"},
    {7, 0, 0, 1185, 2610, 11895, 315, "theText1B_0903"},
    {8, 0, 0, 3840, 2925, 9225, 315, "theText1B_0904"},
    {9, mxDicts::kDealCond, 3, 5220, 3315, 5340, 315, "theQxLabelBoxAndButton1B_100"},
};

// A caption and the control it names (-1: none, it runs to the right margin).
struct CaptionPlace {
    int left, top;
    int control;
    const char* text;
};

const CaptionPlace kCaptions[] = {
    {135, 210, -1, "070"},
    {135, 540, -1, "080"},
    {135, 1935, -1, "090"},
    {135, 3375, -1, "100"},
    {570, 210, 0, "Код страны происхождения предмета сделки по классификатору ОКСМ (цифровой)"},
    {570, 540, -1,
     "Место отправки (погрузки) товара в соответствии с товаросопроводительными документами (заполняется только "
     "для товаров)"},
    {570, 885, 1, "Код страны по классификатору ОКСМ (цифровой)"},
    {9315, 885, 2, "Регион (код)"},
    {570, 1260, 3, "Город"},
    {570, 1605, 4, "Населённый пункт (село, поселок и т.д.)"},
    {540, 1935, -1,
     "Место совершения сделки (адрес места доставки (разгрузки) товара; оказания услуги, работы; совершения "
     "сделки с иными объектами гражданских прав)"},
    {540, 2250, 5, "Код страны по классификатору ОКСМ (цифровой)"},
    {9255, 2250, 6, "Регион (код)"},
    {525, 2640, 7, "Город"},
    {525, 2985, 8, "Населённый пункт (село, поселок и т.д.)"},
    {525, 3375, 9, "Код условия поставки (заполняется только для товаров)"},
};

constexpr int kOkPlace[] = {4680, 3825, 1515, 450};
constexpr int kCancelPlace[] = {7005, 3825, 1515, 450};

}  // namespace

DH070100BlankForm::DH070100BlankForm(QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(kFormName);
    setWindowTitle(kCaption);
    BuildLayout();
    // The card sees every key first (Page Down).
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// The designed places, in twips. Where the program's font makes a caption wider than the room its
// design gives it, every horizontal place and width grows by one factor, so all captions show whole
// and the design keeps its proportions.
void DH070100BlankForm::BuildLayout() {
    QList<QWidget*> controls;
    for (const ControlPlace& c : kControls) {
        QWidget* control = nullptr;
        if (c.kind != 0) {
            auto* box = new QxLabelBoxAndButton(this);
            box->SetWordWrap(false);
            box->SetEnabled(true);
            box->SetMaxLength(0);
            m_codeBoxes.append({c.index, c.kind, c.width, box});
            control = box;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(50);
            m_textBoxes.append({c.index, edit});
            control = edit;
        }
        control->setObjectName(QString::fromLatin1(c.name));
        controls << control;
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("theOK"));
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("theCancel"));
    // Neither is the card's default: Enter presses only the button that has the focus (keyPressEvent).
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_ok, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        m_result = true;
        accept();
        VM_PROC_REPORT(Module(), QStringLiteral("theOK_Click"))
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        reject();
        VM_PROC_REPORT(Module(), QStringLiteral("theCancel_Click"))
    });

    QList<QLabel*> labels;
    double scale = 1.0;
    for (const CaptionPlace& c : kCaptions) {
        auto* label = new QLabel(QString::fromUtf8(c.text), this);
        labels << label;
        const int room = (c.control >= 0 ? kControls[c.control].left : kClientWidth - kRightMargin) - c.left;
        const int needed = screenunits::PixelsToTwipsX(label->sizeHint().width() + 4);
        scale = std::max(scale, double(needed) / room);
    }
    const auto x = [scale](int twips) { return screenunits::TwipsToPixelsX(int(std::lround(twips * scale))); };
    const auto y = [](int twips) { return screenunits::TwipsToPixelsY(twips); };

    for (int i = 0; i < controls.size(); ++i) {
        const ControlPlace& c = kControls[i];
        controls[i]->setGeometry(x(c.left), y(c.top), x(c.left + c.w) - x(c.left), y(c.h));
    }
    for (int i = 0; i < labels.size(); ++i) {
        const CaptionPlace& c = kCaptions[i];
        QLabel* label = labels[i];
        label->adjustSize();
        // A caption beside its control sits on the control's middle line.
        int top = y(c.top);
        if (c.control >= 0) {
            const QWidget* control = controls[c.control];
            if (std::abs(control->y() - top) < y(150)) top = control->y() + (control->height() - label->height()) / 2;
        }
        label->move(x(c.left), top);
    }
    m_ok->setGeometry(x(kOkPlace[0]), y(kOkPlace[1]), x(kOkPlace[0] + kOkPlace[2]) - x(kOkPlace[0]), y(kOkPlace[3]));
    m_cancel->setGeometry(x(kCancelPlace[0]), y(kCancelPlace[1]), x(kCancelPlace[0] + kCancelPlace[2]) - x(kCancelPlace[0]),
                          y(kCancelPlace[3]));
    setFixedSize(x(kClientWidth), y(kClientHeight));

    // Tab order: the ten inputs in element order, then OK, then Отмена.
    QWidget* previous = nullptr;
    for (QWidget* w : controls + QList<QWidget*>{m_ok, m_cancel}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }

    for (const CodeBox& c : m_codeBoxes) {
        const CodeBox box = c;
        connect(c.box, &QxLabelBoxAndButton::Click, this, [this, box] { theQxLabelBoxAndButton__Click(box); });
        connect(c.box, &QxLabelBoxAndButton::LostFocus, this, [this, box] {
            VM_PROC_BEGIN
            QxLabelBoxAndButton__Normalize(box);
            VM_PROC_REPORT(Module(), box.box->objectName() + QStringLiteral("_LostFocus"))
        });
    }
}

QWidget* DH070100BlankForm::Control(int aIndex) const {
    for (const CodeBox& c : m_codeBoxes)
        if (c.index == aIndex) return c.box;
    for (const auto& t : m_textBoxes)
        if (t.first == aIndex) return t.second;
    return nullptr;
}

bool DH070100BlankForm::Execute(QStringList& rArray, const QString& aTitle, QWidget* aParent) {
    bool result = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    DH070100BlankForm card(aParent ? aParent : QApplication::activeWindow());
    card.m_result = false;
    VM_STEP(110);
    card.RestorePersistent(rArray, aTitle);
    VM_STEP(120);
    card.exec();
    VM_STEP(130);
    card.StorePersistent(rArray);
    result = card.m_result;
    VM_PROC_REPORT(Module(), QStringLiteral("Execute"))
    return result;
}

void DH070100BlankForm::RestorePersistent(const QStringList& aArray, const QString& aTitle) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!aTitle.isEmpty()) setWindowTitle(aTitle);
    VM_STEP(110);
    for (const CodeBox& c : m_codeBoxes) SetValueToQxLabelBoxAndButton(aArray, c);
    for (const auto& t : m_textBoxes) SetValueToTextBox(aArray, t.first, t.second);
    VM_STEP(120);
    formposition::Restore(*this, SettingsKeys::Sub(kFormName));
    setWindowState(Qt::WindowNoState);
    VM_PROC_REPORT(Module(), QStringLiteral("RestorePersistent"))
}

void DH070100BlankForm::SetValueToQxLabelBoxAndButton(const QStringList& aArray, const CodeBox& aBox) {
    VM_PROC_BEGIN
    VM_STEP(100);
    aBox.box->SetText(aArray.value(aBox.index));
    VM_STEP(110);
    QxLabelBoxAndButton__Normalize(aBox);
    VM_PROC_REPORT(Module(), QStringLiteral("SetValueToQxLabelBoxAndButton"))
}

void DH070100BlankForm::SetValueToTextBox(const QStringList& aArray, int aIndex, QLineEdit* aBox) {
    VM_PROC_BEGIN
    VM_STEP(100);
    aBox->setText(aArray.value(aIndex));
    aBox->setCursorPosition(0);
    VM_PROC_REPORT(Module(), QStringLiteral("SetValueToTextBox"))
}

// The box shows "code – name", or its own text (red when the classifier lacks the code). A failing
// classifier is reported here; the box keeps its text and its colour.
void DH070100BlankForm::QxLabelBoxAndButton__Normalize(const CodeBox& aBox, const QString& aCode) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const codebox::Shown shown = codebox::Normalize(aBox.kind, aBox.box->Text(), aCode);
    VM_STEP(110);
    aBox.box->SetText(shown.text);
    // The code leads the text: a long name must not push it out of a narrow box.
    aBox.box->QxLabelBox1->TextBox->setCursorPosition(0);
    aBox.box->SetCorrectly(shown.correctly);
    VM_PROC_REPORT(Module(), QStringLiteral("QxLabelBoxAndButton__Normalize"))
}

void DH070100BlankForm::theQxLabelBoxAndButton__Click(const CodeBox& aBox) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString code = DictSelectForm::Execute(aBox.kind, this);
    VM_STEP(110);
    if (!code.isEmpty()) QxLabelBoxAndButton__Normalize(aBox, code);
    VM_PROC_REPORT(Module(), aBox.box->objectName() + QStringLiteral("_Click"))
}

void DH070100BlankForm::StorePersistent(QStringList& rArray) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_result) {
        while (rArray.size() < kValues) rArray.append(QString());
        for (const ControlPlace& c : kControls) {
            QWidget* control = Control(c.index);
            rArray[c.index] = c.kind != 0 ? codebox::ReadBack(static_cast<QxLabelBoxAndButton*>(control)->Text(), c.width)
                                          : static_cast<QLineEdit*>(control)->text();
        }
    }
    VM_PROC_REPORT(Module(), QStringLiteral("StorePersistent"))
}

void DH070100BlankForm::done(int aResult) {
    try {
        formposition::Store(*this, SettingsKeys::Sub(kFormName));
    } catch (...) {
        // A failed write only costs the stored place: the card still closes.
    }
    QDialog::done(aResult);
}

bool DH070100BlankForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

// Page Down anywhere moves to OK (leaving a code box normalises it on the way).
bool DH070100BlankForm::Form_KeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_PageDown) return false;
    VM_PROC_BEGIN
    m_ok->setFocus(Qt::TabFocusReason);
    VM_PROC_REPORT(Module(), QStringLiteral("Form_KeyDown"))
    return true;
}

// Enter presses the button that has the focus and nothing else; Esc does nothing (the close box
// still cancels).
void DH070100BlankForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
