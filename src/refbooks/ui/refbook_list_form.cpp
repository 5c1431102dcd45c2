#include "refbooks/ui/refbook_list_form.h"

#include "mainwindow/ui/form_position.h"
#include "refbooks/heap_recordset.h"
#include "refbooks/ui/grouped_header_view.h"
#include "refbooks/ui/list_commands.h"
#include "refbooks/ui/refbook_list_model.h"
#include "refbooks/ui/type_to_filter.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"
#include "shared/ui_service.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <limits>

namespace {

// Layout in twips.
constexpr int kDesignWidth = 14460;
constexpr int kMinWidth = 9600;
constexpr int kMargin = 195;
constexpr int kLabelWidth = 855;
constexpr int kButtonWidth = 1530;
constexpr int kButtonHeight = 450;

int Px(int twips) { return screenunits::TwipsToPixelsX(twips); }
int Py(int twips) { return screenunits::TwipsToPixelsY(twips); }

}  // namespace

RefBookListForm::RefBookListForm(Setup aSetup, QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint),
      m_setup(std::move(aSetup)),
      m_items(m_setup.searched) {
    setObjectName(m_setup.formName);
    setWindowTitle(m_setup.caption);
    setSizeGripEnabled(true);

    m_label = new QLabel(QStringLiteral("Фильтр:"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_filterBox = new QLineEdit(this);
    m_filterBox->setObjectName(QStringLiteral("theFilter"));
    m_filterBox->setFocusPolicy(Qt::ClickFocus);

    m_dict = new QTableView(this);
    m_dict->setObjectName(QStringLiteral("theDict"));
    m_model = new RefBookListModel(m_items, m_setup.columns, m_setup.captions, this);
    m_header = new GroupedHeaderView(m_dict);
    m_header->setMinimumSectionSize(1);
    m_dict->setHorizontalHeader(m_header);
    m_dict->setModel(m_model);
    m_dict->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dict->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dict->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dict->setTabKeyNavigation(false);
    m_dict->setWordWrap(false);
    m_dict->setAlternatingRowColors(true);
    m_dict->setCornerButtonEnabled(false);
    m_dict->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dict->verticalHeader()->hide();
    m_dict->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_dict->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_dict->viewport()->installEventFilter(this);

    const auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_add = button("Добавить", "theAdd");
    m_edit = button("Редактировать", "theEdit");
    m_delete = button("Удалить", "theDelete");
    m_delete->hide();
    m_ok = button("OK", "theOK");
    m_ok->setDefault(true);
    m_cancel = button("Отмена", "theCancel");

    connect(m_add, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        AddData();
        VM_PROC_REPORT(Module(), QStringLiteral("theAdd_Click"))
    });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        EditData();
        VM_PROC_REPORT(Module(), QStringLiteral("theEdit_Click"))
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { theOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        reject();
        VM_PROC_REPORT(Module(), QStringLiteral("theCancel_Click"))
    });

    m_commands = new ListCommands(*this);
    m_commands->AttachPopup(*m_dict);
    connect(m_commands, &ListCommands::Command, this, &RefBookListForm::HandleActionCommand);

    m_filter = new TypeToFilter(*this, *m_filterBox, *m_dict);
    connect(m_filter, &TypeToFilter::Changed, this, [this](const QString& aText) {
        VM_PROC_BEGIN
        SetFilter(aText);
        VM_PROC_REPORT(Module(), QStringLiteral("Form_KeyPress"))
    });
    m_filter->Show(QString());

    setTabOrder(m_dict, m_add);
    setTabOrder(m_add, m_edit);
    setTabOrder(m_edit, m_ok);
    setTabOrder(m_ok, m_cancel);

    const int filterHeight = m_filterBox->sizeHint().height();
    setMinimumSize(Px(kMinWidth), filterHeight + Py(540 + 1650 + kButtonHeight));
    // A hidden window gets its resize event when shown, after the list's own constructor has run.
    resize(Px(kDesignWidth), Py(m_setup.designHeight));
}

RefBookListForm::~RefBookListForm() = default;

void RefBookListForm::ShowModal() {
    if (!Form_Load()) return;
    exec();
}

