/*
 * Runs the shared reference-book list dialog. Subclasses add pages with AddPage and then call
 * FinishPages; ShowModal loads each offered page's recordset into its items, applies the stored
 * placement and mode, and runs the dialog. Each page keeps its spec, in-memory items, grid, model,
 * recordset and record operations together in one PageState, and every command acts on the page
 * CurrentPage names. Filtering, adding, duplicating, editing and deleting change the table and
 * items first; then RefreshDict or RowChanged tells the model and moves the grid's current row. OK
 * or a double click turns the current row into m_result, and done stores the placement before the
 * dialog closes.
 */
#include "refbooks/ui/refbook_list_form.h"

#include "refbooks/heap_faults.h"
#include "refbooks/heap_recordset.h"
#include "refbooks/ui/list_commands.h"
#include "refbooks/ui/refbook_list_model.h"
#include "refbooks/ui/type_to_filter.h"
#include "shared/busy_pointer.h"
#include "shared/common_calc.h"
#include "shared/forms/ui/form_position.h"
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
constexpr int kMinWidth = 9600;
// Margins and sizes of the filter row and the button row, all in twips; Px and Py turn them into
// pixels.
constexpr int kRefbookListMargin = 195;
constexpr int kLabelWidth = 855;
constexpr int kRefbookListButtonWidth = 1530;
constexpr int kRefbookListButtonHeight = 450;

using screenunits::Px;
using screenunits::Py;

}  // namespace

RefBookListForm::RefBookListForm(const QString& aFormName, const QString& aCaption, const QString& aBrowseCaption,
                                 int aDesignWidth, int aDesignHeight, QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint),
      m_formName(aFormName),
      m_browseCaption(aBrowseCaption) {
    setObjectName(aFormName);
    setWindowTitle(aCaption);
    setSizeGripEnabled(true);

    m_label = new QLabel(QStringLiteral("Фильтр:"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_filterBox = new QLineEdit(this);
    m_filterBox->setObjectName(QStringLiteral("theFilter"));
    m_filterBox->setFocusPolicy(Qt::ClickFocus);

    const auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_add = button("Добавить", "theAdd");
    m_edit = button("Редактировать", "theEdit");
    m_delete = button("Удалить", "theDelete");
    // Hidden; deletion runs through the record commands (HandleActionCommand), though Form_Resize
    // still gives this button a place.
    m_delete->hide();
    m_ok = button("OK", "theOK");
    // OK is the default button, so Enter in the dialog presses it while it is enabled.
    m_ok->setDefault(true);
    m_cancel = button("Отмена", "theCancel");

    connect(m_add, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        AddData();
        VM_PROC_REPORT(m_formName, QStringLiteral("theAdd_Click"))
    });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        EditData();
        VM_PROC_REPORT(m_formName, QStringLiteral("theEdit_Click"))
    });
    // theOK_Click carries its own reporting, so unlike the other buttons it is connected directly.
    connect(m_ok, &QPushButton::clicked, this, [this] { theOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        reject();
        VM_PROC_REPORT(m_formName, QStringLiteral("theCancel_Click"))
    });

    const int filterHeight = m_filterBox->sizeHint().height();
    // Minimum height is the filter box plus Py(540 + 1650 + 450) = Py(2640) of gaps, grid and
    // button row.
    setMinimumSize(Px(kMinWidth), filterHeight + Py(540 + 1650 + kRefbookListButtonHeight));
    // Kept in twips; FinishPages converts it to pixels once the pages exist.
    m_designSize = QSize(aDesignWidth, aDesignHeight);
}

RefBookListForm::~RefBookListForm() {
    // The models read their page's items, which go before the dialog hides its grids: the grids fall back
    // to no model first.
    for (const auto& page : m_pages) delete page->model;
}

