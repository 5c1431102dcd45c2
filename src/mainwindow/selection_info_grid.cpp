/*
 * Converts between the grid's selection and a TSelectionInfo in both directions. MakeSelectionInfo
 * copies the grid's kind and either the current cell, the block corners or the row or column
 * flags. ApplySelectionInfo does the reverse, clearing the grid first and then selecting each
 * range again.
 */
#include "mainwindow/selection_info_grid.h"

#include "mainwindow/grid/grid_selection.h"
#include "shared/program_error.h"

#include <algorithm>

std::unique_ptr<TSelectionInfo> MakeSelectionInfo(const GridSelection& aGrid, int32_t aRowsCount,
                                                  int32_t aCurrentRow, int32_t aCurrentCol) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // No descriptor at all when the document has no rows.
    if (aRowsCount <= 0) return nullptr;
    auto s = std::make_unique<TSelectionInfo>();
    s->SelectionType = aGrid.SelKind();
    // TotalColsCount keeps its default of kTableColumns.
    s->TotalRowsCount = aRowsCount;
    switch (s->SelectionType) {
    case TSelectionInfo::kNone:
        s->Left = aCurrentCol;
        s->Top = aCurrentRow;
        break;
    case TSelectionInfo::kBlock:
        s->Left = aGrid.BlockLeft();
        s->Top = aGrid.BlockTop();
        s->Right = aGrid.BlockRight();
        s->Bottom = aGrid.BlockBottom();
        break;
    case TSelectionInfo::kRows: {
        // Rows past the end of the document are no part of the selection.
        const int32_t used = std::min(aGrid.RowSelUsed(), aRowsCount);
        // With no flags stored, no ranges are built, so the selection has no rows and GetRangesTo
        // returns false.
        if (!aGrid.RowFlags().empty()) s->SetSelectedFlagsArray(aGrid.RowFlags().data(), used);
        break;
    }
    case TSelectionInfo::kColumns:
        s->SetSelectedFlagsArray(aGrid.ColFlags().data(),
                                 std::min<int32_t>(TSelectionInfo::kTableColumns, int32_t(aGrid.ColFlags().size()) - 1));
        break;
    default: break;
    }
    return s;
    VM_PROC_END("TableEditorFrm", "MakeSelectionInfo")
}

void ApplySelectionInfo(GridSelection& aGrid, const TSelectionInfo& aSel) {
    VM_PROC_BEGIN
    VM_STEP(100);
    SelRanges rows, cols;
    switch (aSel.SelectionType) {
    case TSelectionInfo::kNone: aGrid.ResetSelection(true); break;
    case TSelectionInfo::kBlock: aGrid.SetSelectedBlock(aSel.Top, aSel.Left, aSel.Bottom, aSel.Right); break;
    case TSelectionInfo::kRows:
        // A selection without ranges leaves the grid's selection as it is.
        if (aSel.RowRangesCount() >= 1 && aSel.GetRangesTo(rows, cols)) {
            // The grid is reset before the ranges are set, so only the described ranges end up
            // selected.
            aGrid.ResetSelection(false);
            for (const SelRange& r : rows) aGrid.SetRowSelectionRange(r.first, r.second, true);
        }
        break;
    case TSelectionInfo::kColumns:
        if (aSel.ColRangesCount() >= 1 && aSel.GetRangesTo(rows, cols)) {
            aGrid.ResetSelection(false);
            for (const SelRange& c : cols) aGrid.SetColSelectionRange(c.first, c.second, true);
        }
        break;
    default: break;
    }
    VM_PROC_END("TableEditorFrm", "SetSelectionFromSelectionInfo")
}
