/*
 * Fills the status bar's record from the grid's row count, current cell and selection, the
 * document's error store and the taxpayer data. A null error store means no document is open, and
 * then the error count is zero.
 */
#include "mainwindow/grid/status_bar_stats.h"

#include "data/document/err_storage.h"
#include "data/taxpayer/org_data.h"
#include "mainwindow/grid/grid_selection.h"

namespace gridstats {

QString StatusBarEndText(const OrgData& aOrg) {
    return QString::number(aOrg.RepYear) + QStringLiteral(" (") + QString::number(aOrg.CorrNumber) +
           QStringLiteral(") / ") + aOrg.Inn + QStringLiteral(" / ") + aOrg.Kpp + QStringLiteral(" / ") + aOrg.OrgName;
}

StatusBarStats Make(int32_t aRows, int32_t aCurRow, int32_t aCurCol, const GridSelection& aSelection,
                    const ErrStorage* aErrors, const OrgData& aOrg) {
    StatusBarStats s;
    s.totalLines = aRows;
    s.curRow = aCurRow;
    s.curCol = aCurCol;
    switch (aSelection.SelKind()) {
    case GridSelection::kBlock:
        s.selKind = 1;
        // Bounds are inclusive: a block from column 3 to column 5 counts 5 - 3 + 1 = 3 columns,
        // and the rows are counted the same way.
        s.selCount1 = aSelection.BlockRight() - aSelection.BlockLeft() + 1;
        s.selCount2 = aSelection.BlockBottom() - aSelection.BlockTop() + 1;
        break;
    case GridSelection::kRows:
        s.selKind = 2;
        s.selCount1 = aSelection.SelRowsCount();
        break;
    case GridSelection::kColumns:
        s.selKind = 3;
        s.selCount1 = aSelection.SelColsCount();
        break;
    // Any other selection kind leaves kind 0 and both counts at 0.
    default: break;
    }
    s.hasDocument = aErrors != nullptr;
    s.errorsCount = aErrors ? aErrors->ErrorsCount() : 0;
    s.endText = StatusBarEndText(aOrg);
    return s;
}

}  // namespace gridstats