int RefBookListForm::AddPage(RefBookPageSpec aSpec, QTableView* aGrid) {
    // Each page lives behind its own pointer so its items keep one address while m_pages grows:
    // the model holds a reference to them, and the record operations are built over them later.
    auto page = std::make_unique<PageState>(PageState{aSpec, RefBookItems(aSpec.searchedFields), aGrid, nullptr, nullptr, nullptr});
    page->model = new RefBookListModel(page->items, aSpec.columnFields, aSpec.columnCaptions, this);
    aGrid->setModel(page->model);
    aGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    aGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    aGrid->setTabKeyNavigation(false);
    aGrid->setWordWrap(false);
    aGrid->setAlternatingRowColors(true);
    aGrid->setCornerButtonEnabled(false);
    aGrid->verticalHeader()->hide();
    aGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of one text line plus 6 pixels, so rows never grow to fit their content.
    aGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The viewport, not the grid, receives the resize and double-click events that eventFilter
    // handles.
    aGrid->viewport()->installEventFilter(this);
    m_pages.push_back(std::move(page));
    // Pages are numbered from 0 in the order they are added.
    return PageCount() - 1;
}

void RefBookListForm::FinishPages() {
    // Must run after the last AddPage: the popup menu is attached only to the grids that exist at
    // this point.
    m_commands = new ListCommands(*this);
    for (const auto& page : m_pages) m_commands->AttachPopup(*page->grid);
    connect(m_commands, &ListCommands::Command, this, &RefBookListForm::HandleActionCommand);

    // Typing starts out aimed at page 0's grid; PageBecameCurrent moves it to another page's grid.
    m_filter = new TypeToFilter(*this, *m_filterBox, *GridOf(0));
    connect(m_filter, &TypeToFilter::Changed, this, [this](const QString& aText) {
        VM_PROC_BEGIN
        SetFilter(aText);
        VM_PROC_REPORT(m_formName, QStringLiteral("Form_KeyPress"))
    });
    m_filter->Show(QString());

    setTabOrder(m_add, m_edit);
    setTabOrder(m_edit, m_ok);
    setTabOrder(m_ok, m_cancel);
    // The design size is in twips, e.g. 14460 by 7680 becomes Px(14460) by Py(7680) pixels.
    resize(Px(m_designSize.width()), Py(m_designSize.height()));
}

void RefBookListForm::ShowModal() {
    // If Form_Load raises (no database), exec is never reached and nothing is shown.
    Form_Load();
    exec();
}

void RefBookListForm::Form_Load() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A list of many records takes a while to read before anything shows.
    const BusyPointer busy;
    // A result from an earlier showing of the same form is dropped, so closing without OK gives
    // none.
    m_result.reset();
    for (int p = 0; p < PageCount(); ++p) {
        // A page not offered gets no recordset or operations here.
        if (!Offered(p)) continue;
        PageState& page = *m_pages[size_t(p)];
        page.rs = page.spec.recordset();
        if (!page.rs) heapfaults::RaiseNoDatabase();
        // The operations are built over both the recordset and the page's items, and are rebuilt
        // on every load.
        page.ops = std::make_unique<RefBookRecordOps>(*page.rs, page.items);
    }
    VM_STEP(110);
    FillDict();
    VM_STEP(120);
    RestorePersistent();
    VM_PROC_END(m_formName, QStringLiteral("Form_Load"))
}

// A page not offered is not read at all.
void RefBookListForm::FillDict() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Only the pages Form_Load gave a recordset are read.
    for (const auto& page : m_pages)
        if (page->rs) page->items.Load(*page->rs);
    VM_STEP(110);
    // Clears the filter, which narrows only the current page and puts its grid on row 0.
    SetFilter(QString());
    VM_PROC_END(m_formName, QStringLiteral("FillDict"))
}

