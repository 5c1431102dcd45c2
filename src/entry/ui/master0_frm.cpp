/*
 * A modal dialog that collects one deal: tab "1A" holds the deal's fields, built from the row
 * editor's first page, and tab "1B" holds a DealRowsGrid over a DealRowsModel. The deal number box
 * sits over the blank end of tab "1A"'s caption, on the tab strip itself. The grid only names
 * commands and picks; this form runs them against the model, confirms deletes, and opens
 * reference-book lists for the pick columns. OK gathers the number, the fields and the rows into a
 * DealEntry and passes it to the store given to ShowModal. Every close goes through done, which
 * asks first when nothing was stored and then writes the column widths, the placement and the tab
 * to the settings.
 */
#include "entry/ui/master0_frm.h"

#include "data/document/column_catalog.h"
#include "entry/deal_rows_model.h"
#include "entry/row_editor_binding.h"
#include "entry/row_editor_pages.h"
#include "refbooks/ui/code_list_box.h"
#include "entry/ui/deal_rows_grid.h"
#include "entry/ui/row_editor_page_builder.h"
#include "refbooks/refbook_launchers.h"
#include "shared/forms/ui/form_position.h"
#include "shared/program_error.h"
#include "shared/settings_file.h"
#include "shared/ui/box_limit.h"
#include "shared/ui/screen_area.h"
#include "shared/ui/screen_units.h"
#include "shared/ui/scrolling_page.h"
#include "shared/ui_service.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The form's object name and the module named in its error reports.
const QString kMaster0FrmModule = QStringLiteral("Master0Frm");

using screenunits::Px;
using screenunits::Py;

// The caption of tab "1A" ends in 15 blanks, over which the deal number's box stands.
const QString kCaption1A = QStringLiteral(" Сведения о сделке (группе однородных сделок), порядковый номер") + QString(15, QLatin1Char(' '));
const QString kCaption1B = QStringLiteral(" Сведения о предметах сделки ");
// Asked in done whenever the form closes without a stored deal.
const QString kCloseQuestion =
    QStringLiteral("ВНИМАНИЕ! Введённые данные не будут записаны в уведомление!\r\n\r\nВы уверены?");

// Design measures, twips.
constexpr int kMaster0DesignWidth = 15330;
constexpr int kMaster0DesignHeight = 11055;
// The tab control takes the window's height less this band, which holds the buttons.
constexpr int kButtonsBand = 720;
// The buttons' top edge stands this far above the window's bottom.
constexpr int kButtonsFromBottom = 585;
constexpr int kMaster0ButtonHeight = 450;
constexpr int kMaster0ButtonWidth = 1530;
constexpr int kOkWidth = 2235;
constexpr int kEdgeGap = 585;
constexpr int kOkGap = 195;
// The smallest window: 962 x 620 pixels and 450 twips outside, less a frame of 4 pixels and a
// caption of 23 inside.
constexpr int kMinWidthPx = 962 - 2 * 4;
// Works out to 954 by 597 pixels; the deal page's least width is 946.
constexpr int kMinHeightPx = 620 + 2 * 4 - 23 - 2 * 4;
// The deal's page in the smallest window, within the tab's frame; narrower, it scrolls across.
constexpr int kLeastPageWidthPx = kMinWidthPx - 2 * 4;

// A grid command: the key the grid or menu sends, its menu caption, and whether it needs at least
// one row.
struct CommandItem {
    const char* key;
    const char* caption;
    bool needsRow;
};

// The commands HandleActionCommand knows; any other key is ignored. The popup menu offers all but
// "clear_selected", which only the Delete key sends.
const CommandItem kCommands[] = {
    {"add_line", "Добавить пустую строку в конец", false},
    {"insert_line", "Вставить пустую строку", true},
    {"dublicate_line", "Дублировать строку", true},
    {"delete_line", "Удалить строку", true},
    {"clear_selected", "Очистить выделенные ячейки", true},
    {"cb_copy", "Копировать", true},
    {"cb_paste", "Вставить", true},
};

// Linear search by key; nullptr for an unknown key.
const CommandItem* FindCommand(const QString& aKey) {
    for (const CommandItem& c : kCommands)
        if (aKey == QLatin1String(c.key)) return &c;
    return nullptr;
}

