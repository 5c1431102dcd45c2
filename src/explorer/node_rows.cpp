/*
 * Maps node kinds to what the view shows, and fetches the rows behind list nodes. ViewOf and
 * CardColumns fix the column sets per kind; the list panes and the cards draw on the same ranges,
 * and the cards put column 0 in front. RowsOf hands out the model's row lists, and MarksOf asks
 * the table's error store about a painted cell.
 */
#include "explorer/node_rows.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "shared/program_error.h"

namespace noderows {

namespace {

// Appends aFirst..aLast after aFront's columns; Range(59, 66, {41}) gives 41, 59, 60, ..., 66.
std::vector<int32_t> Range(int32_t aFirst, int32_t aLast, std::vector<int32_t> aFront = {}) {
    for (int32_t c = aFirst; c <= aLast; ++c) aFront.push_back(c);
    return aFront;
}

// The person lists stop at column 90: column 91 is not shown.
constexpr int32_t kLastPersonColumn = 90;

}  // namespace

KindView ViewOf(NodeKind aKind) {
    KindView v;
    switch (aKind) {
    case NodeKind::Deals:
        // The deals list shows column 1 in a pane of its own, so its scrolling pane starts at
        // column 2.
        v.list = true, v.card = CardKind::Deal, v.pane1 = true, v.pane2 = Range(2, 35), v.currentColumn = 1;
        break;
    case NodeKind::DealObjs:
    case NodeKind::DealLpPartObjs:
    case NodeKind::DealNpPartObjs:
        v.list = true, v.card = CardKind::Obj, v.pane2 = Range(36, 58), v.currentColumn = 36;
        break;
    case NodeKind::LpParts:
    case NodeKind::DealLpParts:
        // Participant lists put the participant number (41) first, as their cards do after column
        // 0.
        v.list = true, v.card = CardKind::LpPart, v.pane2 = Range(59, 66, {41}), v.currentColumn = 41;
        break;
    case NodeKind::NpParts:
    case NodeKind::DealNpParts:
        v.list = true, v.card = CardKind::NpPart, v.pane2 = Range(67, kLastPersonColumn, {41}), v.currentColumn = 41;
        break;
    // Single-row kinds get only a card: list stays false and pane2 stays empty.
    case NodeKind::Deal: v.card = CardKind::Deal; break;
    case NodeKind::DealObj: v.card = CardKind::Obj; break;
    case NodeKind::LpPart:
    case NodeKind::DealLpPart: v.card = CardKind::LpPart; break;
    case NodeKind::NpPart:
    case NodeKind::DealNpPart: v.card = CardKind::NpPart; break;
    default: break;
    }
    return v;
}

std::vector<int32_t> CardColumns(CardKind aKind) {
    switch (aKind) {
    case CardKind::Deal: return Range(1, 35, {0});
    case CardKind::Obj: return Range(36, 58, {0});
    case CardKind::LpPart: return Range(59, 66, {0, 41});
    case CardKind::NpPart: return Range(67, kLastPersonColumn, {0, 41});
    case CardKind::None: break;
    }
    return {};
}

RowList RowsOf(SectionsModel& aModel, const SectionNode& aNode) {
    VM_PROC_BEGIN
    const int32_t d = aNode.deal;
    switch (aNode.kind) {
    case NodeKind::Deals: return aModel.fDealFirstRows;
    case NodeKind::LpParts: return aModel.fLpFirstRows;
    case NodeKind::NpParts: return aModel.fNpFirstRows;
    case NodeKind::DealObjs: return aModel.GetDealRows(d);
    case NodeKind::DealLpParts: return aModel.GetLpPartRows(d);
    case NodeKind::DealNpParts: return aModel.GetNpPartRows(d);
    case NodeKind::DealLpPartObjs:
    case NodeKind::DealNpPartObjs: {
        const bool persons = aNode.kind == NodeKind::DealNpPartObjs;
        // Runs for deal d before that deal's participant ids are read from the model below.
        if (persons) aModel.ANpPartCheckAndFill(d);
        else aModel.ALpPartCheckAndFill(d);
        const RowList& ids = (persons ? aModel.fDealNpPartIds : aModel.fDealLpPartIds).at(size_t(d));
        // The deal is passed 1-based (d + 1), while d indexes the id lists from 0; at() throws
        // when the deal or participant position is out of range.
        return aModel.GetRowsByDealAndPart(d + 1, ids.at(size_t(aNode.part)));
    }
    default: return {};
    }
    VM_PROC_END(QStringLiteral("ExplorerForm"), QStringLiteral("InitCurrentTable"))
}

ErrorMarks MarksOf(RawTable& aTable, int32_t aTableRow, int32_t aCol) {
    ErrorMarks m;
    ErrStorage* errors = aTable.errStorage();
    if (!errors) return m;
    // A row whose id is 0 counts as having no errors, and the cell is looked up only after the row
    // check passes.
    const int32_t id = aTable.RowNumToRowID(aTableRow);
    if (id == 0 || !errors->RowHasErrors(id)) return m;
    m.row = true;
    m.cell = errors->CellHasErrors(id, aCol);
    return m;
}

}  // namespace noderows
