#pragma once
// The deal entry's rows grid over a DealRowsModel: nine columns under a three-line heading, cells
// painted as the main grid paints them (the pick columns with their button glyph), the current cell
// framed, nothing selected. Typed cells edit in place within their column's length, dates through
// the mask DD.MM.YYYY; the pick columns take no typing. The grid runs no command itself: it names
// them (Command) and asks for picks (PickRequested), the form does the work.
#include <QTableView>

class DealRowsModel;

class DealRowsGrid : public QTableView {
    Q_OBJECT
public:
    explicit DealRowsGrid(QWidget* parent = nullptr);

    void SetRowsModel(DealRowsModel* aModel);
    DealRowsModel* RowsModel() const { return m_model; }

    // The current grid row (1-based; 0 when there is none) and column (-1 when none).
    int CurrentPos() const;
    int CurrentCol() const;
    void SetCurrentCell(int aPos, int aCol);
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    // An edit still open goes into the row now.
    void CommitEdit();
    int RowHeight() const { return m_rowHeight; }
    // The width beside the columns the grid keeps for its vertical scroll bar and frame (pixels).
    int ReservedWidth() const;
    // The pixel rectangle of a cell's button in the viewport (empty for a typed column).
    QRect ButtonRect(int aPos, int aCol) const;

signals:
    // A command key of the grid's keys and context menu ("cb_copy", "cb_paste", "clear_selected";
    // the menu's items come from the form).
    void Command(const QString& aKey);
    // A pick column's button was pressed, or Enter in a pick column.
    void PickRequested(int aCol);
    // Up in the first row.
    void UpFromFirstRow();
    // A right-button press over a data cell (already current), at this global position.
    void PopupRequested(const QPoint& aGlobalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Letters typed where no cell takes them never move the current row.
    void keyboardSearch(const QString&) override {}

private:
    DealRowsModel* m_model = nullptr;
    int m_rowHeight = 18;
};
