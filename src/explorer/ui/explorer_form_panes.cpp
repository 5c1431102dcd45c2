// The tree's clicks and what the panes beside it show for the current node.
#include "explorer/ui/explorer_form.h"

#include "explorer/section_tree.h"
#include "explorer/ui/card_model.h"
#include "explorer/ui/section_tree_model.h"
#include "shared/program_error.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>

namespace {

const QString kModule = QStringLiteral("ExplorerForm");

bool IsCardKind(NodeKind aKind) {
    switch (aKind) {
    case NodeKind::Deal:
    case NodeKind::DealObj:
    case NodeKind::LpPart:
    case NodeKind::DealLpPart:
    case NodeKind::NpPart:
    case NodeKind::DealNpPart: return true;
    default: return false;
    }
}

bool IsListKind(NodeKind aKind) {
    switch (aKind) {
    case NodeKind::Deals:
    case NodeKind::DealObjs:
    case NodeKind::DealLpPartObjs:
    case NodeKind::DealNpPartObjs:
    case NodeKind::LpParts:
    case NodeKind::DealLpParts:
    case NodeKind::NpParts:
    case NodeKind::DealNpParts: return true;
    default: return false;
    }
}

}  // namespace

void ExplorerForm::theTree_NodeClick(const QModelIndex& aIndex) {
    VM_PROC_BEGIN
    SetCurrentNode(aIndex);
    VM_PROC_REPORT(kModule, QStringLiteral("theTree_NodeClick"))
}

void ExplorerForm::SetCurrentNode(const QModelIndex& aIndex) {
    VM_PROC_BEGIN
    VM_STEP(100);
    SectionNode* node = m_treeModel->NodeOf(aIndex);
    if (!node) return;
    VM_STEP(110);
    m_panel1->setText(node->caption);
    VM_STEP(120);
    fCurrentNode = node;
    VM_STEP(130);
    ShowCurrentNode(node);
    VM_STEP(140);
    theTree->setFocus(Qt::OtherFocusReason);
    VM_PROC_END(kModule, QStringLiteral("SetCurrentNode"))
}

void ExplorerForm::ShowCurrentNode(SectionNode* aNode) {
    VM_PROC_BEGIN
    VM_STEP(100);
    fCurrentNode = aNode;
    const NodeKind kind = aNode ? aNode->kind : NodeKind::Root;
    VM_STEP(110);
    if (IsListKind(kind)) {
        ShowListPane(true);
        ShowCard(false);
    } else {
        ShowListPane(false);
        const bool card = IsCardKind(kind);
        if (card) {
            m_card.Clear();
            m_card.FinishInitTable3(aNode->row);
            m_cardModel->Reload();
        }
        ShowCard(card);
    }
    VM_PROC_END(kModule, QStringLiteral("ShowCurrentNode"))
}

void ExplorerForm::RememberListHeight() {
    if (theTable->isHidden() || m_cardPane->isHidden()) return;
    const int height = theRightPanes->sizes().value(0);
    if (height > 0) m_listHeight = height;
}

void ExplorerForm::ShowListPane(bool aList) {
    if (aList == !theTable->isHidden()) return;
    if (!aList) {
        RememberListHeight();
        theTable->hide();
        return;
    }
    theTable->show();
    const int total = theRightPanes->height() - theRightPanes->handleWidth();
    const int list = m_listHeight > 0 ? std::min(m_listHeight, std::max(1, total - 1)) : total / 2;
    theRightPanes->setSizes({list, std::max(1, total - list)});
}

void ExplorerForm::ShowCard(bool aShown) {
    theTable3->setVisible(aShown);
    theGoToGlobalTableMove();
    theGoToGlobalTableHeader->setVisible(aShown);
}
