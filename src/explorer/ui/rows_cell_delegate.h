#pragma once
// Paints the rows pane's cells: the list position like a button face, right-aligned; every other
// cell through the main grid's cell painter with its row's and its own error marks. The deal number's
// pane ends in a dark grey line, the position's in a black one.
#include <QStyledItemDelegate>

class RowsGrid;

class RowsCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RowsCellDelegate(RowsGrid& aGrid, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RowsGrid& m_grid;
};
