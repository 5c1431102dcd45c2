#pragma once
// The main grid: the document's rows in 97 columns (row number, then the 96 table columns), the
// row-number and deal-number columns kept at the left in the frozen pane while columns 2..96 scroll.
// The selection is the window's own (GridSelection), drawn by the cell delegate.
#include "grid/ui/frozen_pane_grid.h"
#include "mainwindow/grid/grid_selection.h"
#include "shared/grid_scroll.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

class GridModel;
class GridCellDelegate;
class RawTable;

class TableGrid : public FrozenPaneGrid, public IGridSelectionHost {
    Q_OBJECT
    class UnboundAdapter;
    class PaintedAdapter;

public:
    explicit TableGrid(QWidget* parent = nullptr);
    ~TableGrid() override;

    // Columns from the catalog; aMemoMode is the setting "DataBaseUseMemoMode" (2 limits input).
    void BuildTableLayout(int32_t aMemoMode);
    // The document shown (null: none); the grid offers its rows afresh.
    void SetDocument(RawTable* aTable);

    GridModel* Model() const { return m_model; }
    GridSelection& Selection() { return *m_selection; }
    const GridSelection& Selection() const { return *m_selection; }
    mZvTrueDBGrid::IUnboundGrid& Unbound();
    // The same grid for the refresh procedures: its visible rows include the partly shown last one.
    mZvTrueDBGrid::IUnboundGrid& PaintedRows();

    // The grid operations the window relies on. Rows are 1-based; 0 means none.
    int32_t GetCurrentRow() const { return CurrentRowNumber(); }
    void SetCurrentRow(int32_t aRow);
    int32_t GetCurrentCol() const { return CurrentColumn(); }
    // Moves the current cell to column aCol, in the pane that shows it.
    void SetCurrentCol(int32_t aCol);
    // Rows at least partly shown in either pane.
    int32_t PaintedRowsCount() const;
    int32_t LeftmostShownColumn() const;
    void SetLeftmostShownColumn(int32_t aCol);
    int32_t GridRowsCount() const;
    // The number of rows offered for scrolling; rows come and go at the end, the view stays.
    void SetGridRowsCount(int32_t aCount);
    // Drops what was shown and offers the document's rows again, aFirstRow at the top.
    void Reopen(int32_t aFirstRow);
    void RepaintShownRows();
    bool GridHasFocus() const;
    // An open editor's text is committed as an edit and the follow-ups of every committed edit run
    // now: done before anything else acts on the rows.
    void FinishEdits();
    // The document refused an editor's text: once the editor has closed the refusal is told and the
    // editor opens again on its cell with the text, so nothing typed is lost. One attempt to store it
    // (a key, a click, a command) tells it once, though the editor may close twice on the way.
    void EditRefused(const QModelIndex& aIndex, const QString& aText, const std::exception_ptr& aRefusal);
    // The editor that came back with a refused edit, while it waits to be stored or given up; null
    // when none waits.
    QWidget* WaitingEditor() const { return m_waiting; }
    // Closes the waiting editor as Escape does: its text is given up.
    void GiveUpWaitingEdit();
    // Scrolls row aRow into the middle of the grid and makes it the current row.
    void CentrumEnsureVisible(int32_t aRow);
    // The left-top pixel of a cell in this widget's frame (tests and gestures).
    QRect CellRect(int32_t aRow, int32_t aCol) const;

    // IGridSelectionHost.
    int32_t RowsCount() const override;
    int32_t CurrentRow() const override { return GetCurrentRow(); }
    int32_t CurrentCol() const override { return GetCurrentCol(); }
    void SetCurrentCell(int32_t aRow, int32_t aCol) override;
    int32_t ColumnsCount() const override;
    bool EditorOpen() const override { return CellEditorOpen(); }
    int32_t HitTest(int32_t x, int32_t y) const override;
    bool CellTest(int32_t x, int32_t y) const override;
    GridGeometry Geometry() const override;
    bool LeftButtonDown() const override;
    void RepaintTable() override;
    void SelectionChanged() override { emit SelectionChangedSignal(); }
    void ShowErrorsPage() override { emit ErrorsPageRequested(); }
    void PopupOnCell() override;

signals:
    void CurrentCellChanged();      // the current cell moved
    void SelectionChangedSignal();  // the window's selection changed
    void ErrorsPageRequested();
    void PopupRequested();
    // The picker button of a classifier column was pressed (the cell is current).
    void ButtonClicked(int aCol);
    // A double click after a release on a cell.
    void RowEditRequested();
    // An edited cell reached the document; raised once the commit is over and no editor is open.
    void CellEdited(int aRow, int aCol);
    void FocusChanged(bool aHasFocus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetUpView(QTableView& aView) override;
    // Cursor moves over columns 1..96 as one row, whichever pane has the focus.
    QModelIndex MoveAcross(CursorAction aAction, Qt::KeyboardModifiers aModifiers) override;
    void CurrentCellMoved(const QModelIndex& aCurrent, const QModelIndex& aPrevious) override;
    void FocusMoved() override;
    bool EditorClosed() override;

private:
    void CacheWidths();
    void ScrollToFirstColumns();
    bool OnMouse(QWidget* source, QEvent* event);
    bool OnMouseGesture(QWidget* source, QEvent* event);
    // The watchdog runs while a gesture lasts and stops with it.
    void WatchGesture();
    bool OnButtonPress(const QPoint& pos);
    bool OnHeaderHandle(QWidget* header, const QPoint& local) const;
    void NoteEdit(int aRow, int aCol);
    void AnnounceEdits();
    void DropEdits();

    GridModel* m_model = nullptr;
    std::unique_ptr<GridSelection> m_selection;
    std::unique_ptr<UnboundAdapter> m_unbound;
    std::unique_ptr<PaintedAdapter> m_painted;
    std::vector<int32_t> m_widths;  // pixels per grid column
    QTimer m_watchdog;  // ends a gesture whose button was released outside the grid
    bool m_hadFocus = false;
    int32_t m_lastDataCol = 1;  // the column of the last current cell outside the row numbers
    // Cells committed, their follow-ups not yet run: the row by its identifier, so a follow-up lands on
    // the row that was edited wherever it has moved, or nowhere once it is gone.
    std::vector<std::pair<int32_t, int>> m_editsDone;
    bool m_announcing = false;
    struct Refused {
        QPersistentModelIndex index;
        QString text;
        std::exception_ptr refusal;
    };
    Refused m_refused;  // the edit the document refused, until its editor is back
    QPointer<QWidget> m_waiting;
    // A refusal was told since the event loop last went round: the same attempt tells it no more.
    bool m_refusalTold = false;
};