void RefBookListForm::SetFilter(const QString& aText) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_filter->Show(aText);
    // Only the current page is narrowed; the other pages take the filter text when
    // PageBecameCurrent runs for them.
    Current().items.SetFilter(aText);
    VM_STEP(110);
    // The filter has just recomputed the shown rows, so RefreshDict skips its own recompute and
    // starts at row 0, scrolling only as far as needed.
    RefreshDict(0, -1, false);
    VM_PROC_END(m_formName, QStringLiteral("SetFilter"))
}

void RefBookListForm::PageBecameCurrent() {
    VM_PROC_BEGIN
    VM_STEP(100);
    PageState& page = Current();
    // Typing now narrows the new page's grid, and the text already typed is applied to its items.
    m_filter->SetGrid(*page.grid);
    page.items.SetFilter(m_filter->Text());
    VM_STEP(110);
    RefreshDict(0, -1, false);
    VM_PROC_REPORT(m_formName, QStringLiteral("theSSActiveTabs_TabClick"))
}

void RefBookListForm::RefreshDict(int aRow, int aTop, bool aRecompute) {
    VM_PROC_BEGIN
    VM_STEP(100);
    PageState& page = Current();
    // Recomputes the shown rows from the items; callers pass false when SetFilter has just done
    // it.
    if (aRecompute) page.items.Refresh();
    // After the reset, the view rereads every row from the items.
    page.model->Reset();
    const int count = page.items.ShownCount();
    // Edit and OK need a row; with an empty list both are disabled and no row is made current.
    m_edit->setEnabled(count > 0);
    m_ok->setEnabled(count > 0);
    VM_STEP(110);
    QTableView* grid = page.grid;
    if (count > 0) {
        // When aTop is given, that row (at most the last) is scrolled to the top first; the
        // current row is then clamped into 0..count-1, e.g. aRow 7 over 5 rows becomes row 4.
        if (aTop >= 0) grid->scrollTo(page.model->index(std::min(aTop, count - 1), 0), QAbstractItemView::PositionAtTop);
        grid->setCurrentIndex(page.model->index(std::clamp(aRow, 0, count - 1), 0));
        // Without aTop, the grid scrolls only as far as needed to show the current row.
        if (aTop < 0) grid->scrollTo(grid->currentIndex());
    }
    grid->setFocus(Qt::OtherFocusReason);
    VM_PROC_END(m_formName, QStringLiteral("RefreshDict"))
}

int RefBookListForm::CurrentRow() const {
    const PageState& page = Page(CurrentPage());
    const QModelIndex current = page.grid->currentIndex();
    // Gives -1 when nothing is current or the current index points past the shown rows.
    return current.isValid() && current.row() < page.items.ShownCount() ? current.row() : -1;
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
    const PageState& page = Current();
    PickArray result;
    // The pick is the optional tag followed by every text of the record, e.g. tag "ЮЛ" and texts
    // A, B give "ЮЛ", A, B.
    if (!page.spec.resultTag.isEmpty()) result << page.spec.resultTag;
    result << page.items.Texts(page.items.ShownItem(row));
    m_result = result;
    // accept goes through done, which stores the placement before the dialog closes.
    accept();
    VM_PROC_REPORT(m_formName, QStringLiteral("theOK_Click"))
}

void RefBookListForm::HandleActionCommand(const QString& aKey) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Keys other than these four do nothing.
    if (aKey == ListCommands::kAdd) AddData();
    else if (aKey == ListCommands::kEdit) EditData();
    else if (aKey == ListCommands::kDuplicate) DoDublicateLine();
    else if (aKey == ListCommands::kDelete) DoDeleteLine();
    VM_PROC_REPORT(m_formName, QStringLiteral("HandleActionCommand"))
}

// --- Record operations on the current page: the table first, then the items, then the grid.

