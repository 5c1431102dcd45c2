#pragma once
// The row card of the view by sections: one table row shown column by column, a caption and a value
// per card row, with the table row number in its header. Filled in one go (each cell of the row read
// once) and then served from memory. Card rows are addressed by bookmarks: the 0-based row index
// written as text; a null bookmark stands before the first or after the last row.
#include "shared/value.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CardData {
public:
    static constexpr int kMaxRows = 97;
    static constexpr int kCols = 4;
    static constexpr int32_t kOutside = -9999;

    // The text of a table cell, and the caption of a grid column.
    using CellReader = std::function<QString(int32_t aRow, int32_t aCol)>;
    using CaptionReader = std::function<QString(int32_t aCol)>;

    // Fills the card afresh: one card row per column of aColumns (column 0 is the "№ п/п" row, whose
    // value is aNumber), captions with their line breaks as blanks, values read from table row aRow.
    void Fill(const std::vector<int32_t>& aColumns, const CaptionReader& aCaption, const QString& aNumber,
              int32_t aRow, const CellReader& aCell);
    // Empties the card; nothing is shown.
    void Clear();
    // The header after a fill: column 0 empty, column 1 the table row number.
    void FinishInitTable3(int32_t aRowNum);

    int32_t RowsCount() const { return fCardRowsCount; }
    int32_t ColsCount() const { return fCardColsCount; }
    const QString& HeaderText(int aCol) const { return m_header[aCol == 1 ? 1 : 0]; }
    // The table row the card shows (0 before the first fill).
    int32_t ShownRow() const { return m_shownRow; }

    // The value at a card row and column; null outside the card.
    Value GetUserData(const Value& aBookmark, int32_t aCol) const;
    // The card row index aOffset rows from aBookmark; kOutside when that lies outside the card.
    int32_t IndexFromBookmark(const Value& aBookmark, int32_t aOffset) const;
    Value GetRelativeBookmark(const Value& aBookmark, int32_t aOffset) const;
    static Value MakeBookmark(int32_t aIndex);

private:
    std::array<std::array<QString, kCols>, kMaxRows> fCardData;
    int32_t fCardRowsCount = 0;
    int32_t fCardColsCount = 0;
    QString m_header[2];
    int32_t m_shownRow = 0;
};
