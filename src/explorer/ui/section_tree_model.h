#pragma once
// The section tree as the tree view sees it. A node's children are counted when the view first
// fetches them (fetchMore), so the view lays out a long list at once; their records and captions
// are made a batch at a time as the view asks for them (scrolling down fetches forward, a jump to
// the end or scrolling up from it fetches backward). An index carries its parent's node, so laying
// out a list of 20,000 deals makes none of them.
#include "explorer/section_tree.h"

#include <QAbstractItemModel>

#include <memory>

class BusyPointer;

class SectionTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    SectionTreeModel(SectionTree& aTree, QObject* parent = nullptr);
    ~SectionTreeModel() override;

    // Empties the tree and offers its top level afresh.
    void Refresh();
    // The node of an index (made when needed); null for the top level or an index it cannot make.
    SectionNode* NodeOf(const QModelIndex& aIndex) const;
    QModelIndex IndexOf(const SectionNode* aNode) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The node's key (Qt::UserRole).
    static constexpr int kKeyRole = Qt::UserRole;

private:
    SectionNode& ParentNode(const QModelIndex& aParent) const;
    // Nodes are made while the view lays out or paints, and the view goes on with them after the
    // model returns (all of a long list, or a whole subtree expanded at once): the pointer stays busy
    // until the event that asked for them is done, one busy spell however many batches it makes.
    void BusyUntilTheEventIsDone() const;

    SectionTree& m_tree;
    mutable std::unique_ptr<BusyPointer> m_busy;
};
