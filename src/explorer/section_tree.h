#pragma once
// The section tree's node logic: which nodes may have children, and the fetch that makes children
// in batches, each with its key, caption, icon key, data and child mode, from the sections model's
// lists and the document's cells. Widget-free: the tree view's item model drives it.
//
// A node's children are counted once (CountChildren) and then made on demand, a batch at a time
// around the one asked for (Child), forward or backward from a made neighbour. A fetch keeps its
// position and bounds to itself and never lets events run, so fetches cannot disturb each other.
#include "explorer/section_node.h"
#include "explorer/sections_model.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class SectionTree {
public:
    // The text of cell aCol (1..96) of table row aRow.
    using CellReader = std::function<QString(int32_t aRow, int32_t aCol)>;

    SectionTree(SectionsModel& aModel, CellReader aCells);

    // The top level (kind "Root"); its three children are counted after Reset.
    SectionNode& Root() { return *m_root; }
    // Drops every node and starts again from an empty top level.
    void Reset();

    // May a node of this kind have children fetched on demand ("Root" for the top level)?
    static bool Prepare(NodeKind aKind);
    // The kind of the child at position aPos of a parent of kind aParent.
    static NodeKind ChildKind(NodeKind aParent, int32_t aPos);

    // The first and last position a fetch under this parent may take; false (and the message of a
    // node nobody knows) for a kind that has no bounds.
    bool FetchBounds(const SectionNode& aParent, int32_t& rFirst, int32_t& rLast) const;
    // How many children the node gets.
    int32_t ChildCount(const SectionNode& aParent) const;
    // Makes room for the node's children (once).
    void CountChildren(SectionNode& aParent);

    // Makes up to aWanted children under aParent, from next to the child at aRelative (none: from the
    // first, or from the last when backward), towards lower positions when backward. Stops at the
    // parent's bounds and at a child already made. Returns the positions made, in the order made.
    std::vector<int32_t> Fetch(SectionNode& aParent, std::optional<int32_t> aRelative, bool aBackward,
                               int16_t aWanted);
    // The child at aPos, made (with a batch around it) when it is not made yet; null outside the
    // counted children or when it cannot be made.
    SectionNode* Child(SectionNode& aParent, int32_t aPos);
    // The child mode the child at aPos will have, made or not (cheap for the long lists).
    int ChildModeAt(SectionNode& aParent, int32_t aPos);

    // Children made per batch: about a page of the tree.
    static constexpr int16_t kBatch = 32;

    // Told the caption of each child a fetch makes, and "" when the fetch ends (status panel 2).
    std::function<void(const QString&)> FetchProgress;

    // Is the deal with index d a group of deals (cell 12 of its first row read as 1)?
    bool IsGroupDeal(int32_t d) const;
    // Does table row aRow mark its deal as a group (cell 12 read as the data check reads it)?
    bool IsGroupRow(int32_t aRow) const;

private:
    std::unique_ptr<SectionNode> MakeChild(SectionNode& aParent, int32_t aPos);
    QString Cell(int32_t aRow, int32_t aCol) const { return m_cells(aRow, aCol); }
    QString PartCaption(int32_t aRow, bool aPerson) const;
    void SetList(SectionNode& rNode, const RowList& aList) const;

    SectionsModel& m_model;
    CellReader m_cells;
    std::unique_ptr<SectionNode> m_root;
};