void RefBookListForm::AddData(std::optional<int> aItem) {
    VM_PROC_BEGIN
    VM_STEP(100);
    PageState& page = Current();
    if (aItem) {
        VM_STEP(110);
        // Duplicating: the chosen item's texts are added as they are, with no card.
        page.ops->Add(page.items.Texts(*aItem));
    } else {
        // Stored while the card still shows: a failure keeps it open with what was typed.
        QStringList values(page.spec.values);
        const auto store = [&page](const QStringList& aValues) {
            page.ops->Add(aValues);
            // Adding has no refusal to report, so the store always lets the card close.
            return true;
        };
        // The card returns false when closed without OK; nothing was stored then, and the grid
        // stays as it was.
        if (!page.spec.card(values, page.spec.addTitle, this, store)) return;
    }
    VM_STEP(120);
    // Recomputes the rows, and the huge row number clamps to the last one, e.g. 12 rows give row
    // 11.
    RefreshDict(std::numeric_limits<int>::max());  // the last row
    VM_PROC_END(m_formName, QStringLiteral("AddData"))
}

void RefBookListForm::DoDublicateLine() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const int row = CurrentRow();
    // With no current row, nothing is duplicated.
    if (row >= 0) AddData(Current().items.ShownItem(row));
    VM_PROC_END(m_formName, QStringLiteral("DoDublicateLine"))
}

// An edited record that no longer matches the filter stays shown until the filter changes.
void RefBookListForm::EditData() {
    VM_PROC_BEGIN
    VM_STEP(100);
    PageState& page = Current();
    const int row = CurrentRow();
    // Nothing current: no card is shown.
    if (row < 0) return;
    const int item = page.items.ShownItem(row);
    QStringList values = page.items.Texts(item);
    VM_STEP(110);
    // Stored while the card still shows, as adding does: a record that fails the test or cannot be
    // written keeps the card open with what was typed.
    const auto store = [&page, item](const QStringList& aValues) {
        // Only Done closes the card; any other outcome shows the refusal and keeps the card open.
        if (page.ops->Edit(item, aValues) == RefBookRecordOps::Outcome::Done) return true;
        mZvCommonCalc::ShowInformation(refbookops::kEditMismatchText, page.spec.mismatchTitle);
        return false;
    };
    if (!page.spec.card(values, page.spec.editTitle, this, store)) return;
    VM_STEP(120);
    // Only that row is redrawn; the shown rows are not recomputed.
    page.model->RowChanged(row);
    VM_PROC_END(m_formName, QStringLiteral("EditData"))
}

