#include "refbooks/ui/dh_objs_blank_form.h"

#include "data/dicts/dicts_schema.h"
#include "refbooks/code_box.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/program_error.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("Информация о предмете сделки");

// Elements of the subject array, in the field order of DHObjs.
enum Element { kName = 0, kType = 1, kTnved = 2, kOkp = 3, kOkved = 4, kOkei = 5 };

const QStringList kTypeItems = {QString(), QStringLiteral("1 - товар"), QStringLiteral("2 - работа, услуга"),
                                QStringLiteral("3 - иной объект гражданских прав")};

// The card's designed client area, in twips.
constexpr int kClientWidth = 12930;
constexpr int kClientHeight = 4215;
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

DHObjsBlankForm::DHObjsBlankForm(QWidget* aParent) : RefBookCard(kFormName, kCaption, aParent) {
    BuildLayout();
    WatchKeys();
}

void DHObjsBlankForm::BuildLayout() {
    m_name = new QxLabelBox(this);
    m_name->setObjectName(QStringLiteral("theText1B_030"));
    m_name->SetEnabled(true);
    m_name->SetWordWrap(true);
    m_name->SetMaxLength(kNameLength);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("theComboBox1B_020"));
    m_type->addItems(kTypeItems);
    m_type->installEventFilter(this);
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { theComboBox1B_020_Click(); });

    QList<Caption> captions = {
        {new QLabel(QStringLiteral("Наименование предмета сделки"), this), 270, 150, kClientWidth - 270, nullptr},
        {new QLabel(QStringLiteral("Тип предмета сделки"), this), 270, 1095, kControlsLeft - 270, m_type},
    };
    QList<QWidget*> controls = {m_name, m_type};
    for (const CodePlace& c : kCodes) {
        QxLabelBoxAndButton* box = AddCodeBox(c.index, c.kind, c.width, c.name);
        controls << box;
        captions.append({new QLabel(QString::fromUtf8(c.caption), this), 270, c.top + 60, kControlsLeft - 270, box});
    }
    const double scale = FitCaptions(captions);
    m_name->setGeometry(Place(scale, 270, 420, 12480, 495));
    m_type->setGeometry(Place(scale, kControlsLeft, 1035, 3495, 315));
    for (int i = 0; i < 4; ++i) CodeBoxOf(kCodes[i].index)->setGeometry(Place(scale, kControlsLeft, kCodes[i].top, 9465, 315));
    PlaceCaptions(captions, scale);
    m_ok->setGeometry(Place(scale, 4635, 3495, 1515, 450));
    m_cancel->setGeometry(Place(scale, 6960, 3495, 1515, 450));
    setFixedSize(Place(scale, 0, 0, kClientWidth, kClientHeight).size());

    SetTabChain(controls);  // the six inputs in element order
}

QWidget* DHObjsBlankForm::Control(int aIndex) const {
    if (aIndex == kName) return m_name;
    if (aIndex == kType) return m_type;
    return CodeBoxOf(aIndex);
}

bool DHObjsBlankForm::Execute(QStringList& rArray, const QString& aTitle, QWidget* aParent) {
    DHObjsBlankForm card(aParent ? aParent : QApplication::activeWindow());
    return card.Run(rArray, aTitle);
}

void DHObjsBlankForm::FillControls(const QStringList& aArray) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_name->SetText(aArray.value(kName));
    VM_PROC_REPORT(Module(), QStringLiteral("SetValueToTextBox"))
    SetValueToComboBox(aArray);
    for (const CodeBox& c : m_codeBoxes) SetValueToQxLabelBoxAndButton(aArray, c);
}

// The item whose first word is the element's first word: the bare code and the whole item text both
// select it; anything else selects the empty item.
void DHObjsBlankForm::SetValueToComboBox(const QStringList& aArray) {
    VM_PROC_BEGIN
    VM_STEP(100);
    int selected = 0;
    const QString word = codebox::FirstWord(aArray.value(kType));
    if (!word.isEmpty()) {
        for (int i = 1; i < m_type->count(); ++i) {
            if (codebox::FirstWord(m_type->itemText(i)) == word) {
                selected = i;
                break;
            }
        }
    }
    VM_STEP(110);
    const QSignalBlocker quiet(m_type);
    m_type->setCurrentIndex(selected);
    VM_PROC_REPORT(Module(), QStringLiteral("SetValueToComboBox"))
    theComboBox1B_020_Click();
}

void DHObjsBlankForm::theComboBox1B_020_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString type = m_type->currentText().left(1);
    const bool goods = type == QLatin1String("1");
    const bool service = type == QLatin1String("2") || type == QLatin1String("3");
    CodeBoxOf(kTnved)->SetEnabled(!service);
    CodeBoxOf(kOkp)->SetEnabled(!service);
    CodeBoxOf(kOkved)->SetEnabled(!goods);
    VM_STEP(110);
    for (int index : {kOkp, kTnved, kOkved}) {
        QxLabelBoxAndButton* box = CodeBoxOf(index);
        QFont font = box->Font();
        font.setStrikeOut(!box->Enabled());
        box->SetFont(font);
    }
    VM_PROC_REPORT(Module(), QStringLiteral("theComboBox1B_020_Click"))
}

void DHObjsBlankForm::theComboBox1B_020_LostFocus() {
    VM_PROC_BEGIN
    VM_STEP(100);
    for (int index : {kTnved, kOkp, kOkved}) {
        QxLabelBoxAndButton* box = CodeBoxOf(index);
        if (box->Enabled()) continue;
        box->SetText(QString());
        box->SetCorrectly(true);
    }
    VM_PROC_REPORT(Module(), QStringLiteral("theComboBox1B_020_LostFocus"))
}

void DHObjsBlankForm::ReadControls(QStringList& rArray) {
    while (rArray.size() < kValues) rArray.append(QString());
    rArray[kName] = m_name->Text();
    rArray[kType] = m_type->currentText().left(1);
    for (const CodeBox& c : m_codeBoxes)
        rArray[c.index] = c.index == kOkved ? codebox::ReadBackWord(c.box->Text(), c.width)
                                            : codebox::ReadBack(c.box->Text(), c.width);
}

// The type list loses the focus to another control of the card; its own popup opening or the
// window losing its activation does not count.
bool DHObjsBlankForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_type && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) theComboBox1B_020_LostFocus();
    }
    return RefBookCard::eventFilter(watched, event);
}
