/*
 * One row of a column rule list as a widget: a column combo, then either a comparison combo or a
 * fixed label in the same place, a value box, and a delete button. The value box is a line edit or
 * a date box, which share one spot. Choosing a column drives the rest: theColumn_Changed refills
 * the comparisons for the column's kind and keeps the chosen code where the new list has it, else
 * takes the first entry. It also swaps in the value box of that kind. Values are read and written
 * through the column's kind, so the column must be set before the value. Deleting is only
 * signalled; the owner removes the row.
 */
#include "processing/ui/col_oper_item.h"

#include "data/document/column_oper_vocabulary.h"
#include "data/document/raw_row.h"
#include "processing/col_oper_item.h"
#include "processing/ui/date_value_box.h"
#include "shared/conversions.h"
#include "shared/program_error.h"
#include "shared/ui/painted_icon.h"
#include "shared/ui/screen_units.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <iterator>

namespace {

const QString kColOperItemModule = QStringLiteral("ColOperItem");

// Caption shown in the comparison list, and the code stored as the item's data and returned by
// Condition.
struct ConditionEntry {
    const char* caption;
    int32_t code;
};
const ConditionEntry kTextConditions[] = {
    {"равно", kCondEqual},          {"не равно", kCondNotEqual},          {"содержит", kCondContains},
    {"начинается с", kCondStartsWith}, {"оканчивается на", kCondEndsWith},
};
// The first two entries must stay the equality pair, because the equality-only kind takes this
// list cut to a count of 2.
const ConditionEntry kOrderedConditions[] = {
    {"равно", kCondEqual},           {"не равно", kCondNotEqual},          {"меньше", kCondLess},
    {"меньше или равно", kCondLessOrEqual}, {"больше", kCondGreater}, {"больше или равно", kCondGreaterOrEqual},
};
// A kind offered only equality; no column of the catalog has it today.
constexpr int32_t kEqualityOnlyKind = 3;

// All controls share the row's top and height, so only left and width vary. Returns the widget so
// creating and placing it is one expression.
template <class W>
W* Place(W* w, const char* name, int left, int width) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(screenunits::TwipsToPixelsX(left), 0, screenunits::TwipsToPixelsX(width),
                   screenunits::TwipsToPixelsY(ColOperItem::kHeightTwips));
    return w;
}

