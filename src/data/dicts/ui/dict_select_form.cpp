/*
 * Shows a modal dialog that lists one classifier kind through DictListModel, filtered by what the
 * user types anywhere in the dialog. The constructor builds the controls, installs the form as the
 * event filter of itself and every child, and fills the list. Each key press then goes through
 * Form_KeyPress, which passes a changed filter to SetFilter; SetFilter refilters the model,
 * restyles the filter box and makes the first shown row current. Execute runs the dialog and
 * returns the current code on acceptance, which theOK_Click and theDict_DblClick give only when a
 * row is current.
 */
#include "data/dicts/ui/dict_select_form.h"

#include "data/dicts/dicts.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"
#include "shared/ui/filter_keys.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kDictSelectFormModule = QStringLiteral("DictSelectForm");
const QString kDictSelectCaption = QStringLiteral("Выбор из справочника");
const QString kHint =
    QStringLiteral("  Набирайте цифры и буквы кода или наименования нужного элемента справочника");

} // namespace

DictSelectForm::DictSelectForm(int aDictType, QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_dictType(aDictType) {
    setWindowTitle(kDictSelectCaption);

    auto* label = new QLabel(QStringLiteral("Фильтр:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(screenunits::TwipsToPixelsX(855));

    // Shows the filter or the hint; the user types anywhere in the form, never into this box.
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("theFilter"));
    m_filter->setReadOnly(true);
    m_filter->setFocusPolicy(Qt::NoFocus);

    m_dict = new QTableView(this);
    m_dict->setObjectName(QStringLiteral("theDict"));
    m_dict->setModel(&m_model);
    m_dict->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dict->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dict->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dict->setTabKeyNavigation(false);
    m_dict->setWordWrap(false);
    m_dict->setAlternatingRowColors(true);
    m_dict->verticalHeader()->hide();
    m_dict->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_dict->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_dict->horizontalHeader()->setStretchLastSection(true);
    m_dict->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_dict->setColumnWidth(mxDicts::DictListModel::kCodeColumn, screenunits::TwipsToPixelsX(1800));
    // A double click accepts only when a row is current, and it gives no warning.
    connect(m_dict, &QTableView::doubleClicked, this, [this] { theDict_DblClick(); });

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("theOK"));
    // As the default button, OK takes Enter, which Form_KeyPress lets through.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("theCancel"));
    for (QPushButton* button : {m_ok, m_cancel})
        button->setMinimumSize(screenunits::TwipsToPixelsX(1515), screenunits::TwipsToPixelsY(555));
    connect(m_ok, &QPushButton::clicked, this, [this] { theOK_Click(); });
    // Cancel and Esc reject the dialog, so Execute returns the empty text.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(label);
    filterRow->addWidget(m_filter, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_dict, 1);
    layout->addLayout(buttonRow);
    // The designed size, grown where the texts need more in the system's fonts.
    setFixedSize(QSize(screenunits::TwipsToPixelsX(11085), screenunits::TwipsToPixelsY(7710))
                     .expandedTo(layout->totalMinimumSize()));

    // Every key reaches the form first, whichever control has the focus.
    installEventFilter(this);
    // Only the children that exist now get the filter; a widget added later would get its keys
    // without going through Form_KeyPress.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Filling in the constructor reads the classifier table, loading it from the database on first
    // use.
    FillDict();
}

QString DictSelectForm::Execute(int aDictType, QWidget* aParent) {
    QString result;
    VM_PROC_BEGIN
    VM_STEP(100);
    // With no parent given, the active window becomes the parent.
    DictSelectForm form(aDictType, aParent ? aParent : QApplication::activeWindow());
    VM_STEP(110);
    // A rejected dialog leaves result empty.
    if (form.exec() == QDialog::Accepted) result = form.GetCurrentCode();
    VM_PROC_REPORT(kDictSelectFormModule, QStringLiteral("Execute"))
    return result;
}

void DictSelectForm::FillDict() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // An unknown kind gives no recordset and leaves the model empty; the filter is still reset, so
    // the hint shows.
    if (const mxDicts::DictRecordset* recordset = mxDicts::GetRecordsetByKind(m_dictType)) {
        VM_STEP(110);
        m_model.load(*recordset);
    }
    VM_STEP(120);
    SetFilter(QString());
    VM_PROC_END(kDictSelectFormModule, QStringLiteral("FillDict"))
}

void DictSelectForm::SetFilter(const QString& text) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_model.setFilter(text);
    VM_STEP(110);
    QFont font = this->font();
    QPalette palette = m_filter->palette();
    // A filter shows in bold in the window text colour with the cursor after it; no filter shows
    // the hint in italics in the placeholder colour with the cursor at the start.
    if (!text.isEmpty()) {
        font.setBold(true);
        palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
        m_filter->setText(text);
        m_filter->setCursorPosition(int(text.size()));
    } else {
        font.setItalic(true);
        palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
        m_filter->setText(kHint);
        m_filter->setCursorPosition(0);
    }
    m_filter->setFont(font);
    m_filter->setPalette(palette);
    m_filter->deselect();
    VM_STEP(120);
    RefreshDict();
    VM_PROC_END(kDictSelectFormModule, QStringLiteral("SetFilter"))
}

// The shown list was rebuilt: its first entry becomes current and the grid takes the focus.
void DictSelectForm::RefreshDict() {
    // When nothing matches, no row is made current, so GetCurrentCode gives the empty text and OK
    // warns.
    if (m_model.shownCount() > 0)
        m_dict->setCurrentIndex(m_model.index(0, mxDicts::DictListModel::kCodeColumn));
    m_dict->scrollToTop();
    // Focus goes to the grid so the arrows and Enter act on the list.
    m_dict->setFocus();
}

QString DictSelectForm::GetCurrentCode() const {
    return m_model.codeAt(m_dict->currentIndex().row());
}

bool DictSelectForm::eventFilter(QObject* watched, QEvent* event) {
    // Key presses of the form and of every child end here; returning true stops the key, and false
    // lets it go on to its control.
    if (event->type() == QEvent::KeyPress) return Form_KeyPress(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

// Printable characters extend the filter and Backspace shortens it; both are swallowed. Other keys
// (Enter, Esc, Tab, arrows) go on to the controls and the default and cancel buttons.
bool DictSelectForm::Form_KeyPress(QKeyEvent* event) {
    bool swallowed = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    // Apply takes the current filter and the key, says whether the key was taken, and gives the
    // new text when the filter changed.
    const filterkeys::Typed typed = filterkeys::Apply(m_model.filterText(), *event);
    swallowed = typed.taken;
    VM_STEP(110);
    if (typed.text) SetFilter(*typed.text);
    VM_PROC_REPORT(kDictSelectFormModule, QStringLiteral("Form_KeyPress"))
    return swallowed;
}

void DictSelectForm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Accepts only with a current row; otherwise it warns and the dialog stays open.
    if (!GetCurrentCode().isEmpty()) {
        accept();
        return;
    }
    VM_STEP(110);
    mZvCommonCalc::ShowWarning(QStringLiteral("Необходимо выбрать элемент справочника."), kDictSelectCaption);
    VM_PROC_REPORT(kDictSelectFormModule, QStringLiteral("theOK_Click"))
}

void DictSelectForm::theDict_DblClick() {
    if (!GetCurrentCode().isEmpty()) accept();
}