void RefBookListForm::DoDeleteLine() {
    VM_PROC_BEGIN
    VM_STEP(100);
    PageState& page = Current();
    // An empty page is never asked about.
    if (page.items.ShownCount() <= 0) return;
    if (UiService::instance().messageBox(MsgIcon::None, page.spec.questionTitle, refbookops::kDeleteQuestion,
                                         MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    VM_STEP(110);
    // The current row is checked after the answer; with none, nothing is deleted.
    const int row = CurrentRow();
    if (row < 0) return;
    // A Mismatch outcome leaves the page as it was and only tells the user why.
    if (page.ops->Delete(page.items.ShownItem(row)) == RefBookRecordOps::Outcome::Mismatch) {
        mZvCommonCalc::ShowInformation(refbookops::kDeleteMismatchText, page.spec.mismatchTitle);
        return;
    }
    VM_STEP(120);
    // The same row number (now the next record), or the new last row; the rows above stay in view.
    RefreshDict(row, std::max(0, page.grid->rowAt(0)));
    VM_PROC_END(m_formName, QStringLiteral("DoDeleteLine"))
}

// --- Placement and layout.

void RefBookListForm::RestorePersistent() {
    VM_PROC_BEGIN
    VM_STEP(100);
    formposition::RestorePlacement(*this, SettingsKeys::Sub(m_formName));
    VM_STEP(110);
    // Browse mode: no OK, the cancel button becomes "Закрыть", and the browse caption replaces the
    // pick caption.
    if (!m_mode) {
        m_ok->hide();
        m_cancel->setText(QStringLiteral("Закрыть"));
        setWindowTitle(m_browseCaption);
    }
    VM_STEP(120);
    RestorePages();
    VM_PROC_END(m_formName, QStringLiteral("RestorePersistent"))
}

void RefBookListForm::StorePersistent() {
    VM_PROC_BEGIN
    VM_STEP(100);
    formposition::StorePlacement(*this, SettingsKeys::Sub(m_formName));
    VM_STEP(110);
    StorePages();
    VM_PROC_END(m_formName, QStringLiteral("StorePersistent"))
}

// The placement is stored while the list is still on the screen (OK, Закрыть, the close box).
void RefBookListForm::done(int aResult) {
    // A failure to store the placement is reported but never stops the dialog from closing.
    try {
        StorePersistent();
    } catch (...) {
        mErrorHandling::ReportError(m_formName, QStringLiteral("Form_Unload"), 0);
    }
    QDialog::done(aResult);
}

void RefBookListForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void RefBookListForm::keyPressEvent(QKeyEvent* event) {
    // Esc is consumed here, so QDialog's own Esc handling, which would reject the dialog, never
    // runs.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RefBookListForm::eventFilter(QObject* watched, QEvent* event) {
    // Only the grids' viewports are watched; on a resize, the page owning that viewport gets its
    // columns laid out again.
    for (int p = 0; p < PageCount(); ++p) {
        if (watched != GridOf(p)->viewport()) continue;
        if (event->type() == QEvent::Resize) LayoutColumns(p);
        // A double click anywhere on the grid does what OK does, also in browse mode.
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            theOK_Click();
            // The double click is consumed; theOK_Click may already have closed the dialog.
            return true;
        }
    }
    // A resize is not consumed and still reaches the viewport.
    return QDialog::eventFilter(watched, event);
}

void RefBookListForm::Form_Resize() {
    const int w = width();
    const int h = height();
    const int filterHeight = m_filterBox->sizeHint().height();
    const int filterTop = Py(135);
    const int labelLeft = Px(kRefbookListMargin);
    m_label->setGeometry(labelLeft, filterTop, Px(kLabelWidth), filterHeight);
    const int filterLeft = labelLeft + Px(kLabelWidth) + Px(60);
    // The filter box runs from the label plus a Px(60) gap to a right margin equal to the label's
    // left margin, and never gets a negative width.
    m_filterBox->setGeometry(filterLeft, filterTop, std::max(0, w - filterLeft - labelLeft), filterHeight);
    const int bodyTop = filterTop + filterHeight + Py(135);
    // The grids get what is left after the filter row, the gaps and the button row, so the buttons
    // end about Py(135) above the bottom unless this height is clamped to 0.
    const int bodyHeight = std::max(0, h - bodyTop - Py(270) - Py(kRefbookListButtonHeight));
    LayoutBody(QRect(0, bodyTop, w, bodyHeight));
    const int buttonTop = bodyTop + bodyHeight + Py(135);
    // Every caption whole, whatever the font.
    int bw = Px(kRefbookListButtonWidth);
    // The hidden delete button's caption counts too.
    for (const QPushButton* b : {m_add, m_edit, m_delete, m_ok, m_cancel}) bw = std::max(bw, b->sizeHint().width());
    const int bh = Py(kRefbookListButtonHeight);
    // Add, edit and delete run from the left margin Px(585) with Px(195) gaps; cancel sits at the
    // right margin, and OK just to its left.
    m_add->setGeometry(Px(585), buttonTop, bw, bh);
    m_edit->setGeometry(m_add->x() + bw + Px(195), buttonTop, bw, bh);
    m_delete->setGeometry(m_edit->x() + bw + Px(195), buttonTop, bw, bh);
    m_cancel->setGeometry(w - bw - Px(585), buttonTop, bw, bh);
    m_ok->setGeometry(m_cancel->x() - bw - Px(195), buttonTop, bw, bh);
    // Columns are laid out after LayoutBody has placed the grids.
    for (int p = 0; p < PageCount(); ++p) LayoutColumns(p);
}
