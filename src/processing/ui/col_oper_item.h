#pragma once
// One row of a column-fill rule list: the column, for a condition row the comparison (for an
// operation row the label "Установить"), the value (a text box, or a date box for date columns) and
// the button that asks the list to delete the row. 10410 x 315 twips.
#include "shared/value.h"

#include <QHash>
#include <QWidget>

#include <cstdint>

class DateValueBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class ColOperItem : public QWidget {
    Q_OBJECT
public:
    enum ItemTypes : int32_t { kOperation = 0, kCondition = 1 };
    static constexpr int kWidthTwips = 10410;
    static constexpr int kHeightTwips = 315;

    explicit ColOperItem(int32_t aItemType = kCondition, QWidget* aParent = nullptr);

    // The column list: one entry per table column, in column order (done once, when created).
    void FillLists();
    // The chosen column, 0 when none. Setting ignores values outside 1..96; a new column is taken
    // as if the user had chosen it.
    int32_t Column() const;
    void SetColumn(int32_t aValue);
    // No column chosen: no comparisons, the text box.
    void ClearColumn();
    // The chosen comparison's code, 0 when none. Setting a code the list lacks selects its first entry.
    int32_t Condition() const;
    void SetCondition(int32_t aValue);
    // The value typed by the column's kind: a number (0 when the text is none), a date or the empty
    // value, or the text. Setting: a date column's box takes what it can read as a date and ignores
    // the rest; other columns take the value as text.
    Value GetValue() const;
    void SetValue(const Value& aValue);
    // The value as text: DD.MM.YYYY or empty for a date column, else exactly as typed.
    QString StrValue() const;
    int32_t ItemType() const { return fItemType; }
    void SetItemType(int32_t aValue);
    // Takes another row's column, comparison and value as typed (an empty value stays empty); a row
    // without a column makes this one have none either.
    void AssignFrom(const ColOperItem& aSrc);

    // The kind of the chosen column (column_oper_vocabulary.h); -1 when none is chosen.
    int32_t ColumnKind() const;

signals:
    void OnDeletePressed();

private:
    // What choosing a column does: the comparisons of its kind, the value box of its kind.
    void theColumn_Changed();
    void FillConditions(int32_t aKind);
    void ShowValueBoxFor(int32_t aKind);
    void ShowConditionOrLabel();

    QComboBox* theColumn = nullptr;
    QLabel* theStatOper = nullptr;
    QComboBox* theCondition = nullptr;
    QLineEdit* theValue = nullptr;
    DateValueBox* theDateValue = nullptr;
    QToolButton* theDelete = nullptr;

    int32_t fItemType = kCondition;
    // The column whose choice was last applied.
    int32_t fColumn = 0;
    // Column number to its position in theColumn.
    QHash<int32_t, int> fColumnIndex;
};
