/*
 * Fill reads one table cell per listed column into a fixed array, and the bookmarks then index its
 * rows. GetUserData and GetRelativeBookmark both go through IndexFromBookmark, which turns
 * anything outside the filled rows into kOutside.
 */
#include "explorer/card_data.h"

#include "shared/conversions.h"

void CardData::Clear() {
    for (auto& row : fCardData) row.fill(QString());
    fCardRowsCount = 0;
    // ColsCount is kCols - 1, that is 3, so GetUserData never serves column 3 of a card row.
    fCardColsCount = kCols - 1;
    m_header[0].clear();
    m_header[1].clear();
    m_shownRow = 0;
}

void CardData::Fill(const std::vector<int32_t>& aColumns, const CaptionReader& aCaption, const QString& aNumber,
                    int32_t aRow, const CellReader& aCell) {
    Clear();
    int32_t k = 0;
    for (int32_t c : aColumns) {
        // Columns past the 97th are dropped.
        if (k >= kMaxRows) break;
        auto& cardRow = fCardData[size_t(k)];
        cardRow[0] = aCaption(c).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        cardRow[1] = c == 0 ? aNumber : aCell(aRow, c);
        ++k;
    }
    fCardRowsCount = k;
    FinishInitTable3(aRow);
}

void CardData::FinishInitTable3(int32_t aRowNum) {
    m_header[0].clear();
    m_header[1] = QString::number(aRowNum);
    m_shownRow = aRowNum;
}

int32_t CardData::IndexFromBookmark(const Value& aBookmark, int32_t aOffset) const {
    int32_t index = 0;
    if (aBookmark.isNull() || aBookmark.isEmpty()) {
        // Without a bookmark the offset counts from the ends: -1 gives the last row (count - 1), 1
        // gives the first (0), and 0 gives -1, outside.
        index = aOffset < 0 ? fCardRowsCount + aOffset : aOffset - 1;
    } else {
        // A bookmark that is not a number lies outside the card.
        const int32_t at = mErrorHandling::ToLongOrDefault(aBookmark, kOutside);
        if (at == kOutside) return kOutside;
        index = at + aOffset;
    }
    return index < 0 || index >= fCardRowsCount ? kOutside : index;
}

Value CardData::GetRelativeBookmark(const Value& aBookmark, int32_t aOffset) const {
    const int32_t index = IndexFromBookmark(aBookmark, aOffset);
    return index == kOutside ? Value::null() : MakeBookmark(index);
}

Value CardData::MakeBookmark(int32_t aIndex) { return Value(QString::number(aIndex)); }

Value CardData::GetUserData(const Value& aBookmark, int32_t aCol) const {
    const int32_t k = IndexFromBookmark(aBookmark, 0);
    if (k == kOutside || aCol < 0 || aCol >= fCardColsCount) return Value::null();
    return Value(fCardData[size_t(k)][size_t(aCol)]);
}