// The tab strip with a box laid over the blanks that end one tab's caption; the tab widens where
// the blanks are narrower than the box.
class OverlayTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

    // The box is made a child of the strip so it moves with it. updateGeometry makes the strip ask
    // for tab sizes again, since the overlaid tab's width depends on the box.
    void SetOverlay(int aTab, QWidget* aBox, int aBlanks) {
        m_tab = aTab;
        m_box = aBox;
        m_blanks = aBlanks;
        aBox->setParent(this);
        updateGeometry();
        Place();
    }

protected:
    // Every tab is made at least 6 pixels taller than the box, so the strip's height fits it.
    QSize tabSizeHint(int index) const override {
        QSize s = QTabBar::tabSizeHint(index);
        if (index == m_tab && m_box) s.rwidth() += Extra();
        s.setHeight(std::max(s.height(), m_box ? m_box->sizeHint().height() + 6 : 0));
        return s;
    }
    void resizeEvent(QResizeEvent* event) override {
        QTabBar::resizeEvent(event);
        Place();
    }
    // The tab rectangles change on resize, on layout change and on first showing; each time, the
    // box is placed again over its tab.
    void tabLayoutChange() override {
        QTabBar::tabLayoutChange();
        Place();
    }
    void showEvent(QShowEvent* event) override {
        QTabBar::showEvent(event);
        Place();
    }

private:
    // The width of the caption's trailing blanks. Extra doubles what the box and its 8-pixel
    // margin lack beside them: a 70-pixel box over 45 pixels of blanks widens the tab by 2 × 33 =
    // 66.
    int BlanksWidth() const { return fontMetrics().horizontalAdvance(QString(m_blanks, QLatin1Char(' '))); }
    // The caption is centred: the tab grows by twice what the box lacks beside the blanks.
    int Extra() const { return std::max(0, 2 * (m_box->width() + 8 - BlanksWidth())); }
    // The caption is centred in the tab, so its end is the tab's centre plus half its width; the
    // box starts 4 pixels into the blanks, but never closer than 4 pixels to the tab's right edge.
    // With a centre of 200, a caption of 300, blanks of 45, a right edge of 420 and a box of 70,
    // the box starts at min(309, 346) = 309.
    void Place() {
        if (!m_box || m_tab < 0 || m_tab >= count()) return;
        const QRect tab = tabRect(m_tab);
        const int textWidth = fontMetrics().horizontalAdvance(tabText(m_tab));
        const int textEnd = tab.center().x() + (textWidth + 1) / 2;
        const int left = std::min(textEnd - BlanksWidth() + 4, tab.right() - 4 - m_box->width());
        // The box is centred vertically and raised above the strip's painting.
        m_box->move(left, tab.top() + (tab.height() - m_box->height()) / 2);
        m_box->raise();
    }

    int m_tab = -1;
    QWidget* m_box = nullptr;
    int m_blanks = 0;
};

// Only so the form can reach the OverlayTabBar it installs.
class OverlayTabWidget : public QTabWidget {
public:
    explicit OverlayTabWidget(QWidget* parent) : QTabWidget(parent) { setTabBar(new OverlayTabBar(this)); }
    OverlayTabBar* Bar() const { return static_cast<OverlayTabBar*>(tabBar()); }
};

}  // namespace

// The order matters. The model must exist before BuildTabs gives it to the grid, and the buttons
// before RestorePersistent, whose tab switch shows or hides theAdd. ArrangeControls comes last, so
// the restored size is used.
Master0Frm::Master0Frm(QWidget* parent) : QDialog(parent) {
    VM_PROC_BEGIN
    setObjectName(kMaster0FrmModule);
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(roweditor::LabelFont());
    // Lowered to what a smaller screen leaves it: the deal's page then scrolls.
    screenarea::SetLeastSize(*this, QSize(kMinWidthPx, kMinHeightPx));
    // The design size in twips, turned into pixels; RestorePersistent may then replace it.
    resize(Px(kMaster0DesignWidth), Py(kMaster0DesignHeight));
    VM_STEP(100);
    fRows = new DealRowsModel(this);
    BuildTabs();
    BuildButtons();
    BuildMenu();
    VM_STEP(110);
    RestorePersistent();
    ArrangeControls();
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("Form_Load"))
}

Master0Frm::~Master0Frm() = default;

