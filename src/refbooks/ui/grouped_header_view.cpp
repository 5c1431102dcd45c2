/*
 * Draws a horizontal header in which each grouped section paints two stacked cells: a slice of its
 * group's caption on top and its own model caption below. The group's caption is drawn across the
 * group's full width but clipped to each section, so the caption appears once across the group.
 * FitLines measures the captions at the current section widths and passes the line counts to
 * SetLines. SetLines stores them, which changes the height from sizeHint, and paintSection reads
 * the same heights through GroupHeight. Call FitLines after the widths are set, since it reads
 * sectionSize.
 */
#include "refbooks/ui/grouped_header_view.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace {
constexpr int kPadding = 3;  // pixels around a caption's text
}

// Sections are fixed and inert, so widths come only from the code that owns the view.
GroupedHeaderView::GroupedHeaderView(QWidget* aParent) : QHeaderView(Qt::Horizontal, aParent) {
    setSectionsMovable(false);
    setSectionsClickable(false);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultAlignment(Qt::AlignCenter);
}

void GroupedHeaderView::SetGroups(QList<Group> aGroups) {
    m_groups = std::move(aGroups);
    // updateGeometry makes the view ask sizeHint again, because adding or removing groups adds or
    // removes the top band.
    updateGeometry();
    viewport()->update();
}

void GroupedHeaderView::SetLines(int aGroupLines, int aColumnLines) {
    // Each level keeps at least one line, even when given zero or a negative count.
    aGroupLines = std::max(1, aGroupLines);
    aColumnLines = std::max(1, aColumnLines);
    // Unchanged counts skip the relayout and repaint.
    if (aGroupLines == m_groupLines && aColumnLines == m_columnLines) return;
    m_groupLines = aGroupLines;
    m_columnLines = aColumnLines;
    updateGeometry();
    viewport()->update();
}

void GroupedHeaderView::FitLines(int aMaxColumnLines) {
    const QFontMetrics fm = fontMetrics();
    const auto lines = [&fm](const QString& text, int w) {
        // The rectangle is padded on both sides like PaintCell's text, and its height is large
        // enough not to constrain wrapping.
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, w - 2 * kPadding), 10000), Qt::TextWordWrap, text);
        // Rounds the wrapped height up to whole lines: a 37-pixel height with 15-pixel lines gives
        // (37+14)/15 = 3.
        return std::max(1, (r.height() + fm.height() - 1) / fm.height());
    };
    int groupLines = 1;
    for (const Group& g : m_groups) {
        int w = 0;
        for (int c = g.first; c <= g.last; ++c) w += sectionSize(c);
        groupLines = std::max(groupLines, lines(g.caption, w));
    }
    int columnLines = 1;
    for (int c = 0; c < count(); ++c)
        if (!isSectionHidden(c) && model())
            columnLines = std::max(columnLines, lines(model()->headerData(c, orientation()).toString(), sectionSize(c)));
    // A positive limit caps only the column captions, and any caption that needs more lines is cut
    // off.
    if (aMaxColumnLines > 0) columnLines = std::min(columnLines, aMaxColumnLines);
    SetLines(groupLines, columnLines);
}

int GroupedHeaderView::GroupHeight() const {
    // With no groups the top band takes no height; otherwise 2 lines of 15 pixels plus padding
    // gives 36.
    return m_groups.isEmpty() ? 0 : m_groupLines * fontMetrics().height() + 2 * kPadding;
}

QSize GroupedHeaderView::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // The width comes from the base header, and only the height is replaced: group band plus
    // column lines plus padding.
    size.setHeight(GroupHeight() + m_columnLines * fontMetrics().height() + 2 * kPadding);
    return size;
}

// The first group listed that contains the column wins when groups overlap.
const GroupedHeaderView::Group* GroupedHeaderView::GroupOf(int aColumn) const {
    for (const Group& group : m_groups)
        if (aColumn >= group.first && aColumn <= group.last) return &group;
    return nullptr;
}

// A heading cell drawn as the style draws a section, its text wrapped and centred. A cell wider
// than the section (a group's caption) is drawn whole but only its part within clip shows, so the
// group's sections together show it once.
void GroupedHeaderView::PaintCell(QPainter* painter, const QRect& cell, const QRect& clip,
                                  const QString& text) const {
    painter->save();
    painter->setClipRect(clip);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = cell;
    // Passing section 0 and Middle makes every cell, whether a group or a column, look like an
    // inner section.
    opt.section = 0;
    opt.position = QStyleOptionHeader::Middle;
    opt.textAlignment = Qt::AlignCenter;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(cell.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                      Qt::AlignCenter | Qt::TextWordWrap, text);
    painter->restore();
}

void GroupedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // An empty rectangle, such as a hidden or zero-width section, paints nothing.
    if (!rect.isValid()) return;
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const Group* group = GroupOf(logicalIndex);
    const int groupHeight = group ? GroupHeight() : 0;
    if (group) {
        // The group's whole width, from its first section's left edge to its last one's right edge.
        const int left = sectionViewportPosition(group->first);
        const int right = sectionViewportPosition(group->last) + sectionSize(group->last);
        const QRect cell(left, rect.top(), right - left, groupHeight);
        // The clip is this section's own slice of the group band, so neighbouring sections each
        // fill their part.
        PaintCell(painter, cell, QRect(rect.left(), rect.top(), rect.width(), groupHeight), group->caption);
    }
    // The column caption takes whatever height is left below the band, or the whole section when
    // there is no group.
    const QRect lower(rect.left(), rect.top() + groupHeight, rect.width(), rect.height() - groupHeight);
    PaintCell(painter, lower, lower, caption);
}