bool RefBookListForm::Form_Load() {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_result.reset();
    m_rs = Recordset();
    if (!m_rs) return false;
    m_ops = std::make_unique<RefBookRecordOps>(*m_rs, m_items);
    VM_STEP(110);
    FillDict();
    VM_STEP(120);
    RestorePersistent();
    return true;
    VM_PROC_END(Module(), QStringLiteral("Form_Load"))
}

void RefBookListForm::FillDict() {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_items.Load(*m_rs);
    VM_STEP(110);
    SetFilter(QString());
    VM_PROC_END(Module(), QStringLiteral("FillDict"))
}

void RefBookListForm::SetFilter(const QString& aText) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_filter->Show(aText);
    m_items.SetFilter(aText);
    VM_STEP(110);
    RefreshDict(0);
    VM_PROC_END(Module(), QStringLiteral("SetFilter"))
}

void RefBookListForm::RefreshDict(int aRow, int aTop) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_items.Refresh();
    m_model->Reset();
    const int count = m_items.ShownCount();
    m_edit->setEnabled(count > 0);
    m_ok->setEnabled(count > 0);
    VM_STEP(110);
    if (count > 0) {
        if (aTop >= 0) m_dict->scrollTo(m_model->index(std::min(aTop, count - 1), 0), QAbstractItemView::PositionAtTop);
        m_dict->setCurrentIndex(m_model->index(std::clamp(aRow, 0, count - 1), 0));
        if (aTop < 0) m_dict->scrollTo(m_dict->currentIndex());
    }
    m_dict->setFocus(Qt::OtherFocusReason);
    VM_PROC_END(Module(), QStringLiteral("RefreshDict"))
}

int RefBookListForm::CurrentRow() const {
    const QModelIndex current = m_dict->currentIndex();
    return current.isValid() && current.row() < m_items.ShownCount() ? current.row() : -1;
}

void RefBookListForm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const int row = CurrentRow();
    if (row < 0) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Необходимо выбрать элемент справочника."), windowTitle());
        return;
    }
    VM_STEP(110);
    m_result = m_items.At(m_items.ShownItem(row)).texts;
    accept();
    VM_PROC_REPORT(Module(), QStringLiteral("theOK_Click"))
}

void RefBookListForm::HandleActionCommand(const QString& aKey) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (aKey == ListCommands::kAdd) AddData();
    else if (aKey == ListCommands::kEdit) EditData();
    else if (aKey == ListCommands::kDuplicate) DoDublicateLine();
    else if (aKey == ListCommands::kDelete) DoDeleteLine();
    VM_PROC_REPORT(Module(), QStringLiteral("HandleActionCommand"))
}

// --- Record operations: the table first, then the items, then the grid.

void RefBookListForm::AddData(std::optional<int> aItem) {
    VM_PROC_BEGIN
    VM_STEP(100);
    QStringList values;
    if (aItem) {
        values = m_items.At(*aItem).texts;
    } else {
        values = QStringList(m_rs->FieldCount());
        if (!ExecuteCard(values, m_setup.addTitle)) return;
    }
    VM_STEP(110);
    m_ops->Add(values);
    VM_STEP(120);
    RefreshDict(std::numeric_limits<int>::max());  // the last row
    VM_PROC_END(Module(), QStringLiteral("AddData"))
}

void RefBookListForm::DoDublicateLine() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const int row = CurrentRow();
    if (row >= 0) AddData(m_items.ShownItem(row));
    VM_PROC_END(Module(), QStringLiteral("DoDublicateLine"))
}

// An edited record that no longer matches the filter stays shown until the filter changes.
void RefBookListForm::EditData() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const int row = CurrentRow();
    if (row < 0) return;
    const int item = m_items.ShownItem(row);
    QStringList values = m_items.At(item).texts;
    VM_STEP(110);
    if (!ExecuteCard(values, m_setup.editTitle)) return;
    VM_STEP(120);
    if (m_ops->Edit(item, values) == RefBookRecordOps::Outcome::Mismatch) {
        mZvCommonCalc::ShowInformation(refbookops::kEditMismatchText, m_setup.mismatchTitle);
        return;
    }
    VM_STEP(130);
    m_model->RowChanged(row);
    VM_PROC_END(Module(), QStringLiteral("EditData"))
}

