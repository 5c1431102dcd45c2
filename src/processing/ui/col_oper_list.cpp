/*
 * A vertical list of ColOperItem rows under a bold caption and an Add button, with the rows placed
 * in a child widget inside a scroll area. Every row takes the list's item type. The list keeps at
 * least one row and adds rows on a column no row uses. It deletes a row by shifting the later
 * rows' contents up and dropping the last widget. RecalcSize lays the rows out in twips, sizes the
 * scroll area to the smaller of the rows' height and the room given through SetScrollRoomTwips,
 * and signals OnSizeChanged so the owner can share its space again. GetItems and Init convert
 * between rows and TColOperItem records, and Validate checks the rows before their rules are used.
 */
#include "processing/ui/col_oper_list.h"

#include "data/document/column_oper_vocabulary.h"
#include "data/document/raw_row.h"
#include "processing/ui/col_oper_item.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"
#include "shared/program_error.h"
#include "shared/ui/screen_units.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

const QString kColOperListModule = QStringLiteral("ColOperList");
const QString kCheckCaption = QStringLiteral("Проверка");

using screenunits::Px;
using screenunits::Py;

// True only when the conversion reports success; the converted number is thrown away.
bool ReadsAsNumber(const QString& aText) {
    bool ok = false;
    mErrorHandling::TryToDoubleAnySeparator(Value(aText), 0, ok);
    return ok;
}

// True when the text yields a date that is not the empty date.
bool ReadsAsDate(const QString& aText) {
    return !mZvCommonCalc::IsEmptyDate(mZvCommonCalc::GetDateOrZero(Value(aText)));
}

// The column's description in double quotes, for the warning texts.
QString ColumnTitle(int32_t aCol) {
    return QLatin1Char('"') + mxBigData::GetColOperItemDescr(aCol) + QLatin1Char('"');
}

}  // namespace

ColOperList::ColOperList(QWidget* aParent) : QWidget(aParent) {
    theCaption = new QLabel(this);
    theCaption->setObjectName(QStringLiteral("theCaption"));
    QFont bold = theCaption->font();
    bold.setBold(true);
    theCaption->setFont(bold);
    PlaceCaption();
    theAdd = new QPushButton(QStringLiteral("Добавить"), this);
    theAdd->setObjectName(QStringLiteral("theAdd"));
    theAdd->setAutoDefault(false);
    // The button sits right of the caption, whose width ends at 7635 twips.
    theAdd->setGeometry(Px(7920), 0, Px(1755), Py(315));
    theScroll = new QScrollArea(this);
    theScroll->setObjectName(QStringLiteral("theScroll"));
    theScroll->setFrameShape(QFrame::NoFrame);
    theScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The rows widget keeps the size RecalcSize gives it, so rows taller than the area scroll
    // instead of being squeezed.
    theScroll->setWidgetResizable(false);
    theScroll->move(0, Py(kScrollTopTwips));
    theRows = new QWidget;
    theRows->setObjectName(QStringLiteral("theRows"));
    theScroll->setWidget(theRows);
    // One wheel or arrow step moves one row.
    theScroll->verticalScrollBar()->setSingleStep(Py(ColOperItem::kHeightTwips + kRowGapTwips));
    // The list starts with one row that has no column; Init sets it.
    AddItem();
    connect(theAdd, &QPushButton::clicked, this, [this] {
        VM_PROC_BEGIN
        theAdd_Click();
        VM_PROC_REPORT(kColOperListModule, QStringLiteral("theAdd_Click"))
    });
    RecalcSize();
}

void ColOperList::SetItemType(int32_t aValue) {
    fItemType = aValue;
    for (ColOperItem* item : theItems) item->SetItemType(aValue);
}

QString ColOperList::Caption() const { return theCaption->text(); }

void ColOperList::SetCaption(const QString& aValue) {
    theCaption->setText(aValue);
    PlaceCaption();
}

// Beside the button, as tall as its text needs in its font.
void ColOperList::PlaceCaption() {
    // The caption is at least 255 twips tall and centred in the 315-twip button row. A taller
    // caption starts at the top rather than above it.
    const int captionHeight = std::max(Py(255), theCaption->sizeHint().height());
    theCaption->setGeometry(0, std::max(0, (Py(315) - captionHeight) / 2), Px(7635), captionHeight);
}

ColOperItem* ColOperList::AddItem() {
    auto* item = new ColOperItem(fItemType, theRows);
    // The name records the position at creation, such as theItems_0 for the first row. Names are
    // not renumbered later, because deletes drop only the last widget.
    item->setObjectName(QStringLiteral("theItems_%1").arg(theItems.size()));
    theItems.append(item);
    connect(item, &ColOperItem::OnDeletePressed, this, [this, item] {
        VM_PROC_BEGIN
        theItems_OnDeletePressed(int(theItems.indexOf(item)));
        VM_PROC_REPORT(kColOperListModule, QStringLiteral("theItems_OnDeletePressed"))
    });
    item->show();
    return item;
}

