/*
 * Presents a lazily built SectionTree to a Qt tree view. Every index stores its parent's node as
 * the internal pointer and its row as the position, so an index exists before its own node does.
 * NodeOf turns an index into a node by asking the tree for that child, which may build it.
 * Counting children happens only in Refresh (top level) and fetchMore (below). Failures raised by
 * the tree during any of these are caught, logged and reported after the view's call has returned,
 * and the pointer stays busy until the current event is over.
 */
#include "explorer/ui/section_tree_model.h"

#include "explorer/ui/section_icons.h"
#include "shared/busy_pointer.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

#include <QFont>
#include <QtDebug>

namespace {

const QString kSectionTreeModelModule = QStringLiteral("ExplorerForm");

// A failure inside the view's layout or painting is logged and shown once the view is done, never
// from inside it; the node stays empty.
void ReportAfterwards(QObject* aContext, const QString& aProcedure) {
    // This holds only one queued report at a time, so later failures in the same event are only
    // logged. The queued call clears the flag, so a failure in a later event is shown again.
    static bool pending = false;
    const ProgramError e = mErrorHandling::CurrentError();
    const QString text = mErrorHandling::BuildTraceDescription(kSectionTreeModelModule, aProcedure, 0, QString(), e.source(), e.description());
    qWarning().noquote() << "explorer tree:" << text;
    if (pending) return;
    pending = true;
    // The call is queued on aContext so the dialog opens only after the view's layout or paint
    // call has returned. The text, source and number are captured by value because e is a local.
    QMetaObject::invokeMethod(aContext, [text, source = e.source(), number = e.number()] {
        pending = false;
        UiService& ui = UiService::instance();
        ui.restoreDefaultCursor();
        ui.showProgramError(text, source, number);
    }, Qt::QueuedConnection);
}

}  // namespace

// The model keeps a reference to the tree, so the tree must outlive the model.
SectionTreeModel::SectionTreeModel(SectionTree& aTree, QObject* parent) : QAbstractItemModel(parent), m_tree(aTree) {}

SectionTreeModel::~SectionTreeModel() = default;

void SectionTreeModel::BusyUntilTheEventIsDone() const {
    // A non-null m_busy means a busy spell is already pending for this event, so later batches in
    // the same event add none.
    if (m_busy) return;
    m_busy = std::make_unique<BusyPointer>();
    // const_cast is needed because the queued call's context must be a non-const QObject. The
    // reset runs once control is back in the event loop.
    QMetaObject::invokeMethod(const_cast<SectionTreeModel*>(this), [this] { m_busy.reset(); }, Qt::QueuedConnection);
}

void SectionTreeModel::Refresh() {
    // The tree is emptied inside the reset bracket, so views drop every index, each of which
    // points at a node, before the nodes change.
    beginResetModel();
    m_tree.Reset();
    // The top level is counted here because canFetchMore refuses the invisible root. Without this
    // line, rowCount of the root would stay 0.
    m_tree.CountChildren(m_tree.Root());
    endResetModel();
}

SectionNode& SectionTreeModel::ParentNode(const QModelIndex& aParent) const {
    if (!aParent.isValid()) return m_tree.Root();
    SectionNode* node = NodeOf(aParent);
    return node ? *node : m_tree.Root();
}

SectionNode* SectionTreeModel::NodeOf(const QModelIndex& aIndex) const {
    // An index from another model carries an internal pointer that is not a SectionNode, so it is
    // refused rather than cast.
    if (!aIndex.isValid() || aIndex.model() != this) return nullptr;
    auto* parent = static_cast<SectionNode*>(aIndex.internalPointer());
    const size_t row = size_t(aIndex.row());
    // An empty or missing child slot means the node is built now, possibly with a batch of its
    // siblings, so the pointer goes busy first.
    if (row >= parent->children.size() || !parent->children[row]) BusyUntilTheEventIsDone();
    try {
        return m_tree.Child(*parent, aIndex.row());
    } catch (...) {
        ReportAfterwards(const_cast<SectionTreeModel*>(this), QStringLiteral("theTree_OnDemandFetch"));
        return nullptr;
    }
}

QModelIndex SectionTreeModel::IndexOf(const SectionNode* aNode) const {
    // The root has no parent, so both it and null map to the invalid index that Qt uses for the
    // top level.
    if (!aNode || !aNode->parent) return QModelIndex();
    return createIndex(aNode->position, 0, aNode->parent);
}

