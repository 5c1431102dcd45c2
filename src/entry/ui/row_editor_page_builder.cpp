#include "entry/ui/row_editor_page_builder.h"

#include "refbooks/ui/code_list_box.h"
#include "shared/ui/screen_units.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace roweditor {

namespace {

using screenunits::Px;
using screenunits::Py;

// Spacing, in twips.
constexpr int kRightMargin = 120;
constexpr int kTopMargin = 90;
constexpr int kCodeGap = 75;        // a line code and its field
constexpr int kItemGap = 120;       // neighbouring items of a row
constexpr int kAfterHeading = 390;  // a heading and the caption beside it
constexpr int kLabelDrop = 60;      // labels stand this much below the top of the fields of their row
constexpr int kMaxRowGap = 120;
constexpr int kMinRowGap = 1;       // pixels

bool IsLabel(ItemKind aKind) { return aKind != ItemKind::Field && aKind != ItemKind::Select; }

QLabel* NewLabel(const PageItem& aItem, const PageFonts& aFonts, QWidget* aParent) {
    auto* label = new QLabel(aParent);
    label->setTextFormat(Qt::PlainText);
    label->setText(aItem.text);
    label->setFont(aItem.kind == ItemKind::Heading ? aFonts.heading : aFonts.label);
    label->setWordWrap(aItem.kind != ItemKind::LineCode);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(0, 0, 0, 0);
    if (!aItem.name.isEmpty()) label->setObjectName(aItem.name);
    return label;
}

// The one-line width of a label's text.
int TextWidth(const QWidget* aLabel, const QString& aText) {
    return QFontMetrics(aLabel->font()).horizontalAdvance(aText) + 2;
}

struct Placed {
    QRect rect;
    bool select = false;
};

// The page's right edge for its items, and how far every slot of its grid of short lists moves left
// of its design so that the lists show their entries whole.
struct Edges {
    int right = 0;
    int slotGrowth = 0;
};

// A list as wide as its longest entry needs, never narrower than its design; any other field as made.
int WantedWidth(const BuiltItem& aItem) {
    if (const auto* list = qobject_cast<const CodeListBox*>(aItem.widget))
        return std::max(Px(aItem.spec.width), list->EntriesWidth());
    return aItem.widget->width();
}

int SlotGrowth(const BuiltPage& aPage) {
    int growth = 0;
    for (const BuiltRow& row : aPage.rows)
        for (const BuiltItem& item : row.items)
            if (item.spec.slot > 0) growth = std::max(growth, WantedWidth(item) - Px(item.spec.width));
    return growth;
}

// The left edge an item must have, or -1 when it follows the item before it.
int FixedLeft(const QList<BuiltItem>& aItems, int aIndex, const Edges& aEdges) {
    const PageItem& s = aItems.at(aIndex).spec;
    if (s.kind == ItemKind::Select) return aEdges.right - Px(s.width);
    if (s.right >= 0) return aEdges.right - Px(s.right) - s.slot * aEdges.slotGrowth;
    if (s.left >= 0) return Px(s.left);
    if (s.kind == ItemKind::LineCode && aIndex + 1 < aItems.size() &&
        aItems.at(aIndex + 1).spec.kind == ItemKind::Field) {
        const int fieldLeft = FixedLeft(aItems, aIndex + 1, aEdges);
        if (fieldLeft >= 0) return fieldLeft - Px(kCodeGap) - TextWidth(aItems.at(aIndex).widget, s.text);
    }
    return -1;
}

int GapBefore(const PageItem& aPrevious, const PageItem& aItem) {
    if (aPrevious.kind == ItemKind::Heading) return Px(kAfterHeading);
    if (aPrevious.kind == ItemKind::LineCode && aItem.kind == ItemKind::Field) return Px(kCodeGap);
    return Px(kItemGap);
}

// The width a label wants: its design's, else its text's on one line; never more than its maximum.
int LabelWidth(const BuiltItem& aItem) {
    const PageItem& s = aItem.spec;
    const int width = s.width > 0 ? Px(s.width) : TextWidth(aItem.widget, s.text);
    return s.maxWidth > 0 ? std::min(width, Px(s.maxWidth)) : width;
}

// The width an item flowing after a field keeps from it: a caption on one line (aOneLine) or as wide as
// its longest word, a line code its text, a field or button as made.
int KeptWidth(const BuiltItem& aItem, bool aOneLine) {
    const PageItem& s = aItem.spec;
    if (s.kind == ItemKind::Field || s.kind == ItemKind::Select) return aItem.widget->width();
    if (s.kind == ItemKind::LineCode) return TextWidth(aItem.widget, s.text);
    if (aOneLine) return LabelWidth(aItem);
    int widest = 0;
    for (const QString& word : s.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, TextWidth(aItem.widget, word));
    return widest;
}

// Where the field at aIndex may end: before the next item with a place of its own, less the widths
// the items flowing between keep; else at the page's right edge, less those.
int FieldLimit(const QList<BuiltItem>& aItems, int aIndex, const Edges& aEdges, bool aCaptionsOnOneLine) {
    int between = 0;
    const PageItem* previous = &aItems.at(aIndex).spec;
    for (int j = aIndex + 1; j < aItems.size(); ++j) {
        const PageItem& next = aItems.at(j).spec;
        const int gap = GapBefore(*previous, next);
        const int fixed = FixedLeft(aItems, j, aEdges);
        if (fixed >= 0) return fixed - gap - between;
        between += gap + KeptWidth(aItems.at(j), aCaptionsOnOneLine);
        previous = &next;
    }
    return aEdges.right - between;
}

// The width of the field at aIndex standing at aLeft: a list as wide as its entries need where its row
// has the room, the captions after it wrapping down to their longest words if need be; a list that
// cannot show its entries whole even so (of whole sentences) leaves those captions on one line.
int PlacedWidth(const QList<BuiltItem>& aItems, int aIndex, const Edges& aEdges, int aLeft) {
    const BuiltItem& item = aItems.at(aIndex);
    const int made = item.spec.width > 0 ? Px(item.spec.width) : item.widget->width();
    const int wanted = WantedWidth(item);
    if (wanted <= FieldLimit(aItems, aIndex, aEdges, false) - aLeft) return std::max(made, wanted);
    return std::max(made, std::min(wanted, FieldLimit(aItems, aIndex, aEdges, true) - aLeft));
}

// The items of one row, placed from the row's top aTop; the bottom of its fields and of all its
// items go to rFieldsBottom and rBottom.
QList<Placed> PlaceRow(const BuiltRow& aRow, const Edges& aEdges, int aTop, int& rFieldsBottom, int& rBottom) {
    QList<Placed> placed;
    const QList<BuiltItem>& items = aRow.items;
    int cursor = 0;
    const PageItem* previous = nullptr;
    rFieldsBottom = aTop;
    rBottom = aTop;
    for (int i = 0; i < items.size(); ++i) {
        const PageItem& s = items.at(i).spec;
        QWidget* w = items.at(i).widget;
        Placed p;
        if (s.kind == ItemKind::Select) {
            p.select = true;
            p.rect = QRect(FixedLeft(items, i, aEdges), aTop, Px(s.width), Py(s.width));
            placed.append(p);
            continue;
        }
        int left = FixedLeft(items, i, aEdges);
        if (left < 0) left = previous ? cursor + GapBefore(*previous, s) : 0;
        if (IsLabel(s.kind)) {
            // Up to the next item with a place of its own, or the page's right edge.
            int limit = aEdges.right;
            for (int j = i + 1; j < items.size(); ++j) {
                const int next = FixedLeft(items, j, aEdges);
                if (next >= 0) {
                    limit = next - (j == i + 1 ? GapBefore(s, items.at(j).spec) : Px(kItemGap));
                    break;
                }
            }
            const int width = std::max(1, std::min(LabelWidth(items.at(i)), limit - left));
            auto* label = static_cast<QLabel*>(w);
            const int height = label->wordWrap() ? label->heightForWidth(width) : label->sizeHint().height();
            p.rect = QRect(left, aTop + Py(kLabelDrop), width, std::max(height, QFontMetrics(w->font()).height()));
        } else {
            p.rect = QRect(left, aTop, PlacedWidth(items, i, aEdges, left), w->height());
            rFieldsBottom = std::max(rFieldsBottom, p.rect.bottom() + 1);
        }
        rBottom = std::max(rBottom, p.rect.bottom() + 1);
        cursor = p.rect.right() + 1;
        previous = &s;
        placed.append(p);
    }
    return placed;
}

// Places every row with aGap between rows in a picture aWidth wide; returns the bottom of the last one.
int PlaceRows(const BuiltPage& aPage, int aWidth, int aGap, bool aApply) {
    const Edges edges{aWidth - Px(kRightMargin), SlotGrowth(aPage)};
    int y = Py(kTopMargin);
    int groupBottom = y;       // everything placed so far
    int fieldsBottom = y;      // the fields of the line just placed
    for (int r = 0; r < aPage.rows.size(); ++r) {
        const BuiltRow& row = aPage.rows.at(r);
        if (r > 0) y = (row.under ? fieldsBottom : groupBottom) + aGap;
        int rowFieldsBottom = 0, rowBottom = 0;
        const QList<Placed> placed = PlaceRow(row, edges, y, rowFieldsBottom, rowBottom);
        fieldsBottom = rowFieldsBottom;
        groupBottom = std::max(groupBottom, rowBottom);
        if (aApply)
            for (int i = 0; i < placed.size(); ++i) row.items.at(i).widget->setGeometry(placed.at(i).rect);
    }
    return groupBottom;
}

}  // namespace

