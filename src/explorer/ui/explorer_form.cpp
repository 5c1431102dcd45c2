/*
 * Implements the dialog that browses the document by sections: a lazily fetched section tree on
 * the left, and a rows grid and a card on the right. ShowModal runs Form_Load, which starts a
 * one-shot timer and then enters exec. The first timeout reads the sections index, rebuilds the
 * tree and makes its first node current. Choosing the go-to action stores the row number from the
 * card's header in fResult, saves the settings and accepts. Clicks and current changes on the tree
 * both go to theTree_NodeClick, filtered by m_pressOnCurrent and m_settingCurrent.
 */
#include "explorer/ui/explorer_form.h"

#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "explorer/caption_cells.h"
#include "explorer/node_rows_model.h"
#include "explorer/section_tree.h"
#include "explorer/sections_model.h"
#include "explorer/ui/card_model.h"
#include "explorer/ui/rows_grid.h"
#include "explorer/ui/section_tree_model.h"
#include "grid/ui/for_draw_cells.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kExplorerFormModule = QStringLiteral("ExplorerForm");
const QString kExplorerCaption = mxGlobals::kProgramName + QStringLiteral(" - Просмотр по разделам");
// One blank before and seven after: the row number in the next header cell completes it.
const QString kGoToCaption = QStringLiteral(" В исходную таблицу на строку №       ");
constexpr int kDesignWidthTwips = 14430;
constexpr int kDesignHeightTwips = 12015;
// The timer starts before exec, so the window is shown before the sections are read.
constexpr int kFillDelayMs = 500;

}  // namespace

