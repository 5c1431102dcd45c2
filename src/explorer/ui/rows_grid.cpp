#include "explorer/ui/rows_grid.h"

#include "explorer/node_rows_model.h"
#include "explorer/ui/rows_cell_delegate.h"
#include "grid/ui/for_draw_cells.h"
#include "grid/ui/frozen_pane_grid.h"
#include "shared/ui/screen_units.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QScrollBar>

namespace {

constexpr int kLastCol = gridcols::kGridColumnsCount - 1;

// Rows are divided by light grey lines, as in the main grid.
class RowsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Table_GridLineColor) return int(qRgb(211, 211, 211));
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

// The pane of the position and the deal number.
class RowsGrid::FrozenPane : public QTableView {
public:
    explicit FrozenPane(RowsGrid& grid) : QTableView(&grid), m_grid(grid) {}
    void LayOutNow() { executeDelayedItemsLayout(); }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        return m_grid.MoveAcross(action, modifiers);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        m_grid.FollowCurrent(*this, current);
    }

private:
    RowsGrid& m_grid;
};

RowsGrid::RowsGrid(QWidget* parent) : QTableView(parent), m_model(new NodeRowsModel(this)) {
    setObjectName(QStringLiteral("theTable"));
    auto* style = new RowsStyle;
    style->setParent(this);
    setStyle(style);
    setModel(m_model);
    SetUpView(*this);

    m_frozen = new FrozenPane(*this);
    m_frozen->setObjectName(QStringLiteral("theTableFrozen"));
    frozenpane::Attach(*this, *m_frozen, *style);
    SetUpView(*m_frozen);
    ShowKind(noderows::ViewOf(NodeKind::Deals));
}

RowsGrid::~RowsGrid() = default;

QTableView* RowsGrid::Frozen() const { return m_frozen; }

void RowsGrid::SetUpView(QTableView& view) {
    frozenpane::SetUpGridView(view);
    view.setItemDelegate(new RowsCellDelegate(*this, &view));
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void RowsGrid::BuildTableLayout(int32_t aMemoMode) {
    m_model->BuildColumns(aMemoMode);
    const QFontMetrics cells(mForDrawCells::GetCellsFont());
    m_rowHeight = cells.height() + 4;
    const int headerHeight = QFontMetrics(mForDrawCells::HeaderFont()).lineSpacing() * 3 + 6;
    for (QTableView* view : std::initializer_list<QTableView*>{this, m_frozen}) {
        view->verticalHeader()->setDefaultSectionSize(m_rowHeight);
        view->horizontalHeader()->setFixedHeight(headerHeight);
        for (int c = 0; c <= kLastCol; ++c)
            view->setColumnWidth(c, screenunits::TwipsToPixelsX(m_model->Column(c).widthTwips));
    }
    SizeFrozenPane();
    SetColNum(1);
}

void RowsGrid::ShowKind(const noderows::KindView& aView) {
    m_pane1 = aView.pane1;
    m_pane2 = aView.pane2;
    m_crossing = aView.pane1;
    std::vector<bool> inPane2(size_t(kLastCol + 1), false);
    for (int32_t c : m_pane2) inPane2[size_t(c)] = true;
    for (int c = 0; c <= kLastCol; ++c) {
        setColumnHidden(c, !inPane2[size_t(c)]);
        m_frozen->setColumnHidden(c, !(c == 0 || (c == 1 && m_pane1)));
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SizeFrozenPane();
}

void RowsGrid::SizeFrozenPane() {
    int width = m_frozen->columnWidth(0);
    if (m_pane1) width += m_frozen->columnWidth(1);
    // The row-header area of this view is exactly as wide as the pane laid over it.
    verticalHeader()->setFixedWidth(width + (m_frozen->showGrid() ? 1 : 0));
    updateGeometries();
}

void RowsGrid::Rebind(RowList aRows, int32_t aCol) {
    const int32_t before = CurrentPos();
    m_model->SetRows(std::move(aRows));
    verticalScrollBar()->setValue(0);
    if (m_model->RowsCount() > 0) SetCurrentCell(1, aCol);
    else emit CurrentRowChanged(before, 0);
}

void RowsGrid::updateGeometries() {
    QTableView::updateGeometries();
    PlaceFrozenPane();
}

void RowsGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceFrozenPane();
}

void RowsGrid::PlaceFrozenPane() {
    if (m_frozen) frozenpane::Place(*this, *m_frozen);
}

int32_t RowsGrid::CurrentPos() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int32_t RowsGrid::CurrentCol() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

void RowsGrid::SetCurrentCell(int32_t aPos, int32_t aCol) {
    if (aPos < 1 || aPos > m_model->RowsCount() || aCol < 0 || aCol > kLastCol) return;
    selectionModel()->setCurrentIndex(m_model->index(aPos - 1, aCol), QItemSelectionModel::NoUpdate);
    QTableView& pane = aCol == 0 || (aCol == 1 && m_pane1) ? static_cast<QTableView&>(*m_frozen) : *this;
    if (&pane == this) scrollTo(currentIndex());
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
    if (m_crossing) return ShownColumns();
    return m_pane2;
}

int32_t RowsGrid::FirstShownRow() const { return m_model->RowsCount() > 0 ? verticalScrollBar()->value() + 1 : 0; }

void RowsGrid::SetFirstShownRow(int32_t aPos) {
    if (verticalScrollBar()->maximum() < aPos - 1) {
        executeDelayedItemsLayout();
        m_frozen->LayOutNow();
    }
    verticalScrollBar()->setValue(aPos - 1);
}

int32_t RowsGrid::ShownRowsCount() const { return std::max(1, viewport()->height() / std::max(1, m_rowHeight)); }

QModelIndex RowsGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    return MoveAcross(cursorAction, modifiers);
}