QModelIndex SectionTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // The model has one column, and only column 0 may have children.
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0)) return QModelIndex();
    SectionNode* node = parent.isValid() ? NodeOf(parent) : &m_tree.Root();
    // No index is made under a node whose children are not yet counted. Its rowCount is 0, so any
    // row would be out of range.
    if (!node || !node->childrenCounted || size_t(row) >= node->children.size()) return QModelIndex();
    // The index stores the parent node, not the child, so creating it does not build the child.
    return createIndex(row, 0, node);
}

QModelIndex SectionTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return QModelIndex();
    // The child's internal pointer is its parent node, so IndexOf on that pointer gives the
    // parent's index.
    return IndexOf(static_cast<SectionNode*>(child.internalPointer()));
}

int SectionTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    const SectionNode* node = parent.isValid() ? NodeOf(parent) : &m_tree.Root();
    // Uncounted children show as 0 rows until fetchMore counts them.
    return node && node->childrenCounted ? int(node->children.size()) : 0;
}

int SectionTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool SectionTreeModel::hasChildren(const QModelIndex& parent) const {
    // The root always claims children, so the view asks for its rows.
    if (!parent.isValid()) return true;
    if (parent.column() != 0) return false;
    // The check goes through the parent's node and the row, using ChildModeAt and the child's
    // kind, so the node being asked about is not built.
    auto* above = static_cast<SectionNode*>(parent.internalPointer());
    try {
        // The mode of a deal, subject or participant follows from its kind: none of a long list is made here.
        return m_tree.ChildModeAt(*above, parent.row()) == kChildrenOnDemand &&
               SectionTree::Prepare(SectionTree::ChildKind(above->kind, parent.row()));
    } catch (...) {
        ReportAfterwards(const_cast<SectionTreeModel*>(this), QStringLiteral("theTree_OnDemandPrepare"));
        return false;
    }
}

bool SectionTreeModel::canFetchMore(const QModelIndex& parent) const {
    // The top level is offered by Refresh only: the tree stays empty until the view is filled.
    if (!parent.isValid()) return false;
    const SectionNode* node = NodeOf(parent);
    // Only on-demand nodes whose children are still uncounted, and whose kind SectionTree::Prepare
    // accepts, can fetch. NodeOf may build the node itself here.
    return node && !node->childrenCounted && node->childMode == kChildrenOnDemand && SectionTree::Prepare(node->kind);
}

void SectionTreeModel::fetchMore(const QModelIndex& parent) {
    // An invalid parent means the root, although canFetchMore never offers it.
    SectionNode* node = parent.isValid() ? NodeOf(parent) : &m_tree.Root();
    if (!node || node->childrenCounted) return;
    BusyUntilTheEventIsDone();
    try {
        // The count is taken before CountChildren so the view can be told the range first. For
        // example, a count of 3 announces rows 0 to 2.
        const int32_t count = m_tree.ChildCount(*node);
        // With no children, no insert is announced, since beginInsertRows would get a last row of
        // -1.
        if (count > 0) beginInsertRows(parent, 0, count - 1);
        // The children are counted between the begin and end calls, so the view sees the new
        // rowCount only inside the announced insert.
        m_tree.CountChildren(*node);
        if (count > 0) endInsertRows();
        // The first batch now; the rest as the view reaches them.
        if (count > 0) m_tree.Fetch(*node, std::nullopt, false, SectionTree::kBatch);
    } catch (...) {
        ReportAfterwards(this, QStringLiteral("theTree_OnDemandFetch"));
    }
}

QVariant SectionTreeModel::data(const QModelIndex& index, int role) const {
    // Other roles return before NodeOf, so role queries the model does not serve never build a
    // node.
    if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::FontRole && role != kKeyRole)
        return QVariant();
    const SectionNode* node = NodeOf(index);
    if (!node) return QVariant();
    switch (role) {
    case Qt::DisplayRole: return node->caption;
    case Qt::DecorationRole: return explorericons::SectionIcon(node->imageKey);
    case Qt::FontRole: {
        // A non-bold node returns no font, so the view keeps its own default font.
        if (!node->bold) return QVariant();
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // Only kKeyRole reaches this branch, because the roles were filtered at the top.
    default: return node->key;
    }
}

Qt::ItemFlags SectionTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every valid item can be selected, and none can be edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
