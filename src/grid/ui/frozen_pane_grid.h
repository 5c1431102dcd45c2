#pragma once
// A grid of the table's 97 columns whose first columns stay at the left: two table views over one
// model and one current cell. This view scrolls its columns sideways; a pane laid over its row-header
// area shows the columns kept at the left and scrolls with it up and down. The keys move across both
// panes as one row, the focus follows the current cell into the pane that shows its column, and an
// editor opens only in that pane. Neither view selects: the subclass's delegates paint the cells
// (rows divided by light grey lines). The main grid and the view by sections' rows list are such
// grids; each says how its views are set up, how wide its columns are and where its keys go.
#include <QTableView>

#include <cstdint>
#include <functional>

class QStyle;

class FrozenPaneGrid : public QTableView {
    Q_OBJECT
    class Pane;
    friend class Pane;

public:
    ~FrozenPaneGrid() override;

    // The pane of the columns kept at the left.
    QTableView* Frozen() const;
    int32_t RowHeight() const { return m_rowHeight; }
    // Rows are 1-based; 0 means none.
    int32_t FirstShownRow() const;
    void SetFirstShownRow(int32_t aRow);
    // The rows shown whole.
    int32_t ShownRowsCount() const;
    // Redraws a row in both panes (reading its cells again: the grid keeps none).
    void RepaintRow(int32_t aRow);
    bool CellEditorOpen() const;
    // The open editor's text goes into the model now.
    void CommitEdit();
    void CloseCellEditor();

protected:
    explicit FrozenPaneGrid(QWidget* parent);
    // Once the subclass has its model: both views over it, each set up as a grid view and then by
    // SetUpView.
    void AttachModel(QAbstractItemModel* aModel);
    // The subclass's part of a view's setup (its delegate, its edit triggers).
    virtual void SetUpView(QTableView& aView) = 0;
    // Rows as high as the cells' font needs, headings three lines high, column c aPixels(c) wide;
    // then the pane fitted to its columns.
    void LayOutColumns(const std::function<int(int)>& aPixels);
    // The row-header area of this view becomes as wide as the columns the pane shows.
    void FitPaneWidth();
    bool PaneShows(int aCol) const;
    // Drops the pane while the subclass is whole (its destructor), so that the pane's focus leaving
    // calls back into no half-destroyed grid.
    void DropPane();

    // The current cell's row (1-based; 0: none) and column (0 also when none).
    int32_t CurrentRowNumber() const;
    int32_t CurrentColumn() const;
    // Makes the cell current without selecting anything; false when it lies outside the grid.
    bool MakeCurrent(int32_t aRow, int32_t aCol);

    // Where a cursor key moves the current cell, from either pane.
    virtual QModelIndex MoveAcross(CursorAction aAction, Qt::KeyboardModifiers aModifiers) = 0;
    // The row (0-based) a key that moves between rows goes to from aRow (Up, Down, the pages,
    // Ctrl+Home, Ctrl+End); -1 for a key that moves along the row.
    int RowAfterKey(CursorAction aAction, Qt::KeyboardModifiers aModifiers, int aRow) const;
    // The current cell moved (after the focus followed it and the frames were redrawn).
    virtual void CurrentCellMoved(const QModelIndex& aCurrent, const QModelIndex& aPrevious) {
        (void)aCurrent;
        (void)aPrevious;
    }
    // The focus came to or left one of the panes.
    virtual void FocusMoved() {}
    // An editor of either pane was closed, its text committed or not. The move that closing asked for
    // (Tab to the next cell and its editor) comes after this returns true; false keeps the cell.
    virtual bool EditorClosed() { return true; }

    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpGridView(QTableView& aView);
    void PlacePane();
    void FollowCurrent(QTableView& aView, const QModelIndex& aCurrent);
    // Opens the cell's editor in the pane that shows its column.
    bool EditInPane(const QModelIndex& aIndex, EditTrigger aTrigger, QEvent* aEvent);

    QStyle* m_style = nullptr;
    Pane* m_pane = nullptr;
    int32_t m_rowHeight = 17;
};