void Master0Frm::BuildTabs() {
    auto* tabs = new OverlayTabWidget(this);
    theSSActiveTabs = tabs;
    theSSActiveTabs->setObjectName(QStringLiteral("theSSActiveTabs"));
    theSSActiveTabs->tabBar()->setElideMode(Qt::ElideNone);
    // The tabs never scroll: all of them always show.
    theSSActiveTabs->setUsesScrollButtons(false);

    // Tab "1A": the deal's fields, laid out as the row editor's first page; they scroll where the
    // window is smaller than they need.
    auto* panel2 = new QWidget;
    panel2->setObjectName(QStringLiteral("SSActiveTabPanel2"));
    auto* layout2 = new QVBoxLayout(panel2);
    layout2->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = NewFieldsArea(panel2);
    scroll->setObjectName(QStringLiteral("theDealFields"));
    auto* picture = new roweditor::PagePicture(scroll);
    // Beside its scroll bar.
    picture->setMinimumWidth(kLeastPageWidthPx - scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
    scroll->setWidget(picture);
    layout2->addWidget(scroll);
    // Page 1's rows supply the deal's fields. Each field's control comes from NewControl, which
    // also records it in fControls by column.
    const roweditor::PageSpec& spec = roweditor::Pages().at(0);
    const roweditor::BuiltPage page =
        roweditor::BuildPage(spec, picture, {roweditor::LabelFont(), roweditor::BoldFont()},
                             [this](int aColumn, QWidget* aParent) { return NewControl(aColumn, aParent); });
    // The built page is captured by value. On each resize the picture is made as tall as its
    // fields need at the new width, and then the fields are laid out again.
    picture->onResize = [page, picture] {
        // As tall as the fields need at this width, however low the window.
        picture->setMinimumHeight(roweditor::HeightNeeded(page, picture->width()));
        roweditor::FlowPage(page);
    };
    QPalette pal = picture->palette();
    pal.setColor(QPalette::Window, screenunits::ToQColor(spec.backColour));
    picture->setPalette(pal);
    picture->setAutoFillBackground(true);

    // Tab "1B": the rows.
    auto* panel1 = new QWidget;
    panel1->setObjectName(QStringLiteral("SSActiveTabPanel1"));
    auto* layout1 = new QVBoxLayout(panel1);
    layout1->setContentsMargins(0, 0, 0, 0);
    theGrid = new DealRowsGrid(panel1);
    theGrid->SetRowsModel(fRows);
    layout1->addWidget(theGrid);

    // Index 0 is "1A" and index 1 is "1B"; SelectedTabKey, theSSActiveTabs_TabClick, showEvent and
    // eventFilter all rely on this.
    theSSActiveTabs->addTab(panel2, kCaption1A);
    theSSActiveTabs->addTab(panel1, kCaption1B);

    // The deal number on the strip, over the blanks of tab "1A".
    theText1A_010 = new QLineEdit(this);
    theText1A_010->setObjectName(QStringLiteral("theText1A_010"));
    // The deal number takes the typing limit of document column 1.
    boxlimit::LimitTyping(*theText1A_010, mxBigData::GetColumnProps(1)->DataWidth);
    QFont bold(QStringLiteral("Arial"));
    bold.setStyleHint(QFont::SansSerif);
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    theText1A_010->setFont(bold);
    const QFontMetrics fm(bold);
    // Wide enough for seven zeros in its bold face plus 10 pixels, and as tall as the face plus 6.
    theText1A_010->resize(fm.horizontalAdvance(QStringLiteral("0000000")) + 10, fm.height() + 6);
    // Filtered so that Down can leave the box (see eventFilter).
    theText1A_010->installEventFilter(this);
    // Tab 0, over the 15 blanks that end kCaption1A.
    tabs->Bar()->SetOverlay(0, theText1A_010, 15);

    connect(theSSActiveTabs, &QTabWidget::currentChanged, this, &Master0Frm::theSSActiveTabs_TabClick);
    connect(theGrid, &DealRowsGrid::Command, this, &Master0Frm::HandleActionCommand);
    connect(theGrid, &DealRowsGrid::PickRequested, this, &Master0Frm::Pick);
    connect(theGrid, &DealRowsGrid::PopupRequested, this, &Master0Frm::RunPopupMenuOnCell);
    // Up in the grid's first row goes back to the deal number.
    connect(theGrid, &DealRowsGrid::UpFromFirstRow, this, [this] { theText1A_010->setFocus(Qt::OtherFocusReason); });
    // With an empty model this leaves no current cell.
    theGrid->SetCurrentCell(1, 0);
}

// The control of a deal field: the row editor's kind and list, the length of its document column.
QWidget* Master0Frm::NewControl(int aColumn, QWidget* aParent) {
    // The row editor's binding decides the kind: a list column gets a CodeListBox, and any other
    // gets a line edit limited to the document column's width and aligned right where the binding
    // says.
    const roweditor::ColumnBinding* binding = roweditor::BindingOf(aColumn);
    QWidget* w = nullptr;
    if (binding->kind == roweditor::ControlKind::List) {
        w = new CodeListBox(binding->list, aParent);
    } else {
        auto* box = new QLineEdit(aParent);
        boxlimit::LimitTyping(*box, mxBigData::GetColumnProps(aColumn)->DataWidth);
        if (binding->rightAligned) box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w = box;
    }
    w->setObjectName(QLatin1String(binding->control));
    // Sized to the page's design width for the column, and 315 twips tall.
    w->resize(Px(roweditor::FieldWidth(aColumn)), Py(315));
    fControls[size_t(aColumn)] = w;
    return w;
}

// Only columns 2 to 35 have controls; any other column gives nullptr.
QWidget* Master0Frm::Control(int aColumn) const {
    return aColumn >= 2 && aColumn <= 35 ? fControls[size_t(aColumn)] : nullptr;
}

void Master0Frm::BuildButtons() {
    theOK = new QPushButton(QStringLiteral("Записать в уведомление"), this);
    theOK->setObjectName(QStringLiteral("theOK"));
    theCancel = new QPushButton(QStringLiteral("Отмена"), this);
    theCancel->setObjectName(QStringLiteral("theCancel"));
    theAdd = new QPushButton(QStringLiteral("Добавить"), this);
    theAdd->setObjectName(QStringLiteral("theAdd"));
    // theAdd shows only on tab "1B" (see theSSActiveTabs_TabClick).
    theAdd->hide();
    // Enter in a box presses nothing: the deal goes only by its button.
    for (QPushButton* b : {theOK, theCancel, theAdd}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(theOK, &QPushButton::clicked, this, &Master0Frm::theOK_Click);
    // Cancel, like Escape and the close box, reaches done, which asks before closing.
    connect(theCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(theAdd, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        AddData();
        VM_PROC_REPORT(kMaster0FrmModule, QStringLiteral("theAdd_Click"))
    });
}

void Master0Frm::BuildMenu() {
    fPopupMenu = new QMenu(this);
    fPopupMenu->setObjectName(QStringLiteral("popup"));
}

// The tabs fill the width above the buttons band. Cancel stands at the right edge and OK to its
// left after a gap, at least its design width or as wide as its caption needs. Add stands at the
// left edge. Any throw leaves the controls where they were.
void Master0Frm::ArrangeControls() {
    // Each step on its own: a failing one leaves its controls where they are.
    try {
        const int w = width(), h = height();
        theSSActiveTabs->setGeometry(0, 0, w, std::max(0, h - Py(kButtonsBand)));
        const int top = h - Py(kButtonsFromBottom);
        theAdd->setGeometry(Px(kEdgeGap), top, Px(kMaster0ButtonWidth), Py(kMaster0ButtonHeight));
        const int cancelLeft = w - Px(kEdgeGap) - Px(kMaster0ButtonWidth);
        theCancel->setGeometry(cancelLeft, top, Px(kMaster0ButtonWidth), Py(kMaster0ButtonHeight));
        const int okWidth = std::max(Px(kOkWidth), theOK->sizeHint().width());
        theOK->setGeometry(cancelLeft - Px(kOkGap) - okWidth, top, okWidth, Py(kMaster0ButtonHeight));
    } catch (...) {
    }
}

void Master0Frm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ArrangeControls();
}

// The store is kept for theOK_Click; exec blocks until done closes the form.
void Master0Frm::ShowModal(const FormStore<DealEntry>& aStore) {
    VM_PROC_BEGIN
    fStore = aStore;
    exec();
    VM_PROC_REPORT(kMaster0FrmModule, QStringLiteral("ShowModal"))
}

// The placement, then the columns, then the tab; a value that cannot be read takes its default.
void Master0Frm::RestorePersistent() {
    VM_PROC_BEGIN
    VM_STEP(100);
    formposition::RestorePlacement(*this, dealentrysettings::SettingsKey());
    VM_STEP(110);
    // Widths come at the first showing, when the grid's width is known; the stored ones already now.
    dealentrysettings::Widths stored{};
    stored.fill(0);
    dealentrysettings::ReadWidths(stored);
    // Stored widths count only when the first one is positive; otherwise showEvent works them out
    // from the grid's room.
    fWidthsStored = stored[0] > 0;
    if (fWidthsStored) {
        // A column whose own value is unreadable keeps a default worked out at the first showing.
        dealentrysettings::Widths fallback = dealentrysettings::DefaultWidths(screenunits::PixelsToTwipsX(width()));
        for (int c = 0; c < dealrows::kColumns; ++c)
            if (stored[size_t(c)] < 1) stored[size_t(c)] = fallback[size_t(c)];
        ApplyWidths(stored);
    }
    VM_STEP(120);
    try {
        // Any stored value other than kTab1A selects tab "1B"; a throwing read keeps the current
        // tab.
        theSSActiveTabs->setCurrentIndex(dealentrysettings::ReadSelectedTab() == dealentrysettings::kTab1A ? 0 : 1);
    } catch (...) {
    }
    // Called directly because setCurrentIndex emits no change when the tab is already current, and
    // theAdd must still match the tab.
    theSSActiveTabs_TabClick(theSSActiveTabs->currentIndex());
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("RestorePersistent"))
}

