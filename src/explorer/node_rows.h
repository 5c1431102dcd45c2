#pragma once
// What the view shows beside the tree for each kind of node: a rows list (the table rows behind the
// node) over the card of its current row, or the card of the node's own row alone; which table
// columns the list shows in its scrolling pane and which column is current at first.
#include "explorer/section_node.h"
#include "explorer/sections_model.h"

#include <cstdint>
#include <vector>

class RawTable;

namespace noderows {

enum class CardKind { None, Deal, Obj, LpPart, NpPart };

struct KindView {
    bool list = false;                // the node lists rows (shown over the card of the current one)
    CardKind card = CardKind::None;   // the card of the node, or of the list's rows
    bool pane1 = false;               // column 1 stands in a pane of its own (the deals list)
    std::vector<int32_t> pane2;       // the columns the list's scrolling pane shows
    int32_t currentColumn = 0;        // the list's current column after a switch
};

KindView ViewOf(NodeKind aKind);

// The columns of a card, in card order: 0 (the "№ п/п" row), then the table columns.
std::vector<int32_t> CardColumns(CardKind aKind);

// The rows behind a node of a list kind, as read (the list's count is its length); empty for others.
RowList RowsOf(SectionsModel& aModel, const SectionNode& aNode);

// A painted cell's error marks: the row's (any cell or row error), and the cell's own, which is only
// looked up for a row that has errors. Both come from the error store's index in memory.
struct ErrorMarks {
    bool row = false;
    bool cell = false;
};
ErrorMarks MarksOf(RawTable& aTable, int32_t aTableRow, int32_t aCol);

}  // namespace noderows