ExplorerForm::ExplorerForm(QWidget* parent) : QDialog(parent) {
    setObjectName(kExplorerFormModule);
    setWindowTitle(kExplorerCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    m_sections = std::make_unique<SectionsModel>();
    // The document does not change while the view is open: the caption cells of a row are read once.
    m_tree = std::make_unique<SectionTree>(*m_sections, [this, cells = std::make_shared<CaptionCells>()](
                                                            int32_t aRow, int32_t aCol) {
        return cells->Cell(fTable, aRow, aCol);
    });
    BuildControls();
    resize(screenunits::TwipsToPixelsX(kDesignWidthTwips), screenunits::TwipsToPixelsY(kDesignHeightTwips));
}

ExplorerForm::~ExplorerForm() {
    // The views let go of the tree's nodes and the card before these members go (the widgets
    // themselves go after them, with the dialog).
    theTree->setModel(nullptr);
    theTable3->setModel(nullptr);
}

QString ExplorerForm::SettingsKey() { return SettingsKeys::Sub(kExplorerFormModule); }

void ExplorerForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    theSplitter = new QSplitter(Qt::Horizontal, this);
    theSplitter->setObjectName(QStringLiteral("theSplitter"));
    theSplitter->setChildrenCollapsible(false);

    theTree = new QTreeView(theSplitter);
    theTree->setObjectName(QStringLiteral("theTree"));
    theTree->setHeaderHidden(true);
    theTree->setUniformRowHeights(true);
    theTree->setAnimated(false);
    theTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    theTree->setSelectionMode(QAbstractItemView::SingleSelection);
    theTree->setIconSize(QSize(16, 16));
    // Long captions are read whole, scrolling sideways, not cut.
    theTree->header()->setStretchLastSection(false);
    theTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    theTree->header()->setResizeContentsPrecision(0);  // measured on the rows shown only
    // ... and measured again on the rows a scroll brings into view, which the header does not do itself.
    connect(theTree->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { theTree->header()->resizeSections(QHeaderView::ResizeToContents); });
    m_treeModel = new SectionTreeModel(*m_tree, this);
    theTree->setModel(m_treeModel);
    // Each caption a fetch makes, and the empty text at its end, goes to the second status panel.
    m_tree->FetchProgress = [this](const QString& aCaption) { m_panel2->setText(aCaption); };

    theRightPanes = new QSplitter(Qt::Vertical, theSplitter);
    theRightPanes->setObjectName(QStringLiteral("theRightPanes"));
    theRightPanes->setChildrenCollapsible(false);

    theTable = new RowsGrid(theRightPanes);
    theTable->hide();

    m_cardPane = new QWidget(theRightPanes);
    auto* cardLayout = new QVBoxLayout(m_cardPane);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    theTable3 = new QTableView(m_cardPane);
    theTable3->setObjectName(QStringLiteral("theTable3"));
    cardLayout->addWidget(theTable3);
    m_cardModel = new CardModel(m_card, this);
    theTable3->setModel(m_cardModel);
    theTable3->verticalHeader()->hide();
    theTable3->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of one font line plus 6 pixels.
    theTable3->verticalHeader()->setDefaultSectionSize(QFontMetrics(theTable3->font()).height() + 6);
    theTable3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    theTable3->setSelectionMode(QAbstractItemView::NoSelection);
    theTable3->setWordWrap(false);
    QHeaderView* cardHeader = theTable3->horizontalHeader();
    cardHeader->setStretchLastSection(true);
    cardHeader->setSectionsClickable(false);
    cardHeader->setHighlightSections(false);
    cardHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header is one and a half lines tall plus 6 pixels, with room for the button laid over
    // it.
    cardHeader->setFixedHeight(QFontMetrics(cardHeader->font()).lineSpacing() * 3 / 2 + 6);
    theTable3->hide();

    // A child of the card table, laid over header section 0 by theGoToGlobalTableMove; it takes no
    // focus and is never default, so Enter in the grids does not press it.
    theGoToGlobalTableHeader = new QPushButton(kGoToCaption, theTable3);
    theGoToGlobalTableHeader->setObjectName(QStringLiteral("theGoToGlobalTableHeader"));
    theGoToGlobalTableHeader->setAutoDefault(false);
    theGoToGlobalTableHeader->setDefault(false);
    theGoToGlobalTableHeader->setFocusPolicy(Qt::NoFocus);
    // The cells' font, so the caption fits the column's least width.
    theGoToGlobalTableHeader->setFont(mForDrawCells::GetCellsFont());
    theGoToGlobalTableHeader->setToolTip(kGoToCaption.trimmed());
    // The first column opens wide enough for the whole caption, and never narrower than its least.
    const int captionWidth = QFontMetrics(mForDrawCells::GetCellsFont()).horizontalAdvance(kGoToCaption) + 16;
    // The wider of the least width and the caption's width plus 16 pixels.
    theTable3->setColumnWidth(0, std::max(screenunits::TwipsToPixelsX(kCardColumn0MinTwips), captionWidth));
    theGoToGlobalTableHeader->hide();

    theSplitter->setStretchFactor(0, 0);
    theSplitter->setStretchFactor(1, 1);
    layout->addWidget(theSplitter, 1);

    theStatusBar = new QStatusBar(this);
    theStatusBar->setObjectName(QStringLiteral("theStatusBar"));
    m_panel1 = new QLabel(theStatusBar);
    m_panel2 = new QLabel(theStatusBar);
    theStatusBar->addWidget(m_panel1, 3);
    theStatusBar->addWidget(m_panel2, 2);
    layout->addWidget(theStatusBar);

    theTimer = new QTimer(this);
    theTimer->setObjectName(QStringLiteral("theTimer"));
    theTimer->setInterval(kFillDelayMs);
    connect(theTimer, &QTimer::timeout, this, &ExplorerForm::theTimer_Timer);

    connect(theGoToGlobalTableHeader, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        if (CardShown()) GoToGlobalTable();
        VM_PROC_REPORT_TABLE(fTable, kExplorerFormModule, QStringLiteral("theGoToGlobalTableHeader_Click"))
    });
    connect(cardHeader, &QHeaderView::sectionResized, this,
            [this](int aCol, int, int aNewWidth) { theTable3_ColResize(aCol, aNewWidth); });
    connect(theSplitter, &QSplitter::splitterMoved, this, [this] { theGoToGlobalTableMove(); });
    connect(theRightPanes, &QSplitter::splitterMoved, this, [this] { theGoToGlobalTableMove(); });
    connect(theTree, &QTreeView::clicked, this, [this](const QModelIndex& aIndex) {
        // A click on the node already current shows it again; a click elsewhere arrives as the
        // change of the current node.
        if (m_pressOnCurrent) theTree_NodeClick(aIndex);
        m_pressOnCurrent = false;
    });
    connect(theTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aCurrent) {
                // A current change made by code, with m_settingCurrent set, is not handled here.
                if (!m_settingCurrent) theTree_NodeClick(aCurrent);
            });
    connect(theTable, &RowsGrid::CurrentRowChanged, this, &ExplorerForm::theTable_RowColChange);
    // The tree's viewport is filtered for presses, and the grid, its frozen part and the card for
    // key releases.
    theTree->viewport()->installEventFilter(this);
    theTable->installEventFilter(this);
    theTable->Frozen()->installEventFilter(this);
    theTable3->installEventFilter(this);
}