// Twips to pixels, with at least 1 pixel per column.
void Master0Frm::ApplyWidths(const dealentrysettings::Widths& aWidths) {
    for (int c = 0; c < dealrows::kColumns; ++c) theGrid->setColumnWidth(c, std::max(1, Px(aWidths[size_t(c)])));
}

// The reverse of ApplyWidths: pixels back to twips for the settings.
dealentrysettings::Widths Master0Frm::ColumnWidths() const {
    dealentrysettings::Widths w{};
    for (int c = 0; c < dealrows::kColumns; ++c) w[size_t(c)] = screenunits::PixelsToTwipsX(theGrid->columnWidth(c));
    return w;
}

void Master0Frm::StorePersistent() {
    VM_PROC_BEGIN
    mSettingsFile::Batch batch;  // the form's settings reach the file together
    VM_STEP(100);
    dealentrysettings::WriteWidths(ColumnWidths());
    VM_STEP(110);
    formposition::StorePlacement(*this, dealentrysettings::SettingsKey());
    VM_STEP(120);
    dealentrysettings::WriteSelectedTab(SelectedTabKey());
    batch.Commit();
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("StorePersistent"))
}

QString Master0Frm::SelectedTabKey() const {
    return theSSActiveTabs->currentIndex() == 0 ? dealentrysettings::kTab1A : dealentrysettings::kTab1B;
}

