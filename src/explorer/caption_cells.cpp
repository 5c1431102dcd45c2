/*
 * Serves caption cells from a one-row cache: a listed column of a new row or table reads all seven
 * at once through GetCells.
 */
#include "explorer/caption_cells.h"

#include "data/document/raw_table.h"

#include <algorithm>

QString CaptionCells::Cell(RawTable* aTable, int32_t aRow, int32_t aCol) {
    if (!aTable) return QString();
    const auto at = std::find(kCols.begin(), kCols.end(), aCol);
    if (at == kCols.end()) return aTable->GetCell(aRow, aCol);
    if (aTable != m_table || aRow != m_row) {
        // Cleared first so that a failed read leaves no row marked as cached.
        m_table = nullptr;
        if (!aTable->GetCells(aRow, kCols.data(), int(kCols.size()), m_values.data())) return QString();
        m_table = aTable;
        m_row = aRow;
    }
    return m_values[size_t(at - kCols.begin())];
}