bool ExplorerForm::Initialize(RawTable* aTable) {
    VM_PROC_BEGIN
    fTable = aTable;
    // The grid's model and, through fTable, the tree's cell reader both work on this table.
    theTable->Model()->SetDocument(aTable);
    return true;
    VM_PROC_END(kExplorerFormModule, QStringLiteral("Initialize"))
}

std::optional<int32_t> ExplorerForm::Result() const {
    if (!fResult) return std::nullopt;
    bool ok = false;
    // fResult is the card header's text; text that does not read as a number gives no result, as
    // does a dialog closed without going to a row.
    const int32_t row = fResult->toInt(&ok);
    return ok ? std::optional<int32_t>(row) : std::nullopt;
}

void ExplorerForm::ShowModal() {
    Form_Load();
    exec();
}

void ExplorerForm::Form_Load() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Cleared so a second showing does not return the previous row.
    fResult.reset();
    VM_STEP(110);
    mForDrawCells::CalculateColors();
    VM_STEP(120);
    BuildTableLayout();
    VM_STEP(130);
    RestorePersistent();
    VM_STEP(140);
    theTimer->start();
    VM_PROC_END(kExplorerFormModule, QStringLiteral("Form_Load"))
}

void ExplorerForm::theTimer_Timer() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Handles only the first timeout after start, then stops, so the index is read once per
    // showing.
    if (!theTimer->isActive()) return;
    theTimer->stop();
    VM_STEP(110);
    // Both lists are read before the refresh, so the tree counts its children from them.
    m_sections->InitDeals();
    VM_STEP(120);
    m_sections->InitParts();
    VM_STEP(130);
    fCurrentNode = nullptr;
    m_treeModel->Refresh();
    VM_STEP(140);
    const QModelIndex first = m_treeModel->index(0, 0);
    // The flag keeps currentChanged from handling this change; SetCurrentNode below does it once.
    m_settingCurrent = true;
    theTree->setCurrentIndex(first);
    m_settingCurrent = false;
    VM_STEP(150);
    SetCurrentNode(first);
    VM_STEP(160);
    if (m_fitTree) FitTreeToContent();
    VM_PROC_REPORT_TABLE(fTable, kExplorerFormModule, QStringLiteral("theTimer_Timer"))
    m_settingCurrent = false;
}

void ExplorerForm::GoToGlobalTable() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Header section 1 carries the card's table row number.
    fResult = m_card.HeaderText(1);
    VM_STEP(110);
    StorePersistent();
    VM_STEP(120);
    // QDialog::done is called directly, so the override below does not store the settings a second
    // time.
    QDialog::done(Accepted);
    VM_PROC_END(kExplorerFormModule, QStringLiteral("GoToGlobalTable"))
}