void Master0Frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing sets widths and focus.
    if (fShown) return;
    fShown = true;
    VM_PROC_BEGIN
    if (!fWidthsStored) {
        // The room the columns share: the grid's page less its frame, one pixel and the scroll bar.
        const int room = theSSActiveTabs->currentWidget()->width() - theGrid->ReservedWidth() - 1;
        const dealentrysettings::Widths d = dealentrysettings::DefaultWidths(screenunits::PixelsToTwipsX(room));
        ApplyWidths(d);
        // Rounding to pixels must not push the last column past the edge.
        int used = 0;
        for (int c = 0; c < dealrows::kColumns - 1; ++c) used += theGrid->columnWidth(c);
        // kTerritoryCol takes what the first kColumns − 1 columns leave: with 880 of room and 795
        // used, 85 pixels.
        theGrid->setColumnWidth(dealrows::kTerritoryCol, std::max(1, room - used));
    }
    // Focus goes to the tab that shows: the grid for "1B", the deal number for "1A".
    if (theSSActiveTabs->currentIndex() == 1) theGrid->setFocus(Qt::OtherFocusReason);
    else theText1A_010->setFocus(Qt::OtherFocusReason);
    VM_PROC_REPORT(kMaster0FrmModule, QStringLiteral("Form_Activate"))
}

