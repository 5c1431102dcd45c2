#pragma once
// A node of the view's section tree: its kind, key, caption, icon key, position among its parent's
// children and its data (one table row, or the bounds of the list it stands for). Nodes are made
// by the tree's fetches (SectionTree) and never change or go while the view is open.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

enum class NodeKind {
    Root,
    Deals,
    Deal,
    DealObjs,
    DealObj,
    DealLpParts,
    DealLpPart,
    DealLpPartObjs,
    DealNpParts,
    DealNpPart,
    DealNpPartObjs,
    LpParts,
    LpPart,
    NpParts,
    NpPart,
};

// The kind's text: the path of kind names from the top ("Deals\Deal\Objs"); "Root" for the top.
QString KindText(NodeKind aKind);

// Child modes of the tree: children fetched on demand, or none.
inline constexpr int kChildrenOnDemand = 2;
inline constexpr int kNoChildren = 3;

struct SectionNode {
    NodeKind kind = NodeKind::Root;
    QString key;
    QString caption;
    QString imageKey;
    int32_t position = 0;
    // Data: a table row, or the lower and upper bounds of a list (0 and -1 when it is empty).
    bool holdsRow = false;
    int32_t row = 0;
    int32_t lower = 0;
    int32_t upper = -1;
    int childMode = kNoChildren;
    bool bold = false;
    // The deal index of the deal node it lies under (-1 above the deals) and the position of the
    // participant node it lies under (-1 elsewhere).
    int32_t deal = -1;
    int32_t part = -1;

    SectionNode* parent = nullptr;
    // One place per child once the children are counted; a place stays empty until a fetch makes it.
    std::vector<std::unique_ptr<SectionNode>> children;
    bool childrenCounted = false;

    int32_t ListCount() const { return upper - lower + 1; }
};
