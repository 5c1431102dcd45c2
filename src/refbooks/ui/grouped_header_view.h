#pragma once
// A two-level column heading: a caption over each group of neighbouring columns, and under it each
// column's own caption (the model's header text), both wrapped onto as many lines as the heading
// holds. Without groups it is a one-level heading whose captions wrap. Sections cannot be moved, resized by the user, clicked or sorted: the form sets the widths.
//
//   auto* header = new GroupedHeaderView(view);
//   header->SetGroups({{0, 0, "ОКСМ"}, {1, 4, "Место отправки ..."}});   // first, last column, caption
//   view->setHorizontalHeader(header);
#include <QHeaderView>
#include <QList>
#include <QString>

class GroupedHeaderView : public QHeaderView {
    Q_OBJECT
public:
    struct Group {
        int first = 0;
        int last = 0;
        QString caption;
    };

    explicit GroupedHeaderView(QWidget* aParent = nullptr);

    void SetGroups(QList<Group> aGroups);
    const QList<Group>& Groups() const { return m_groups; }
    // Lines of text each level holds (the column captions wrap onto theirs).
    void SetLines(int aGroupLines, int aColumnLines);
    // As many lines as the longest caption of each level needs at the present section widths, the
    // column captions at most aMaxColumnLines (0: no limit).
    void FitLines(int aMaxColumnLines = 0);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const Group* GroupOf(int aColumn) const;
    int GroupHeight() const;
    void PaintCell(QPainter* painter, const QRect& cell, const QRect& clip, const QString& text) const;

    QList<Group> m_groups;
    int m_groupLines = 1;
    int m_columnLines = 2;
};
