/*
 * Builds the options dialog as three tabs of check boxes and option buttons, each with a clickable
 * wrapping caption, above a button row. Form_Load shows the stored options while an
 * mSettingsFile::ReadWatch notes settings it could not read; theOK_Click then refuses to store,
 * and otherwise writes all six options in one batch and closes only once that is committed. The
 * field-mode buttons call SetColorLabel, which turns the restart warning red when the chosen mode
 * differs from the one the working database uses now. Execute builds, loads and shows the form
 * modally, or when TestAnswer is set calls only that.
 */
#include "processing/ui/options_frm.h"

#include "data/engine/working_database.h"
#include "processing/program_options.h"
#include "shared/common_calc.h"
#include "shared/common_helper.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// When set, Execute calls it instead of building any form.
std::function<void()> OptionsFrm::TestAnswer;

namespace {

const QString kOptionsFrmModule = QStringLiteral("OptionsFrm");
const QString kOptionsCaption = QStringLiteral("Настройки");
const char* const kCaptionProperty = "caption";

// The stored codes of the option buttons.
constexpr int kUnbrokenNumbering = 0, kIndividualNumbering = 1, kNotModifiedNumbering = 2;
// The field-mode buttons' ids in fFields; the memo mode is what Form_Load shows when nothing is
// stored and what SetDefaults selects.
constexpr int kMostMemo = programOptions::kLongFieldsMode, kMostText = programOptions::kShortFieldsMode;

// The caption of a check box or option button, beside it and wrapping; a click on it is a click on
// the button.
class ChoiceCaption : public QLabel {
public:
    // The name is the button's plus "Caption", which RefreshNeighbourEnabled uses to find the
    // label again.
    ChoiceCaption(QAbstractButton* aButton, const QString& aText) : QLabel(aText), m_button(aButton) {
        setWordWrap(true);
        setObjectName(aButton->objectName() + QStringLiteral("Caption"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* aEvent) override {
        // Only a left-button release still inside the label counts, so dragging off it cancels as
        // on a real button; a disabled button ignores its caption.
        if (aEvent->button() == Qt::LeftButton && m_button->isEnabled() && rect().contains(aEvent->position().toPoint()))
            m_button->click();
        QLabel::mouseReleaseEvent(aEvent);
    }

private:
    QAbstractButton* m_button;
};

// aButton with its wrapping caption as one line of aLayout, indented by aIndent pixels.
template <class Button>
Button* AddChoice(QVBoxLayout* aLayout, const char* aName, const QString& aText, int aIndent = 0) {
    auto* button = new Button;
    button->setObjectName(QString::fromLatin1(aName));
    // The text is kept on the button, where CaptionOf reads it back, and as its accessible name,
    // since the button itself shows no text.
    button->setProperty(kCaptionProperty, aText);
    button->setAccessibleName(aText);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(aIndent, 0, 0, 0);
    // AlignTop keeps the box level with the first line of a caption that wraps onto several.
    row->addWidget(button, 0, Qt::AlignTop);
    // Stretch 1 gives the caption all spare width, so it, not the button, takes the wrapping.
    row->addWidget(new ChoiceCaption(button, aText), 1);
    aLayout->addLayout(row);
    return button;
}

// A new page of aTabs; what is added to its layout stands at the top.
QVBoxLayout* AddTab(QTabWidget* aTabs, const QString& aCaption) {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* layout = new QVBoxLayout;
    outer->addLayout(layout);
    // The stretch below the inner layout keeps a short page's controls packed at the top when
    // another tab is taller.
    outer->addStretch();
    aTabs->addTab(page, aCaption);
    return layout;
}

// A titled frame at the end of aLayout, and the layout of what it holds.
QVBoxLayout* AddFrame(QVBoxLayout* aLayout, const char* aName, const QString& aTitle) {
    auto* frame = new QGroupBox(aTitle);
    frame->setObjectName(QString::fromLatin1(aName));
    aLayout->addWidget(frame);
    return new QVBoxLayout(frame);
}

// A stored check-box option: 0 or 1 shows; anything else leaves the box at its default, clear.
void ShowFlag(QCheckBox* aBox, const QString& aName) {
    aBox->setChecked(programOptions::Read(aName, 0) == 1);
}

// Selects the button of aGroup whose code is aCode; a code without one selects none.
void SelectCode(QButtonGroup* aGroup, int aCode) {
    // button() is null for a code not in the group, such as a stored numbering code 5.
    if (QAbstractButton* b = aGroup->button(aCode)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group lets go of its choice only while it is not exclusive.
    aGroup->setExclusive(false);
    for (QAbstractButton* b : aGroup->buttons()) b->setChecked(false);
    aGroup->setExclusive(true);
}

}  // namespace

// The hints leave a title bar with only a close box; SetFixedSize on the layout below keeps the
// dialog from being resized.
OptionsFrm::OptionsFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(kOptionsFrmModule);
    setWindowTitle(kOptionsCaption);
    theTabs = new QTabWidget(this);
    theTabs->setObjectName(QStringLiteral("theTabs"));

    QVBoxLayout* editingLayout = AddTab(theTabs, QStringLiteral("Редактирование"));
    theChkAutoEdit1A = AddChoice<QCheckBox>(
        editingLayout, "theChkAutoEdit1A",
        QStringLiteral("При редактировании данных Раздела 1А изменять данные других строк с одинаковым номером "
                       "сделки"));
    theChkAutoEdit1AOnlyNeighbor = AddChoice<QCheckBox>(
        editingLayout, "theChkAutoEdit1AOnlyNeighbor",
        QStringLiteral("искать только соседние строки с одинаковым номером сделки"), screenunits::TwipsToPixelsX(360));
    theChkAutoRoundSum = AddChoice<QCheckBox>(
        editingLayout, "theChkAutoRoundSum",
        QStringLiteral("При редактировании сумм (в колонках \"300\", \"301\", \"310\", \"311\", \"130\", \"140\") "
                       "округлять значения до полных рублей"));
    theChkAutoReCheckRow = AddChoice<QCheckBox>(
        editingLayout, "theChkAutoReCheckRow",
        QStringLiteral("При редактировании данных в ячейках сразу производить проверку редактируемой строки"));

    QVBoxLayout* numberingLayout = AddFrame(AddTab(theTabs, QStringLiteral("Формирование файла XML")), "Frame1",
                                            QStringLiteral("Нумерация участников сделок "));
    theOptUnbrokenNumberParts = AddChoice<QRadioButton>(
        numberingLayout, "theOptUnbrokenNumberParts",
        QStringLiteral("Сквозная нумерация участников сделки для всего документа"));
    theOptIndividualNumberParts = AddChoice<QRadioButton>(
        numberingLayout, "theOptIndividualNumberParts",
        QStringLiteral("Отдельная нумерация участников в рамках каждой сделки"));
    theOptNotModifiedNumberParts = AddChoice<QRadioButton>(numberingLayout, "theOptNotModifiedNumberParts",
                                                           QStringLiteral("Не изменять нумерацию участников сделок"));

    QVBoxLayout* fieldsLayout = AddFrame(AddTab(theTabs, QStringLiteral("Прочие параметры")), "Frame2",
                                         QStringLiteral("Настройки временной базы данных "));
    theOptMostMemo = AddChoice<QRadioButton>(fieldsLayout, "theOptMostMemo", programOptions::kLongFieldsCaption);
    theOptMostText = AddChoice<QRadioButton>(fieldsLayout, "theOptMostText", programOptions::kShortFieldsCaption);
    theLabel1 = new QLabel(
        QStringLiteral("Внимание! Изменение этого параметра вступит в силу только после перезапуска программы"));
    theLabel1->setObjectName(QStringLiteral("theLabel1"));
    theLabel1->setWordWrap(true);
    QFont bold = theLabel1->font();
    bold.setBold(true);
    theLabel1->setFont(bold);
    fieldsLayout->addWidget(theLabel1);

    // The ids are the stored codes, so checkedId() and button(code) convert between buttons and
    // stored values directly.
    fNumbering = new QButtonGroup(this);
    fNumbering->addButton(theOptUnbrokenNumberParts, kUnbrokenNumbering);
    fNumbering->addButton(theOptIndividualNumberParts, kIndividualNumbering);
    fNumbering->addButton(theOptNotModifiedNumberParts, kNotModifiedNumbering);
    fFields = new QButtonGroup(this);
    fFields->addButton(theOptMostMemo, kMostMemo);
    fFields->addButton(theOptMostText, kMostText);

    cmdDefault = new QPushButton(QStringLiteral("По умолчанию"));
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    theOK = new QPushButton(QStringLiteral("OK"));
    theOK->setObjectName(QStringLiteral("theOK"));
    theOK->setDefault(true);
    theCancel = new QPushButton(QStringLiteral("Отмена"));
    theCancel->setObjectName(QStringLiteral("theCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDefault);
    buttons->addStretch();
    buttons->addWidget(theOK);
    buttons->addWidget(theCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(theTabs);
    layout->addLayout(buttons);
    // The tabs are at least 7800 twips wide; SetFixedSize fixes the dialog at its layout's size
    // hint.
    theTabs->setMinimumWidth(screenunits::TwipsToPixelsX(7800));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // clicked, not toggled: setting the box from code does not fire it, so Form_Load and
    // cmdDefault_Click call RefreshNeighbourEnabled themselves.
    connect(theChkAutoEdit1A, &QCheckBox::clicked, this, &OptionsFrm::theChkAutoEdit1A_Click);
    for (QRadioButton* b : {theOptMostMemo, theOptMostText})
        connect(b, &QRadioButton::clicked, this, [this] {
            VM_PROC_BEGIN
            SetColorLabel();
            VM_PROC_REPORT(kOptionsFrmModule, QStringLiteral("theOptMost_Click"))
        });
    connect(cmdDefault, &QPushButton::clicked, this, &OptionsFrm::cmdDefault_Click);
    connect(theOK, &QPushButton::clicked, this, &OptionsFrm::theOK_Click);
    connect(theCancel, &QPushButton::clicked, this, &OptionsFrm::theCancel_Click);
}

// Empty text for a button that was not made by AddChoice, since it has no such property.
QString OptionsFrm::CaptionOf(const QAbstractButton* aChoice) { return aChoice->property(kCaptionProperty).toString(); }

void OptionsFrm::Form_Load() {
    // Found is read after the load, its fallback to defaults included, so fUnread covers every
    // read made here.
    const mSettingsFile::ReadWatch watch;
    try {
        ShowFlag(theChkAutoEdit1A, programOptions::kAutoEdit1A);
        ShowFlag(theChkAutoEdit1AOnlyNeighbor, programOptions::kAutoEdit1AOnlyNeighbor);
        ShowFlag(theChkAutoRoundSum, programOptions::kAutoRoundSum);
        ShowFlag(theChkAutoReCheckRow, programOptions::kAutoReCheckRow);
        SelectCode(fNumbering, programOptions::Read(programOptions::kPartsNumberingMode, kUnbrokenNumbering));
        SelectCode(fFields, programOptions::Read(WorkingDataBase::kMemoModeValue, kMostMemo));
        SetColorLabel();
    } catch (...) {
        SetDefaults();
    }
    // After either path the neighbour option is enabled exactly when the first box ended up
    // checked.
    RefreshNeighbourEnabled();
    fUnread = watch.Found();
}

void OptionsFrm::SetDefaults() {
    // Defaults: all four boxes clear, continuous numbering and the memo field mode.
    for (QCheckBox* b : {theChkAutoEdit1A, theChkAutoEdit1AOnlyNeighbor, theChkAutoRoundSum, theChkAutoReCheckRow})
        b->setChecked(false);
    SelectCode(fNumbering, kUnbrokenNumbering);
    SelectCode(fFields, kMostMemo);
    // A failure to recolour is swallowed so the defaults still show; the label keeps its previous
    // colour.
    try {
        SetColorLabel();
    } catch (...) {
    }
}

void OptionsFrm::SetColorLabel() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The mode the working database uses now; a new choice takes effect only after a restart. With
    // memo in effect, choosing short fields paints the warning red and choosing memo again
    // restores the button-text colour; with no button checked, checkedId() is -1 and it stays red.
    const int32_t inEffect = mxUtils::WDB().GetDataBaseUseMemoMode();
    QPalette palette = theLabel1->palette();
    palette.setColor(QPalette::WindowText,
                     fFields->checkedId() == inEffect ? QWidget::palette().color(QPalette::ButtonText) : QColor(Qt::red));
    theLabel1->setPalette(palette);
    VM_PROC_END(kOptionsFrmModule, QStringLiteral("SetColorLabel"))
}

void OptionsFrm::RefreshNeighbourEnabled() {
    const bool on = theChkAutoEdit1A->isChecked();
    theChkAutoEdit1AOnlyNeighbor->setEnabled(on);
    // The caption greys with its box; if no caption is found, only the box changes.
    if (auto* caption = findChild<QLabel*>(theChkAutoEdit1AOnlyNeighbor->objectName() + QStringLiteral("Caption")))
        caption->setEnabled(on);
}

void OptionsFrm::theChkAutoEdit1A_Click() {
    VM_PROC_BEGIN
    RefreshNeighbourEnabled();
    VM_PROC_REPORT(kOptionsFrmModule, QStringLiteral("theChkAutoEdit1A_Click"))
}

void OptionsFrm::cmdDefault_Click() {
    // Errors are swallowed; whatever was set before a failure stays shown, and nothing is stored
    // until OK.
    try {
        SetDefaults();
        RefreshNeighbourEnabled();
    } catch (...) {
    }
}

void OptionsFrm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Boxes are stored as 1 or 0, the values ShowFlag reads back.
    const auto flag = [](const QCheckBox* b) { return Value(int32_t(b->isChecked() ? 1 : 0)); };
    // With neither of the first two numbering buttons checked the choice falls to the last, code
    // 2, even when no button is checked at all.
    const int32_t numbering = theOptUnbrokenNumberParts->isChecked()      ? kUnbrokenNumbering
                              : theOptIndividualNumberParts->isChecked() ? kIndividualNumbering
                                                                         : kNotModifiedNumbering;
    // Only the short-fields button gives kMostText; with neither checked the memo mode is stored.
    const int32_t fields = theOptMostText->isChecked() ? kMostText : kMostMemo;
    VM_STEP(110);
    // Options shown as defaults because the stored ones could not be read are not stored.
    if (fUnread.RefusesDialogOk(kOptionsCaption)) return;
    const CommonHelper& settings = CommonHelper::instance();
    const QString& key = SettingsKeys::Product();
    mSettingsFile::Batch batch;  // the six options are written in one go
    settings.WriteSettingValue(key, programOptions::kAutoEdit1A, flag(theChkAutoEdit1A));
    settings.WriteSettingValue(key, programOptions::kAutoEdit1AOnlyNeighbor, flag(theChkAutoEdit1AOnlyNeighbor));
    settings.WriteSettingValue(key, programOptions::kAutoRoundSum, flag(theChkAutoRoundSum));
    settings.WriteSettingValue(key, programOptions::kAutoReCheckRow, flag(theChkAutoReCheckRow));
    settings.WriteSettingValue(key, programOptions::kPartsNumberingMode, Value(numbering));
    settings.WriteSettingValue(key, WorkingDataBase::kMemoModeValue, Value(fields));
    VM_STEP(120);
    // A failed commit shows the warning and keeps the dialog open, so the user can try again or
    // cancel.
    if (!batch.Commit()) {
        mZvCommonCalc::ShowWarning(mSettingsFile::NotStoredMessage(), kOptionsCaption);
        return;
    }
    accept();
    VM_PROC_REPORT(kOptionsFrmModule, QStringLiteral("theOK_Click"))
}

void OptionsFrm::theCancel_Click() { reject(); }

void OptionsFrm::keyPressEvent(QKeyEvent* aEvent) {
    // A bare Escape is swallowed so it neither rejects nor closes the dialog; Escape with a
    // modifier and every other key reach QDialog as usual.
    if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier) {
        aEvent->accept();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}

void OptionsFrm::Execute(QWidget* aOwner) {
    // TestAnswer replaces the whole dialog: no form is built and nothing is loaded or stored here.
    if (TestAnswer) {
        TestAnswer();
        return;
    }
    VM_PROC_BEGIN
    VM_STEP(100);
    OptionsFrm form(aOwner);
    form.Form_Load();
    // fUnread is known once Form_Load has run, so a notice about settings that could not be read
    // comes before the dialog opens.
    form.fUnread.TellDialogOpening(kOptionsCaption);
    VM_STEP(110);
    form.exec();  // the close box writes nothing, as "Отмена"
    VM_PROC_END(kOptionsFrmModule, QStringLiteral("Execute"))
}
