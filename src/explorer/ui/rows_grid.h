#pragma once
// The rows pane of the view by sections: the rows listed for the current node in 97 columns, read
// only. Three panes scroll up and down together: the list position (column 0) and the deal number
// (column 1, deals list only) stay at the left, laid over this view's row-header area as in the main
// grid, while the node kind's own columns scroll sideways. Cells are painted as the main grid paints
// them, rows in error tinted; the current cell is framed, nothing is ever selected.
#include "explorer/node_rows.h"

#include <QTableView>

#include <vector>

class NodeRowsModel;

class RowsGrid : public QTableView {
    Q_OBJECT
    class FrozenPane;
    friend class FrozenPane;

public:
    explicit RowsGrid(QWidget* parent = nullptr);
    ~RowsGrid() override;

    NodeRowsModel* Model() const { return m_model; }
    QTableView* Frozen() const;

    // Columns from the catalog, header three lines high, uniform rows; aMemoMode is the setting
    // "DataBaseUseMemoMode".
    void BuildTableLayout(int32_t aMemoMode);
    // The panes of a node kind: column 1 in its pane or not, the kind's columns in the scrolling
    // pane, the keys crossing the panes for the deals list only.
    void ShowKind(const noderows::KindView& aView);
    // Lists these rows afresh, the first one current in column aCol (when there is one).
    void Rebind(RowList aRows, int32_t aCol);

    // The current position (1-based; 0: none) and column.
    int32_t CurrentPos() const;
    int32_t CurrentCol() const;
    void SetCurrentCell(int32_t aPos, int32_t aCol);
    // Column aCol becomes current in the pane that shows it (the row stays).
    void SetColNum(int32_t aCol);
    // The columns shown, pane by pane and within a pane by index.
    std::vector<int32_t> ShownColumns() const;
    bool CrossesPanes() const { return m_crossing; }

    int32_t RowHeight() const { return m_rowHeight; }
    int32_t FirstShownRow() const;
    void SetFirstShownRow(int32_t aPos);
    int32_t ShownRowsCount() const;

signals:
    // The current row moved from aPrevious to aCurrent (positions; 0: none).
    void CurrentRowChanged(int32_t aPrevious, int32_t aCurrent);

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void SetUpView(QTableView& view);
    void PlaceFrozenPane();
    void SizeFrozenPane();
    QModelIndex MoveAcross(CursorAction action, Qt::KeyboardModifiers modifiers);
    void FollowCurrent(QTableView& view, const QModelIndex& current);
    void RepaintPos(int32_t aPos);
    // The columns the keys move over, in order.
    std::vector<int32_t> KeyColumns() const;

    NodeRowsModel* m_model = nullptr;
    FrozenPane* m_frozen = nullptr;
    std::vector<int32_t> m_pane2;
    bool m_pane1 = false;
    bool m_crossing = false;
    int32_t m_rowHeight = 17;
};