void ExplorerForm::done(int r) {
    // Closed by the user: the settings are stored while the window is still shown.
    try {
        // Stored only while the window is shown.
        if (isVisible()) StorePersistent();
    } catch (...) {
        mWorkingDamage::Report(fTable, kExplorerFormModule, QStringLiteral("Form_Unload"), 0);
    }
    QDialog::done(r);
}

void ExplorerForm::keyPressEvent(QKeyEvent* event) {
    // Escape is swallowed, so it does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ExplorerForm::CardShown() const { return !theTable3->isHidden(); }

QString ExplorerForm::PanelText(int aPanel) const { return (aPanel == 2 ? m_panel2 : m_panel1)->text(); }

void ExplorerForm::theGoToGlobalTableMove() {
    try {
        const QHeaderView* h = theTable3->horizontalHeader();
        // One twip-based pixel step of 15 twips insets the button from the section's edges.
        const int one = screenunits::TwipsToPixelsX(15);
        const QPoint at = h->mapTo(theTable3, QPoint(h->sectionViewportPosition(0), 0));
        const int width = h->sectionSize(0) - one;
        theGoToGlobalTableHeader->setGeometry(at.x() + one, at.y() + one, width, h->height() - screenunits::TwipsToPixelsY(15));
        // A column too narrow for the caption keeps its end, which the row number completes.
        const QFontMetrics fm(theGoToGlobalTableHeader->font());
        // The whole caption is used while it fits with 12 pixels to spare; otherwise it is cut
        // from the left.
        theGoToGlobalTableHeader->setText(fm.horizontalAdvance(kGoToCaption) + 12 <= width
                                              ? kGoToCaption
                                              : fm.elidedText(kGoToCaption.trimmed(), Qt::ElideLeft, width - 12));
        theGoToGlobalTableHeader->raise();
    } catch (...) {
    }
}

void ExplorerForm::theTable3_ColResize(int aCol, int aNewWidth) {
    VM_PROC_BEGIN
    if (aCol == 0) {
        const int least = screenunits::TwipsToPixelsX(kCardColumn0MinTwips);
        // Resetting the width raises sectionResized again with the least width, which passes this
        // check.
        if (aNewWidth < least) theTable3->setColumnWidth(0, least);
    }
    theGoToGlobalTableMove();
    VM_PROC_REPORT_TABLE(fTable, kExplorerFormModule, QStringLiteral("theTable3_ColResize"))
}

bool ExplorerForm::OnGoToKey(QObject* watched, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Exactly one of Shift, Ctrl and Alt: Ctrl+Enter counts, Ctrl+Shift+Enter and plain Enter do
    // not and are passed on.
    const bool exactlyOne = held == Qt::ShiftModifier || held == Qt::ControlModifier || held == Qt::AltModifier;
    if (!exactlyOne) return false;
    VM_PROC_BEGIN
    if (CardShown()) GoToGlobalTable();
    VM_PROC_REPORT_TABLE(fTable, kExplorerFormModule,
                         watched == theTable3 ? QStringLiteral("theTable3_KeyUp") : QStringLiteral("theTable_KeyUp"))
    return true;
}

bool ExplorerForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
        if (watched == theTable3 || watched == theTable || watched == theTable->Frozen())
            return OnGoToKey(watched, static_cast<QKeyEvent*>(event));
        break;
    case QEvent::MouseButtonPress:
        if (watched == theTree->viewport()) {
            const auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex at = theTree->indexAt(me->position().toPoint());
            // Recorded at the press, before the click changes the current node, so the click
            // handler knows whether the node was already current.
            m_pressOnCurrent = at.isValid() && at == theTree->currentIndex();
        }
        break;
    case QEvent::Resize:
        // Deferred until after the table has handled the resize and laid out its header, so the
        // button follows the header's new geometry.
        if (watched == theTable3) QTimer::singleShot(0, this, [this] { theGoToGlobalTableMove(); });
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}