QFont LabelFont() {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    return f;
}

QFont BoldFont() {
    QFont f = LabelFont();
    f.setBold(true);
    return f;
}

void PagePicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_placedFor = QSize();
    if (isVisible()) Place();
}

void PagePicture::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Place();
}

void PagePicture::Place() {
    if (!onResize || m_placedFor == size()) return;
    m_placedFor = size();
    onResize();
}

QWidget* BuiltPage::Named(const QString& aName) const {
    for (const BuiltRow& row : rows)
        for (const BuiltItem& item : row.items)
            if (item.widget && item.widget->objectName() == aName) return item.widget;
    return nullptr;
}

BuiltPage BuildPage(const PageSpec& aSpec, QWidget* aPicture, const PageFonts& aFonts,
                    const std::function<QWidget*(int aColumn, QWidget* aParent)>& aField) {
    BuiltPage page;
    page.picture = aPicture;
    aPicture->setObjectName(aSpec.picture);
    for (const PageRow& specRow : aSpec.rows) {
        BuiltRow row;
        row.number = specRow.number;
        row.under = specRow.under;
        for (const PageItem& item : specRow.items) {
            QWidget* w = nullptr;
            if (item.kind == ItemKind::Field) {
                w = aField(item.column, aPicture);
            } else if (item.kind == ItemKind::Select) {
                auto* button = new QPushButton(item.text, aPicture);
                button->setObjectName(item.name);
                button->setAutoDefault(false);
                button->setFont(aFonts.label);
                button->resize(Px(item.width), Py(item.width));
                w = button;
            } else {
                w = NewLabel(item, aFonts, aPicture);
            }
            row.items.append({item, w});
        }
        page.rows.append(row);
    }
    return page;
}

void FlowPage(const BuiltPage& aPage) {
    if (!aPage.picture) return;
    // The content without gaps, then the gaps that fill the page, at most the usual spacing; the
    // margin below is the one above.
    const int width = aPage.picture->width();
    const int content = PlaceRows(aPage, width, 0, false);
    const int gaps = std::max<int>(1, int(aPage.rows.size()) - 1);
    const int room = aPage.picture->height() - Py(kTopMargin) - content;
    const int gap = std::clamp(room / gaps, kMinRowGap, Py(kMaxRowGap));
    PlaceRows(aPage, width, gap, true);
}

int HeightNeeded(const BuiltPage& aPage, int aWidth) {
    return PlaceRows(aPage, aWidth, kMinRowGap, false) + Py(kTopMargin);
}

}  // namespace roweditor