void RefBookListForm::DoDeleteLine() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_items.ShownCount() <= 0) return;
    if (UiService::instance().messageBox(MsgIcon::None, m_setup.deleteTitle, refbookops::kDeleteQuestion,
                                         MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    VM_STEP(110);
    const int row = CurrentRow();
    if (row < 0) return;
    if (m_ops->Delete(m_items.ShownItem(row)) == RefBookRecordOps::Outcome::Mismatch) {
        mZvCommonCalc::ShowInformation(refbookops::kDeleteMismatchText, m_setup.mismatchTitle);
        return;
    }
    VM_STEP(120);
    // The same row number (now the next record), or the new last row; the rows above stay in view.
    RefreshDict(row, std::max(0, m_dict->rowAt(0)));
    VM_PROC_END(Module(), QStringLiteral("DoDeleteLine"))
}

// --- Placement and layout.

void RefBookListForm::RestorePersistent() {
    VM_PROC_BEGIN
    VM_STEP(100);
    formposition::RestorePlacement(*this, SettingsKeys::Sub(m_setup.formName));
    VM_STEP(110);
    if (!m_mode) {
        m_ok->hide();
        m_cancel->setText(QStringLiteral("Закрыть"));
        setWindowTitle(m_setup.browseCaption);
    }
    VM_PROC_END(Module(), QStringLiteral("RestorePersistent"))
}

void RefBookListForm::StorePersistent() {
    VM_PROC_BEGIN
    formposition::StorePlacement(*this, SettingsKeys::Sub(m_setup.formName));
    VM_PROC_END(Module(), QStringLiteral("StorePersistent"))
}

// The placement is stored while the list is still on the screen (OK, Закрыть, the close box).
void RefBookListForm::done(int aResult) {
    try {
        StorePersistent();
    } catch (...) {
        mErrorHandling::ReportError(Module(), QStringLiteral("Form_Unload"), 0);
    }
    QDialog::done(aResult);
}

void RefBookListForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void RefBookListForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RefBookListForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dict->viewport()) {
        if (event->type() == QEvent::Resize) LayoutColumns();
        // A double click anywhere on the grid does what OK does, also in browse mode.
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            theOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RefBookListForm::Form_Resize() {
    const int w = width();
    const int h = height();
    const int filterHeight = m_filterBox->sizeHint().height();
    const int filterTop = Py(135);
    const int labelLeft = Px(kMargin);
    m_label->setGeometry(labelLeft, filterTop, Px(kLabelWidth), filterHeight);
    const int filterLeft = labelLeft + Px(kLabelWidth) + Px(60);
    m_filterBox->setGeometry(filterLeft, filterTop, std::max(0, w - filterLeft - labelLeft), filterHeight);
    const int gridTop = filterTop + filterHeight + Py(135);
    const int gridHeight = std::max(0, h - gridTop - Py(270) - Py(kButtonHeight));
    m_dict->setGeometry(Px(kMargin), gridTop, std::max(0, w - Px(2 * kMargin)), gridHeight);
    const int buttonTop = gridTop + gridHeight + Py(135);
    // Every caption whole, whatever the font.
    int bw = Px(kButtonWidth);
    for (const QPushButton* b : {m_add, m_edit, m_delete, m_ok, m_cancel}) bw = std::max(bw, b->sizeHint().width());
    const int bh = Py(kButtonHeight);
    m_add->setGeometry(Px(585), buttonTop, bw, bh);
    m_edit->setGeometry(m_add->x() + bw + Px(195), buttonTop, bw, bh);
    m_delete->setGeometry(m_edit->x() + bw + Px(195), buttonTop, bw, bh);
    m_cancel->setGeometry(w - bw - Px(585), buttonTop, bw, bh);
    m_ok->setGeometry(m_cancel->x() - bw - Px(195), buttonTop, bw, bh);
    LayoutColumns();
}

int RefBookListForm::CaptionLines(const QString& aText, int aWidth) const {
    const QFontMetrics fm = m_header->fontMetrics();
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, aWidth - 6), 10000), Qt::TextWordWrap, aText);
    return std::max(1, (r.height() + fm.height() - 1) / fm.height());
}