void ColOperList::RemoveLastItem() {
    // takeLast needs a non-empty list; callers keep at least one row.
    ColOperItem* last = theItems.takeLast();
    last->hide();
    // The row may be the one whose button is being handled.
    last->deleteLater();
}

TColOperItems ColOperList::GetItems() const {
    TColOperItems items;
    VM_PROC_BEGIN
    for (const ColOperItem* row : theItems) {
        // Rows without a column give no record. Operation lists store condition 0.
        if (row->Column() == 0) continue;
        TColOperItem item;
        item.Column = row->Column();
        item.Condition = fItemType == ColOperItem::kCondition ? row->Condition() : 0;
        item.StrValue = row->StrValue();
        items.append(item);
    }
    VM_PROC_END(kColOperListModule, QStringLiteral("GetItems"))
    return items;
}

void ColOperList::Init() {
    VM_PROC_BEGIN
    RecalcSize();
    // Relies on the row the constructor added.
    theItems.first()->SetColumn(1);
    VM_PROC_END(kColOperListModule, QStringLiteral("Init"))
}

void ColOperList::Init(const TColOperItems& aOpers) {
    VM_PROC_BEGIN
    VM_STEP(100);
    for (int i = 0; i < aOpers.size(); ++i) {
        // Existing rows are reused and missing ones added. Below, rows past the larger of 1 and
        // the rule count are dropped, so the list always keeps one row.
        if (theItems.size() <= i) AddItem();
        ColOperItem* row = theItems.at(i);
        const TColOperItem& rule = aOpers.at(i);
        // A rule naming no table column gives a row without one, never a row on the column it had.
        if (rule.Column >= 1 && rule.Column <= RawRow::kColsCount)
            row->SetColumn(rule.Column);
        else
            row->ClearColumn();
        if (fItemType == ColOperItem::kCondition) row->SetCondition(rule.Condition);
        // The value is set after the column, since SetValue picks the value box by the column's
        // kind.
        row->SetValue(Value(rule.StrValue));
        row->show();
    }
    VM_STEP(110);
    while (theItems.size() > std::max<qsizetype>(1, aOpers.size())) RemoveLastItem();
    RecalcSize();
    VM_PROC_END(kColOperListModule, QStringLiteral("Init"))
}

int32_t ColOperList::GetUnusedColumn() const {
    std::vector<bool> used(RawRow::kColsCount + 1, false);
    // Rows without a column mark slot 0, which the search skips. The result is the lowest free
    // column, or 0 when every column is taken.
    for (const ColOperItem* row : theItems) used[size_t(row->Column())] = true;
    for (int32_t col = 1; col <= RawRow::kColsCount; ++col)
        if (!used[size_t(col)]) return col;
    return 0;
}

// Returns the first repeated column in row order. For example, rows on columns 3, 5, 3 give 3.
int32_t ColOperList::FindDuplicateColumns() const {
    std::vector<bool> seen(RawRow::kColsCount + 1, false);
    for (const ColOperItem* row : theItems) {
        const int32_t col = row->Column();
        if (col < 1) continue;
        if (seen[size_t(col)]) return col;
        seen[size_t(col)] = true;
    }
    return 0;
}

void ColOperList::theAdd_Click() {
    const int32_t col = GetUnusedColumn();
    // With every column taken, Add does nothing.
    if (col == 0) return;
    ColOperItem* row = AddItem();
    row->SetColumn(col);
    RecalcSize();
    // Done after RecalcSize has grown the rows widget, so the new row has a place to scroll to.
    theScroll->ensureWidgetVisible(row, 0, 0);
    row->setFocus();
}

void ColOperList::theItems_OnDeletePressed(int aIndex) {
    // Ignores a stale index and never deletes the only row.
    if (aIndex < 0 || aIndex >= theItems.size() || theItems.size() == 1) return;
    // Contents move up instead of widgets. Deleting index 1 of 4 rows gives rows 1 and 2 the
    // contents of rows 2 and 3, then drops widget 3. The clicked widget stays with its neighbour's
    // contents.
    for (int i = aIndex; i < theItems.size() - 1; ++i) theItems.at(i)->AssignFrom(*theItems.at(i + 1));
    RemoveLastItem();
    RecalcSize();
}

int ColOperList::ScrollHeightTwips() const { return std::min(fRowsHeightTwips, fScrollRoomTwips); }

bool ColOperList::Scrolls() const { return fRowsHeightTwips > fScrollRoomTwips; }

