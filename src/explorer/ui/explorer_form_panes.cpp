// The tree's clicks and what the panes beside it show for the current node: the rows list over the
// card of its current row, or the card of a deal, subject or participant alone.
#include "explorer/ui/explorer_form.h"

#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "data/engine/working_database.h"
#include "explorer/node_rows.h"
#include "explorer/node_rows_model.h"
#include "explorer/section_tree.h"
#include "explorer/ui/card_model.h"
#include "explorer/ui/rows_grid.h"
#include "explorer/ui/section_tree_model.h"
#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>

namespace {

const QString kExplorerFormPanesModule = QStringLiteral("ExplorerForm");

}  // namespace

// The click goes through SetCurrentNode, and a failure is reported with fTable under this
// handler's name.
void ExplorerForm::theTree_NodeClick(const QModelIndex& aIndex) {
    VM_PROC_BEGIN
    SetCurrentNode(aIndex);
    VM_PROC_REPORT_TABLE(fTable, kExplorerFormPanesModule, QStringLiteral("theTree_NodeClick"))
}

void ExplorerForm::SetCurrentNode(const QModelIndex& aIndex) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // An index with no node leaves the caption, the current node and the panes as they were.
    SectionNode* node = m_treeModel->NodeOf(aIndex);
    if (!node) return;
    VM_STEP(110);
    m_panel1->setText(node->caption);
    VM_STEP(120);
    // InitCurrentTable reads fCurrentNode, so it is set before the panes are filled;
    // ShowCurrentNode sets it again.
    fCurrentNode = node;
    VM_STEP(130);
    ShowCurrentNode(node);
    VM_STEP(140);
    // Filling the panes can make a grid cell current, so the focus is handed back to the tree
    // afterwards for keyboard navigation.
    theTree->setFocus(Qt::OtherFocusReason);
    VM_PROC_END(kExplorerFormPanesModule, QStringLiteral("SetCurrentNode"))
}

void ExplorerForm::BuildTableLayout() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The grid starts hidden and only ShowListPane(true) shows it again. ShowListPane compares its
    // argument against this hidden state.
    theTable->hide();
    VM_STEP(110);
    // The memo mode comes from the product settings and is 1 when none is stored; it decides which
    // columns the model builds.
    const int32_t memoMode = CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(),
                                                                      WorkingDataBase::kMemoModeValue, Value(1));
    VM_STEP(120);
    theTable->BuildTableLayout(memoMode);
    VM_PROC_END(kExplorerFormPanesModule, QStringLiteral("BuildTableLayout"))
}

void ExplorerForm::ShowCurrentNode(SectionNode* aNode) {
    VM_PROC_BEGIN
    VM_STEP(100);
    fCurrentNode = aNode;
    // A null node is treated as the root kind.
    const noderows::KindView view = noderows::ViewOf(aNode ? aNode->kind : NodeKind::Root);
    VM_STEP(110);
    // List kinds rebind the rows and pick the kind's column. A current position of 0 means the
    // list is empty, so the card is hidden; otherwise the card shows the current row, which is row
    // 1 right after Rebind.
    if (view.list) {
        theTable->ShowKind(view);
        InitCurrentTable();
        SetColNum(view.currentColumn);
        VM_STEP(120);
        ShowListPane(true);
        if (theTable->CurrentPos() == 0) {
            ShowCard(false);
        } else {
            InitTable3(theTable->CurrentPos());
            ShowCard(true);
        }
    } else {
        VM_STEP(130);
        ShowListPane(false);
        // Kinds without a list show only a card, and only for a deal, subject or participant; any
        // other kind shows neither pane.
        if (view.card != noderows::CardKind::None) InitTable3_Node(*aNode);
        ShowCard(view.card != noderows::CardKind::None);
    }
    VM_PROC_END(kExplorerFormPanesModule, QStringLiteral("ShowCurrentNode"))
}

void ExplorerForm::InitCurrentTable() {
    VM_PROC_BEGIN
    if (!fCurrentNode || !noderows::ViewOf(fCurrentNode->kind).list) return;
    // The count is the length of the list read, whatever the node's bounds said when it was made.
    theTable->Rebind(noderows::RowsOf(*m_sections, *fCurrentNode), noderows::ViewOf(fCurrentNode->kind).currentColumn);
    VM_PROC_END(kExplorerFormPanesModule, QStringLiteral("InitCurrentTable"))
}

// The rows are those of the last Rebind, held by the grid's model.
const RowList& ExplorerForm::NodeRows() const { return theTable->Model()->Rows(); }

