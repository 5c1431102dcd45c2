/*
 * A frozen-pane table over a NodeRowsModel that lists the rows of the current node. ShowKind
 * decides which columns each pane shows, Rebind swaps in a new row list, and the current-cell
 * helpers keep a single cell current. Key moves run over the shown columns only. CurrentCellMoved
 * turns the view's cell changes into CurrentRowChanged with 1-based positions, which the form uses
 * to refill its card.
 */
#include "explorer/ui/rows_grid.h"

#include "explorer/node_rows_model.h"
#include "explorer/ui/rows_cell_delegate.h"
#include "shared/ui/screen_units.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

constexpr int kRowsGridLastCol = gridcols::kGridColumnsCount - 1;

}  // namespace

RowsGrid::RowsGrid(QWidget* parent) : FrozenPaneGrid(parent), m_model(new NodeRowsModel(this)) {
    AttachModel(m_model);
    // The deals list's panes are used until a node is shown.
    ShowKind(noderows::ViewOf(NodeKind::Deals));
}

void RowsGrid::SetUpView(QTableView& aView) {
    aView.setItemDelegate(new RowsCellDelegate(*this, &aView));
    aView.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void RowsGrid::BuildTableLayout(int32_t aMemoMode) {
    m_model->BuildColumns(aMemoMode);
    LayOutColumns([this](int c) { return screenunits::TwipsToPixelsX(m_model->Column(c).widthTwips); });
    // After the columns are laid out, column 1 becomes current when a row exists.
    SetColNum(1);
}

void RowsGrid::ShowKind(const noderows::KindView& aView) {
    m_pane1 = aView.pane1;
    m_pane2 = aView.pane2;
    m_crossing = aView.pane1;
    std::vector<bool> inPane2(size_t(kRowsGridLastCol + 1), false);
    // The scrolling view shows only the kind's columns. The frozen view shows column 0, plus
    // column 1 when pane1 is set.
    for (int32_t c : m_pane2) inPane2[size_t(c)] = true;
    for (int c = 0; c <= kRowsGridLastCol; ++c) {
        setColumnHidden(c, !inPane2[size_t(c)]);
        Frozen()->setColumnHidden(c, !(c == 0 || (c == 1 && m_pane1)));
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FitPaneWidth();
}

void RowsGrid::Rebind(RowList aRows, int32_t aCol) {
    const int32_t before = CurrentPos();
    m_model->SetRows(std::move(aRows));
    // The list scrolls back to the top on every rebind.
    verticalScrollBar()->setValue(0);
    // No cell change happens when the new list is empty, so the move to none is signalled here.
    if (m_model->RowsCount() > 0) SetCurrentCell(1, aCol);
    else emit CurrentRowChanged(before, 0);
}

void RowsGrid::SetCurrentCell(int32_t aPos, int32_t aCol) {
    if (MakeCurrent(aPos, aCol) && !PaneShows(aCol)) scrollTo(currentIndex());
}

void RowsGrid::SetColNum(int32_t aCol) {
    // The pane that has the focus hands it to the pane of the new column.
    const int32_t pos = CurrentPos();
    if (pos > 0) SetCurrentCell(pos, aCol);
}

std::vector<int32_t> RowsGrid::ShownColumns() const {
    std::vector<int32_t> cols{0};
    if (m_pane1) cols.push_back(1);
    cols.insert(cols.end(), m_pane2.begin(), m_pane2.end());
    return cols;
}

std::vector<int32_t> RowsGrid::KeyColumns() const {
    // On the deals list the keys move over columns 0 and 1 as well; other kinds move over their
    // scrolling columns only.
    if (m_crossing) return ShownColumns();
    return m_pane2;
}

QModelIndex RowsGrid::MoveAcross(CursorAction aAction, Qt::KeyboardModifiers aModifiers) {
    const int rows = m_model->RowsCount();
    const std::vector<int32_t> cols = KeyColumns();
    if (rows == 0 || cols.empty()) return QModelIndex();
    const QModelIndex cur = currentIndex();
    // With no current cell, any key lands on the first row in the first key column.
    if (!cur.isValid()) return m_model->index(0, cols.front());
    int r = cur.row();
    const auto at = std::find(cols.begin(), cols.end(), cur.column());
    // A current column outside the key columns counts as the first one, and MoveRight then stays
    // on it.
    int i = at == cols.end() ? 0 : int(at - cols.begin());
    const int last = int(cols.size()) - 1;
    // A vertical move from RowAfterKey keeps the column.
    if (const int moved = RowAfterKey(aAction, aModifiers, r); moved >= 0) return m_model->index(moved, cols[size_t(i)]);
    switch (aAction) {
    case MoveLeft: i = std::max(i - 1, 0); break;
    case MoveRight: i = at == cols.end() ? 0 : std::min(i + 1, last); break;
    case MoveHome: i = 0; break;
    case MoveEnd: i = last; break;
    case MoveNext:
        if (i < last) ++i;
        else if (r + 1 < rows) ++r, i = 0;
        break;
    case MovePrevious:
        if (i > 0) --i;
        else if (r > 0) --r, i = last;
        break;
    default: break;
    }
    return m_model->index(r, cols[size_t(i)]);
}

void RowsGrid::CurrentCellMoved(const QModelIndex& aCurrent, const QModelIndex& aPrevious) {
    const int32_t before = aPrevious.isValid() ? aPrevious.row() + 1 : 0;
    const int32_t now = aCurrent.isValid() ? aCurrent.row() + 1 : 0;
    // Only row changes are signalled; moves within a row are not.
    if (before != now) emit CurrentRowChanged(before, now);
}
