#pragma once
// A list of column-fill rule rows under a bold caption, with "Добавить" at the top right. The rows
// scroll once they need 2280 twips or more (less where its dialog gives them less room); the first row
// always exists. The list hands its rows out as rules, fills itself from rules and checks its rows
// with the user.
#include "processing/col_oper_item.h"

#include <QList>
#include <QWidget>

#include <cstdint>

class ColOperItem;
class QLabel;
class QPushButton;
class QScrollArea;

class ColOperList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 10935;
    static constexpr int kScrollTopTwips = 420;
    static constexpr int kMaxScrollHeightTwips = 2280;
    static constexpr int kRowGapTwips = 60;

    explicit ColOperList(QWidget* aParent = nullptr);

    // Operation (0) or condition (1) rows; every row takes it.
    int32_t ItemType() const { return fItemType; }
    void SetItemType(int32_t aValue);
    QString Caption() const;
    void SetCaption(const QString& aValue);

    // One rule per row with a chosen column, in row order (operations carry condition 0).
    TColOperItems GetItems() const;
    // Without rules: lays the list out and puts the first row on column 1.
    void Init();
    // One row per rule (rows added or removed at the end); an empty list keeps only its first row. A
    // rule without a table column gives a row without a column.
    void Init(const TColOperItems& aOpers);
    // Checks the rows with the user; every text begins with aPrefix.
    bool Validate(const QString& aPrefix);

    int Count() const { return int(theItems.size()); }
    ColOperItem* Item(int aIndex) const { return theItems.value(aIndex); }
    // The scrolling part's height in twips and whether it scrolls.
    int ScrollHeightTwips() const;
    bool Scrolls() const;
    // The height the scrolling part takes when it is given all it may take.
    int WantedScrollHeightTwips() const;
    // The most the scrolling part may take, in twips: at least one row, at most 2280.
    void SetScrollRoomTwips(int aTwips);

signals:
    // The list's size changed, or the height its rows want (up to 2280 twips).
    void OnSizeChanged();

private:
    void theAdd_Click();
    void theItems_OnDeletePressed(int aIndex);
    // The lowest column 1..96 that no row has chosen; 0 when all are chosen.
    int32_t GetUnusedColumn() const;
    // The first column chosen in two rows; 0 when none is.
    int32_t FindDuplicateColumns() const;
    ColOperItem* AddItem();
    void RemoveLastItem();
    void RecalcSize();
    void PlaceCaption();

    QLabel* theCaption = nullptr;
    QPushButton* theAdd = nullptr;
    QScrollArea* theScroll = nullptr;
    QWidget* theRows = nullptr;
    QList<ColOperItem*> theItems;
    int32_t fItemType = 1;
    int fRowsHeightTwips = 0;
    int fScrollRoomTwips = kMaxScrollHeightTwips;
};
