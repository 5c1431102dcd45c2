#pragma once
// The rows pane of the view by sections: the rows listed for the current node in 97 columns, read
// only. The list position (column 0) and the deal number (column 1, deals list only) stay at the left
// in the frozen pane, as in the main grid, while the node kind's own columns scroll sideways. Cells
// are painted as the main grid paints them, rows in error tinted; the current cell is framed, nothing
// is ever selected.
#include "explorer/node_rows.h"
#include "grid/ui/frozen_pane_grid.h"

#include <vector>

class NodeRowsModel;

class RowsGrid : public FrozenPaneGrid {
    Q_OBJECT

public:
    explicit RowsGrid(QWidget* parent = nullptr);

    NodeRowsModel* Model() const { return m_model; }

    // Columns from the catalog, header three lines high, uniform rows; aMemoMode is the setting
    // "DataBaseUseMemoMode".
    void BuildTableLayout(int32_t aMemoMode);
    // The panes of a node kind: column 1 in its pane or not, the kind's columns in the scrolling
    // pane, the keys crossing the panes for the deals list only.
    void ShowKind(const noderows::KindView& aView);
    // Lists these rows afresh, the first one current in column aCol (when there is one).
    void Rebind(RowList aRows, int32_t aCol);

    // The current position (1-based; 0: none) and column.
    int32_t CurrentPos() const { return CurrentRowNumber(); }
    int32_t CurrentCol() const { return CurrentColumn(); }
    void SetCurrentCell(int32_t aPos, int32_t aCol);
    // Column aCol becomes current in the pane that shows it (the row stays).
    void SetColNum(int32_t aCol);
    // The columns shown, pane by pane and within a pane by index.
    std::vector<int32_t> ShownColumns() const;
    bool CrossesPanes() const { return m_crossing; }

signals:
    // The current row moved from aPrevious to aCurrent (positions; 0: none).
    void CurrentRowChanged(int32_t aPrevious, int32_t aCurrent);

protected:
    void SetUpView(QTableView& aView) override;
    QModelIndex MoveAcross(CursorAction aAction, Qt::KeyboardModifiers aModifiers) override;
    void CurrentCellMoved(const QModelIndex& aCurrent, const QModelIndex& aPrevious) override;

private:
    // The columns the keys move over, in order.
    std::vector<int32_t> KeyColumns() const;

    NodeRowsModel* m_model = nullptr;
    std::vector<int32_t> m_pane2;
    bool m_pane1 = false;
    bool m_crossing = false;
};