QIcon DeleteIcon() {
    return PaintedIcon(16, [](QPainter& p) {
        p.setPen(QPen(QColor(190, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

}  // namespace

ColOperItem::ColOperItem(int32_t aItemType, QWidget* aParent) : QWidget(aParent), fItemType(aItemType) {
    setFixedSize(screenunits::TwipsToPixelsX(kWidthTwips), screenunits::TwipsToPixelsY(kHeightTwips));
    theColumn = Place(new QComboBox(this), "theColumn", 0, 5175);
    theColumn->setMaxVisibleItems(24);
    // theStatOper and theCondition take the same place; ShowConditionOrLabel keeps only one of
    // them visible.
    theStatOper = Place(new QLabel(QStringLiteral("Установить"), this), "theStatOper", 5220, 2235);
    theStatOper->setAlignment(Qt::AlignCenter);
    theCondition = Place(new QComboBox(this), "theCondition", 5220, 2235);
    theValue = Place(new QLineEdit(this), "theValue", 7500, 2175);
    theDateValue = Place(new DateValueBox(this), "theDateValue", 7500, 2175);
    // theValue and theDateValue share a place too. The date box starts hidden, so a row without a
    // column shows the text box.
    theDateValue->hide();
    theDelete = Place(new QToolButton(this), "theDelete", 10020, 375);
    theDelete->setIcon(DeleteIcon());
    theDelete->setToolTip(QStringLiteral("Удалить из списка"));
    theDelete->setAutoRaise(true);
    theDelete->setFocusPolicy(Qt::TabFocus);
    // At construction the comparison list is empty. FillLists leaves no column chosen and blocks
    // its signals, so theColumn_Changed does not run until a column is chosen.
    ShowConditionOrLabel();
    FillLists();
    // The signal fires for SetColumn and ClearColumn as well as for the user, so a column set in
    // code is applied the same way.
    connect(theColumn, &QComboBox::currentIndexChanged, this, [this] {
        VM_PROC_BEGIN
        theColumn_Changed();
        VM_PROC_REPORT(kColOperItemModule, QStringLiteral("theColumn_Click"))
    });
    connect(theDelete, &QToolButton::clicked, this, [this] { emit OnDeletePressed(); });
}

void ColOperItem::FillLists() {
    VM_PROC_BEGIN
    if (theColumn->count() > 0) return;
    const QSignalBlocker quiet(theColumn);
    for (int32_t col = 1; col <= RawRow::kColsCount; ++col) {
        // For example, column 5 sits at position 4, which SetColumn looks up here.
        fColumnIndex.insert(col, theColumn->count());
        theColumn->addItem(mxBigData::GetColOperItemDescr(col), col);
    }
    theColumn->setCurrentIndex(-1);
    // The open list shows the long titles whole.
    theColumn->view()->setMinimumWidth(theColumn->view()->sizeHintForColumn(0) + 24);
    VM_PROC_END(kColOperItemModule, QStringLiteral("FillLists"))
}

int32_t ColOperItem::Column() const {
    const int i = theColumn->currentIndex();
    // Item data holds the column number; position -1 means no column and gives 0.
    return i < 0 ? 0 : theColumn->itemData(i).toInt();
}

void ColOperItem::SetColumn(int32_t aValue) {
    VM_PROC_BEGIN
    if (aValue < 1 || aValue > RawRow::kColsCount || aValue == Column()) return;
    theColumn->setCurrentIndex(fColumnIndex.value(aValue, -1));
    VM_PROC_END(kColOperItemModule, QStringLiteral("Column"))
}

void ColOperItem::ClearColumn() { theColumn->setCurrentIndex(-1); }

int32_t ColOperItem::Condition() const {
    const int i = theCondition->currentIndex();
    return i < 0 ? 0 : theCondition->itemData(i).toInt();
}

void ColOperItem::SetCondition(int32_t aValue) {
    // findData matches the codes stored as item data. With an empty list (no column chosen), the
    // index stays -1.
    const int i = theCondition->findData(aValue);
    if (i >= 0)
        theCondition->setCurrentIndex(i);
    else if (theCondition->count() > 0)
        theCondition->setCurrentIndex(0);
}

// The -1 for no column falls into the default branches: GetValue and SetValue treat the value as
// text, and FillConditions adds nothing.
int32_t ColOperItem::ColumnKind() const {
    const int32_t col = Column();
    return col == 0 ? -1 : mxBigData::GetColOperItemType(col);
}

Value ColOperItem::GetValue() const {
    switch (ColumnKind()) {
    // The text is converted to a double, or 0 when it cannot be read; an empty box also gives 0.
    case mxBigData::kColOperNumber: return Value(mErrorHandling::ToDoubleAnySeparatorOrDefault(Value(theValue->text()), 0));
    case mxBigData::kColOperDate: return theDateValue->GetDate();
    default: return Value(theValue->text());
    }
}

void ColOperItem::SetValue(const Value& aValue) {
    if (ColumnKind() == mxBigData::kColOperDate)
        theDateValue->SetDate(aValue);
    else
        theValue->setText(mErrorHandling::ToStringOrDefault(aValue, QString()));
}

QString ColOperItem::StrValue() const {
    return ColumnKind() == mxBigData::kColOperDate ? theDateValue->DateText() : theValue->text();
}

// Switching to a condition row refills the comparisons for the current kind and keeps the old code
// where it fits. Switching to an operation row only hides the list.
void ColOperItem::SetItemType(int32_t aValue) {
    if (aValue == fItemType) return;
    fItemType = aValue;
    if (fItemType == kCondition) {
        const int32_t remembered = Condition();
        FillConditions(ColumnKind());
        SetCondition(remembered);
    }
    ShowConditionOrLabel();
}

void ColOperItem::AssignFrom(const ColOperItem& aSrc) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The column comes first because it decides which value box is shown and read below. The value
    // is copied widget to widget rather than through GetValue, which would turn an empty number
    // into 0.
    if (aSrc.Column() == 0)
        ClearColumn();
    else
        SetColumn(aSrc.Column());
    VM_STEP(110);
    if (fItemType == kCondition) SetCondition(aSrc.Condition());
    VM_STEP(120);
    // The value as typed: an empty number stays empty, a text stays a text.
    if (ColumnKind() == mxBigData::kColOperDate)
        theDateValue->SetDate(aSrc.theDateValue->GetDate());
    else
        theValue->setText(aSrc.theValue->text());
    VM_PROC_END(kColOperItemModule, QStringLiteral("AssignFrom"))
}

void ColOperItem::theColumn_Changed() {
    const int32_t col = Column();
    // A second signal for the same column, or one set again in code, changes nothing and keeps the
    // typed value and comparison.
    if (col == fColumn) return;
    fColumn = col;
    const int32_t kind = ColumnKind();
    if (fItemType == kCondition) {
        const int32_t remembered = Condition();
        FillConditions(kind);
        SetCondition(remembered);
    }
    ShowConditionOrLabel();
    ShowValueBoxFor(kind);
}

void ColOperItem::FillConditions(int32_t aKind) {
    // Clearing and refilling emit no index changes.
    const QSignalBlocker quiet(theCondition);
    theCondition->clear();
    const auto add = [this](const ConditionEntry* first, size_t count) {
        for (size_t i = 0; i < count; ++i) theCondition->addItem(QString::fromUtf8(first[i].caption), first[i].code);
    };
    switch (aKind) {
    case mxBigData::kColOperText: add(kTextConditions, std::size(kTextConditions)); break;
    case mxBigData::kColOperNumber:
    case mxBigData::kColOperDate: add(kOrderedConditions, std::size(kOrderedConditions)); break;
    // Only "равно" and "не равно".
    case kEqualityOnlyKind: add(kOrderedConditions, 2); break;
    // For no column or an unknown kind the list stays empty, and Condition then returns 0.
    default: break;
    }
}

void ColOperItem::ShowValueBoxFor(int32_t aKind) {
    // A value survives a change between two text-like columns or two date columns only.
    if (aKind == mxBigData::kColOperDate) {
        // The box is cleared only when it comes back into view. For example, moving from a text
        // column to a number column keeps the typed text, since both use theValue.
        if (theDateValue->isHidden()) theDateValue->Clear();
        theValue->hide();
        theDateValue->show();
    } else {
        if (theValue->isHidden()) theValue->clear();
        theDateValue->hide();
        theValue->show();
    }
}

void ColOperItem::ShowConditionOrLabel() {
    const bool condition = fItemType == kCondition;
    theCondition->setVisible(condition);
    theStatOper->setVisible(!condition);
}