// Add belongs to the rows, so it shows only on tab 1.
void Master0Frm::theSSActiveTabs_TabClick(int aIndex) { theAdd->setVisible(aIndex == 1); }

// Down in the deal number goes on to the rows when they show, else to the first field.
bool Master0Frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == theText1A_010 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        if (theSSActiveTabs->currentIndex() == 1) theGrid->setFocus(Qt::OtherFocusReason);
        else if (QWidget* first = Control(2)) first->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Master0Frm::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A cell still being edited is committed first, so it counts in the rows.
    theGrid->CommitEdit();
    DealEntry deal;
    deal.deal.reserve(35);
    // deal.deal is the deal number followed by columns 2 to 35 in order, 35 values in all. A list
    // gives its code; every other control was built as a line edit and gives its text.
    deal.deal << theText1A_010->text();
    for (int c = 2; c <= 35; ++c) {
        QWidget* w = fControls[size_t(c)];
        if (auto* list = qobject_cast<CodeListBox*>(w)) deal.deal << list->Code();
        else deal.deal << static_cast<QLineEdit*>(w)->text();
    }
    VM_STEP(110);
    // The rows are taken from the model's store as they stand.
    deal.rows = fRows->Store().Rows();
    // Stored while the form still shows: a store that fails is reported over it and the whole deal
    // stays, for "Записать в уведомление" again or another way out.
    VM_STEP(120);
    // With no store set, the deal is accepted without being stored. A failed store returns with
    // the form still open.
    if (fStore && !fStore(deal)) return;
    // Set before accept so that done closes without asking.
    fResult = std::move(deal);
    accept();
    VM_PROC_REPORT(kMaster0FrmModule, QStringLiteral("theOK_Click"))
}

// Every close passes here. With no stored deal it asks, and any answer but Yes keeps the form
// open. Settings are written on each close, and a failure there is reported instead of stopping
// the close.
void Master0Frm::done(int r) {
    if (!fResult) {
        const MsgAnswer a = UiService::instance().messageBox(MsgIcon::Question, windowTitle(), kCloseQuestion, MsgButtons::YesNo);
        if (a != MsgAnswer::Yes) return;
    }
    try {
        StorePersistent();
    } catch (...) {
        mErrorHandling::ReportError(kMaster0FrmModule, QStringLiteral("Form_Unload"), 0);
    }
    QDialog::done(r);
}

// Commands ---------------------------------------------------------------------------------------

void Master0Frm::HandleActionCommand(const QString& aKey) {
    VM_PROC_BEGIN
    const CommandItem* c = FindCommand(aKey);
    // Unknown keys are ignored, and so are commands that need a row when the grid has none.
    if (!c || (c->needsRow && fRows->rowCount() == 0)) return;
    const QLatin1String key(c->key);
    if (key == QLatin1String("add_line")) AddData();
    else if (key == QLatin1String("insert_line")) DoInsertLine(false);
    else if (key == QLatin1String("dublicate_line")) DoInsertLine(true);
    else if (key == QLatin1String("delete_line")) DoDeleteLine();
    else if (key == QLatin1String("clear_selected")) DoClearSelectedCells();
    else if (key == QLatin1String("cb_copy")) DoCopyToClipboard();
    else if (key == QLatin1String("cb_paste")) DoPasteFromClipboard();
    VM_PROC_REPORT(kMaster0FrmModule, QStringLiteral("HandleActionCommand"))
}

void Master0Frm::RunPopupMenuOnCell(const QPoint& aGlobalPos) {
    VM_PROC_BEGIN
    fPopupMenu->clear();
    auto add = [this](const char* aKey) {
        const CommandItem* c = FindCommand(QLatin1String(aKey));
        QAction* a = fPopupMenu->addAction(QString::fromUtf8(c->caption));
        a->setObjectName(QLatin1String(aKey));
        const QString key = QLatin1String(aKey);
        // The shortcuts shown beside Copy and Paste are the grid's Insert keys. Each action's
        // command is queued to run after the menu has closed.
        if (key == QLatin1String("cb_copy")) a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
        if (key == QLatin1String("cb_paste")) a->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [this, key] { HandleActionCommand(key); }, Qt::QueuedConnection);
    };
    add("cb_copy");
    add("cb_paste");
    add("add_line");
    fPopupMenu->addSeparator();
    add("insert_line");
    add("dublicate_line");
    add("delete_line");
    fPopupMenu->addSeparator();
    fPopupMenu->popup(aGlobalPos);
    VM_PROC_REPORT(kMaster0FrmModule, QStringLiteral("RunPopupMenuOnCell"))
}

