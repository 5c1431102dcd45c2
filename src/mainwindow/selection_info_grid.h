#pragma once
// The selection descriptor and the grid's own selection, both ways: a descriptor of what the grid
// selects, the grid selecting what a descriptor describes, and one saved selection that a paste
// question puts back.
#include "mainwindow/selection_info.h"

#include <cstdint>
#include <memory>

class GridSelection;

// Null when the document has no rows. The current cell stands for an empty selection.
std::unique_ptr<TSelectionInfo> MakeSelectionInfo(const GridSelection& aGrid, int32_t aRowsCount,
                                                  int32_t aCurrentRow, int32_t aCurrentCol);
// The grid selects what aSel describes; kind 0 clears the grid selection (the current cell stays).
void ApplySelectionInfo(GridSelection& aGrid, const TSelectionInfo& aSel);

// One saved selection of the window with the current cell and the scroll position.
struct TSavedSelection {
    bool stored = false;
    std::unique_ptr<TSelectionInfo> selection;
    int32_t currentRow = 0;
    int32_t currentCol = 0;
    int32_t firstRow = 0;
    int32_t firstCol = 0;
};
