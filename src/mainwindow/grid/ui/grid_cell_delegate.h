#pragma once
// Paints the main grid's cells (the row numbers like a button, the data cells through
// mForDrawCells) and edits them in a line editor limited to the column's input length.
#include <QStyledItemDelegate>

class TableGrid;

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridCellDelegate(TableGrid& aGrid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void PaintRowNumber(QPainter& p, const QRect& r, int aRow) const;

    TableGrid& m_grid;
};