// What the rows would like, capped at kMaxScrollHeightTwips. ScrollHeightTwips also caps it by the
// room granted.
int ColOperList::WantedScrollHeightTwips() const { return std::min(fRowsHeightTwips, kMaxScrollHeightTwips); }

void ColOperList::SetScrollRoomTwips(int aTwips) {
    // The room is at least one row's height and at most the maximum. For example, 100 becomes 315
    // when kHeightTwips is 315.
    const int room = std::clamp(aTwips, int(ColOperItem::kHeightTwips), int(kMaxScrollHeightTwips));
    if (room == fScrollRoomTwips) return;
    fScrollRoomTwips = room;
    RecalcSize();
}

void ColOperList::RecalcSize() {
    VM_PROC_BEGIN
    int y = 0;
    for (int i = 0; i < theItems.size(); ++i) {
        const int top = i == 0 ? 0 : y + kRowGapTwips;
        theItems.at(i)->move(0, Py(top));
        y = top + ColOperItem::kHeightTwips;
    }
    // Read before fRowsHeightTwips changes, so the check below sees whether the wanted height
    // moved.
    const int wanted = WantedScrollHeightTwips();
    fRowsHeightTwips = y;
    theRows->resize(Px(ColOperItem::kWidthTwips), Py(y));
    theScroll->resize(Px(kWidthTwips), Py(ScrollHeightTwips()));
    const QSize size(Px(kWidthTwips), Py(kScrollTopTwips + ScrollHeightTwips()));
    const bool resized = size != this->size();
    // The size is set only when it differs, so a call that changes nothing causes no new layout.
    if (resized) setFixedSize(size);
    // Told also where the rows want more or less while the room given keeps the size: the dialog
    // shares its room again.
    if (resized || WantedScrollHeightTwips() != wanted) emit OnSizeChanged();
    VM_PROC_END(kColOperListModule, QStringLiteral("RecalcSize"))
}

bool ColOperList::Validate(const QString& aPrefix) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Duplicates are checked first, across all rows. The rows are then checked in order, and the
    // first failure or "no" answer stops the check.
    if (const int32_t dup = FindDuplicateColumns()) {
        mZvCommonCalc::ShowWarning(aPrefix + QStringLiteral("колонка ") + ColumnTitle(dup) +
                                       QStringLiteral(" указана более одного раза."),
                                   kCheckCaption);
        return false;
    }
    VM_STEP(110);
    const bool conditions = fItemType == ColOperItem::kCondition;
    const QString question = QStringLiteral("\r\n\r\nТак и должно быть?");
    for (const ColOperItem* row : theItems) {
        const int32_t col = row->Column();
        if (col == 0) {
            mZvCommonCalc::ShowWarning(aPrefix + QStringLiteral("одна из колонок не указана."), kCheckCaption);
            return false;
        }
        const int32_t kind = mxBigData::GetColOperItemType(col);
        const QString value = row->StrValue();
        const bool blank = value.trimmed().isEmpty();
        const QString forColumn = aPrefix + QStringLiteral("для колонки ") + ColumnTitle(col) + QLatin1Char(' ');
        const QString notNumber = forColumn + QStringLiteral("указано нечисловое или пустое значение.");
        const QString notDate = forColumn + QStringLiteral("указанное значение -- пустое или не является датой.");
        // Condition rows: an ordered comparison on a number or date column needs a readable value,
        // and a blank one counts as unreadable. Equality comparisons accept any text.
        if (conditions) {
            const int32_t code = row->Condition();
            const bool ordered = code >= kCondLess && code <= kCondGreaterOrEqual;
            if (ordered && kind == mxBigData::kColOperNumber && !ReadsAsNumber(value)) {
                mZvCommonCalc::ShowWarning(notNumber, kCheckCaption);
                return false;
            }
            if (ordered && kind == mxBigData::kColOperDate && !ReadsAsDate(value)) {
                mZvCommonCalc::ShowWarning(notDate, kCheckCaption);
                return false;
            }
        } else if (!blank && kind == mxBigData::kColOperNumber && !ReadsAsNumber(value)) {
            if (!mZvCommonCalc::AskYesNo(notNumber + question, kCheckCaption)) return false;
            continue;
        } else if (!blank && kind == mxBigData::kColOperDate && !ReadsAsDate(value)) {
            if (!mZvCommonCalc::AskYesNo(notDate + question, kCheckCaption)) return false;
            continue;
        }
        // A blank value is asked about for both kinds of row, unless a warning above already
        // refused it.
        if (blank && !mZvCommonCalc::AskYesNo(forColumn + QStringLiteral("указано пустое значение.") + question,
                                              kCheckCaption))
            return false;
    }
    return true;
    VM_PROC_END(kColOperListModule, QStringLiteral("Validate"))
}