QModelIndex RowsGrid::MoveAcross(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rows = m_model->RowsCount();
    const std::vector<int32_t> cols = KeyColumns();
    if (rows == 0 || cols.empty()) return QModelIndex();
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) return m_model->index(0, cols.front());
    int r = cur.row();
    const auto at = std::find(cols.begin(), cols.end(), cur.column());
    int i = at == cols.end() ? 0 : int(at - cols.begin());
    const int last = int(cols.size()) - 1;
    const int page = ShownRowsCount();
    switch (action) {
    case MoveLeft: i = std::max(i - 1, 0); break;
    case MoveRight: i = at == cols.end() ? 0 : std::min(i + 1, last); break;
    case MoveUp: r = std::max(r - 1, 0); break;
    case MoveDown: r = std::min(r + 1, rows - 1); break;
    case MovePageUp: r = std::max(r - page, 0); break;
    case MovePageDown: r = std::min(r + page, rows - 1); break;
    case MoveHome:
        if (modifiers & Qt::ControlModifier) r = 0;
        else i = 0;
        break;
    case MoveEnd:
        if (modifiers & Qt::ControlModifier) r = rows - 1;
        else i = last;
        break;
    case MoveNext:
        if (i < last) ++i;
        else if (r + 1 < rows) ++r, i = 0;
        break;
    case MovePrevious:
        if (i > 0) --i;
        else if (r > 0) --r, i = last;
        break;
    }
    return m_model->index(r, cols[size_t(i)]);
}

void RowsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    FollowCurrent(*this, current);
    // The frame of the current cell moves.
    if (previous.isValid()) RepaintPos(previous.row() + 1);
    if (current.isValid()) RepaintPos(current.row() + 1);
    const int32_t before = previous.isValid() ? previous.row() + 1 : 0;
    const int32_t now = current.isValid() ? current.row() + 1 : 0;
    if (before != now) emit CurrentRowChanged(before, now);
}

void RowsGrid::FollowCurrent(QTableView& view, const QModelIndex& current) {
    if (!current.isValid() || !view.hasFocus()) return;
    const bool frozenColumn = !m_frozen->isColumnHidden(current.column());
    QTableView* target = frozenColumn ? static_cast<QTableView*>(m_frozen) : this;
    if (target != &view) {
        target->setFocus(Qt::OtherFocusReason);
        target->scrollTo(current);
    }
}

void RowsGrid::RepaintPos(int32_t aPos) {
    if (aPos < 1 || aPos > m_model->RowsCount()) return;
    const int y = rowViewportPosition(aPos - 1);
    viewport()->update(QRect(0, y, viewport()->width(), m_rowHeight));
    m_frozen->viewport()->update(QRect(0, y, m_frozen->viewport()->width(), m_rowHeight));
}
