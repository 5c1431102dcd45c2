#pragma once
// The document cells the section tree's captions read: the deal number and group mark (1, 12), the
// participant's number (41) and names (61, 69-71). They are read together, in one pass over the
// row's record, and kept for the last row read, so a caption costs one read of a few cells rather
// than whole rows.
#include <QString>
#include <array>
#include <cstdint>

class RawTable;

class CaptionCells {
public:
    // The text of cell aCol of row aRow of aTable ("" without a table or outside it).
    QString Cell(RawTable* aTable, int32_t aRow, int32_t aCol);

private:
    static constexpr std::array<int, 7> kCols{1, 12, 41, 61, 69, 70, 71};
    RawTable* m_table = nullptr;
    int32_t m_row = 0;
    std::array<QString, kCols.size()> m_values;
};