void Master0Frm::FollowCurrent(int aPos, int aCol) {
    // A column of −1, when no cell is current, becomes column 0.
    theGrid->SetCurrentCell(aPos, aCol < 0 ? 0 : aCol);
    // The form may not show yet (a command at load).
    try {
        theGrid->setFocus(Qt::OtherFocusReason);
    } catch (...) {
    }
}

void Master0Frm::AddData() {
    VM_PROC_BEGIN
    const int col = theGrid->CurrentCol();
    theGrid->CommitEdit();
    FollowCurrent(fRows->Add(), col);
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("AddData"))
}

void Master0Frm::DoInsertLine(bool aDuplicate) {
    VM_PROC_BEGIN
    theGrid->CommitEdit();
    // Insert and duplicate need a current row; the grid follows the position Insert returns.
    const int n = theGrid->CurrentPos();
    if (n <= 0) return;
    const int col = theGrid->CurrentCol();
    FollowCurrent(fRows->Insert(n, aDuplicate), col);
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("DoInsertLine"))
}

void Master0Frm::DoDeleteLine() {
    VM_PROC_BEGIN
    if (fRows->rowCount() == 0) return;
    VM_STEP(100);
    // Nothing is deleted unless OK is pressed.
    if (UiService::instance().messageBox(MsgIcon::None, QStringLiteral("ВЕНДР: Ввод данных"),
                                         QStringLiteral("Вы действительно хотите удалить запись?"),
                                         MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    VM_STEP(110);
    theGrid->CommitEdit();
    const int n = theGrid->CurrentPos();
    if (n <= 0) return;
    const int col = theGrid->CurrentCol();
    fRows->Delete(n);
    // The current cell stays at the same position, or moves to the new last row. Deleting row 5 of
    // 5 leaves row 4; deleting the only row leaves 0, and with it no current cell.
    FollowCurrent(std::min(n, fRows->rowCount()), col);
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("DoDeleteLine"))
}

void Master0Frm::DoClearSelectedCells() {
    VM_PROC_BEGIN
    const int b = theGrid->CurrentPos(), c = theGrid->CurrentCol();
    // Clears only the grid's current cell.
    if (b > 0 && c >= 0) fRows->Clear(b, c);
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("DoClearSelectedCells"))
}

// Copy and paste act only on the grid's own current cell, never while it is being edited.
bool Master0Frm::GridIsActive() const {
    // The grid must have focus, no open editor and a current cell. A menu command qualifies
    // because the right press focused the grid.
    return focusWidget() == theGrid && !theGrid->Editing() && theGrid->CurrentPos() > 0 && theGrid->CurrentCol() >= 0;
}

void Master0Frm::DoCopyToClipboard() {
    VM_PROC_BEGIN
    if (GridIsActive()) fRows->Copy(theGrid->CurrentPos(), theGrid->CurrentCol());
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("DoCopyToClipboard"))
}

void Master0Frm::DoPasteFromClipboard() {
    VM_PROC_BEGIN
    if (GridIsActive()) fRows->Paste(theGrid->CurrentPos(), theGrid->CurrentCol());
    VM_PROC_END(kMaster0FrmModule, QStringLiteral("DoPasteFromClipboard"))
}

// The reference-book list of the column, in pick mode; a cancelled pick changes nothing.
void Master0Frm::Pick(int aCol) {
    VM_PROC_BEGIN
    const int pos = theGrid->CurrentPos();
    // A pick column other than the subject or participant column opens the third list. An empty
    // optional means the pick was cancelled.
    if (pos < 1 || !dealrows::IsPickColumn(aCol)) return;
    std::optional<PickArray> pick;
    if (aCol == dealrows::kSubjectCol) pick = mxDictsHeap::DoFormDHObjs(true);
    else if (aCol == dealrows::kParticipantCol) pick = mxDictsHeap::DoFormDHParts(QString(), true);
    else pick = mxDictsHeap::DoFormDH070100(true);
    if (pick) fRows->SetPick(pos, aCol, *pick);
    VM_PROC_REPORT(kMaster0FrmModule, QStringLiteral("Pick"))
}
