#pragma once
// The main grid's 97 columns: column 0 shows the row number, columns 1..96 the document's columns
// with the catalog's captions and widths. Grid column n is document column n.
#include <QString>

#include <cstdint>
#include <vector>

namespace gridcols {

inline constexpr int kGridColumnsCount = 97;  // row numbers + 96 document columns
inline constexpr int kFrozenColumnsCount = 2; // row numbers and the deal number stay at the left
inline constexpr int kRowNumberColumn = 0;

inline int GridColToDataCol(int gridCol) { return gridCol; }
inline int DataColToGridCol(int dataCol) { return dataCol; }

struct GridColumn {
    QString caption;
    int32_t widthTwips = 0;
    int32_t maxLength = 0;  // input limit while typing; 0 = none
    int32_t dictType = 0;   // classifier kind behind the dictionary button; 0 = no button
    bool hasButton() const { return dictType != 0; }
};

// The layout of all 97 columns. aMemoMode is the setting "DataBaseUseMemoMode": only its value 2
// (sized text fields) limits the input to the column's data width.
std::vector<GridColumn> BuildColumns(int32_t aMemoMode);

// The caption of a document column: the short name, and the line code in brackets on a second line.
QString ColumnCaption(const QString& shortName, const QString& lineCode);

}  // namespace gridcols
