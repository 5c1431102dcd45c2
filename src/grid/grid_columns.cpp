/*
 * Builds the grid's column layout: a fixed row-number column, then for each further column the
 * caption, width, input limit and dictionary kind taken from the catalog entry for the same
 * document column.
 */
#include "grid/grid_columns.h"

#include "data/document/column_catalog.h"

namespace gridcols {

QString ColumnCaption(const QString& shortName, const QString& lineCode) {
    if (lineCode.isEmpty()) return shortName;
    // "Sum" with line code "020" gives "Sum\r\n(020)", a second caption line; an empty code gives
    // the bare name.
    return shortName + QStringLiteral("\r\n(") + lineCode + QLatin1Char(')');
}

std::vector<GridColumn> BuildColumns(int32_t aMemoMode) {
    std::vector<GridColumn> cols(kGridColumnsCount);
    cols[0].caption = QStringLiteral("№ строки");
    cols[0].widthTwips = 750;
    for (int i = 1; i < kGridColumnsCount; ++i) {
        const ColumnProps* p = mxBigData::GetColumnProps(GridColToDataCol(i));
        // A column the catalog has no entry for keeps the defaults: empty caption, width 0, no
        // limit, no button.
        if (!p) continue;
        GridColumn& c = cols[size_t(i)];
        c.caption = ColumnCaption(p->ShortName, p->ColCode);
        c.widthTwips = p->Width;
        c.maxLength = (aMemoMode == 2 && p->DataWidth > 0) ? p->DataWidth : 0;
        c.dictType = p->DictType;
    }
    return cols;
}

}  // namespace gridcols