void ExplorerForm::SetColNum(int32_t aCol) {
    VM_PROC_BEGIN
    theTable->SetColNum(aCol);
    VM_PROC_END(kExplorerFormPanesModule, QStringLiteral("SetColNum"))
}

void ExplorerForm::CardFilled() {
    // Reload makes the card model read m_card again. The first row is then made current in column
    // 1, the value column. An empty card leaves the current index untouched.
    m_cardModel->Reload();
    if (m_card.RowsCount() > 0) theTable3->setCurrentIndex(m_cardModel->index(0, 1));
}

void ExplorerForm::InitTable3(int32_t aBookmark) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const NodeRowsModel& rows = *theTable->Model();
    // aBookmark is a 1-based list position, and TableRow maps it to the table row it lists.
    const int32_t r = rows.TableRow(aBookmark);
    VM_STEP(110);
    // The card gets the shown columns in pane order with their captions, the position as its
    // label, the table row, and a cell reader that gives empty text when there is no table.
    m_card.Fill(
        theTable->ShownColumns(), [&rows](int32_t c) { return rows.Column(c).caption; }, QString::number(aBookmark), r,
        [this](int32_t aRow, int32_t aCol) { return fTable ? fTable->GetCell(aRow, aCol) : QString(); });
    VM_STEP(120);
    CardFilled();
    VM_PROC_REPORT_TABLE(fTable, kExplorerFormPanesModule, QStringLiteral("InitTable3"))
}

void ExplorerForm::InitTable3_Node(const SectionNode& aNode) {
    // The procedure name is only for error reports. Any kind other than Deal, Obj and LpPart
    // reports as InitTable3_NpPart.
    const noderows::CardKind kind = noderows::ViewOf(aNode.kind).card;
    const QString procedure = kind == noderows::CardKind::Deal   ? QStringLiteral("InitTable3_Deal")
                              : kind == noderows::CardKind::Obj  ? QStringLiteral("InitTable3_Obj")
                              : kind == noderows::CardKind::LpPart ? QStringLiteral("InitTable3_LpPart")
                                                                   : QStringLiteral("InitTable3_NpPart");
    VM_PROC_BEGIN
    VM_STEP(100);
    const NodeRowsModel& rows = *theTable->Model();
    // The card's columns come from the card kind, but their captions still come from the rows
    // grid's model. The label shows position + 1.
    m_card.Fill(
        noderows::CardColumns(kind), [&rows](int32_t c) { return rows.Column(c).caption; },
        QString::number(aNode.position + 1), aNode.row,
        [this](int32_t aRow, int32_t aCol) { return fTable ? fTable->GetCell(aRow, aCol) : QString(); });
    VM_STEP(110);
    CardFilled();
    VM_PROC_REPORT_TABLE(fTable, kExplorerFormPanesModule, procedure)
}

void ExplorerForm::theTable_RowColChange(int32_t aPrevious, int32_t aCurrent) {
    VM_PROC_BEGIN
    if (aPrevious > 0 && aCurrent > 0 && aPrevious != aCurrent) InitTable3(aCurrent);
    VM_PROC_REPORT_TABLE(fTable, kExplorerFormPanesModule, QStringLiteral("theTable_RowColChange"))
}

void ExplorerForm::RememberListHeight() {
    // The first pane's size is the list's height only while both the list and the card are shown.
    if (theTable->isHidden() || m_cardPane->isHidden()) return;
    const int height = theRightPanes->sizes().value(0);
    // A collapsed list (height 0) does not overwrite the remembered height.
    if (height > 0) m_listHeight = height;
}

void ExplorerForm::ShowListPane(bool aList) {
    // Nothing is done when the visibility already matches, so moving between two list nodes keeps
    // the splitter's sizes.
    if (aList == !theTable->isHidden()) return;
    if (!aList) {
        // The height is taken before hiding, because once the list is hidden RememberListHeight no
        // longer records it.
        RememberListHeight();
        theTable->hide();
        return;
    }
    theTable->show();
    const int total = theRightPanes->height() - theRightPanes->handleWidth();
    // For example, with 600 pixels available, a remembered 700 gives 599 for the list and 1 for
    // the card; with nothing remembered (-1) each gets 300.
    const int list = m_listHeight > 0 ? std::min(m_listHeight, std::max(1, total - 1)) : total / 2;
    theRightPanes->setSizes({list, std::max(1, total - list)});
}

void ExplorerForm::ShowCard(bool aShown) {
    theTable3->setVisible(aShown);
    // The go-to button is placed over the card's first column header before it is shown.
    theGoToGlobalTableMove();
    theGoToGlobalTableHeader->setVisible(aShown);
}
