#pragma once
// What the status bar shows of the grid: the row count, the current cell, the selection's size,
// the error count and the taxpayer line at the end. Built here, shown by the status bar control.
#include <QString>

#include <cstdint>

class GridSelection;
class ErrStorage;
struct OrgData;

struct StatusBarStats {
    int32_t totalLines = 0;
    int32_t curRow = 0, curCol = 0;
    // Kind 0 none; 1 block (count1 columns, count2 rows); 2 rows (count1); 3 columns (count1).
    int32_t selKind = 0, selCount1 = 0, selCount2 = 0;
    bool hasDocument = false;
    int32_t errorsCount = 0;
    QString endText;
};

namespace gridstats {

// The year, the correction number in brackets, INN, KPP and name, separated by " / ".
QString StatusBarEndText(const OrgData& aOrg);
StatusBarStats Make(int32_t aRows, int32_t aCurRow, int32_t aCurCol, const GridSelection& aSelection,
                    const ErrStorage* aErrors, const OrgData& aOrg);

}  // namespace gridstats
