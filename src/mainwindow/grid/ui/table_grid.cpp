#include "mainwindow/grid/ui/table_grid.h"

#include "data/document/raw_table.h"
#include "grid/ui/for_draw_cells.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/grid_view_plan.h"
#include "mainwindow/grid/ui/grid_cell_delegate.h"
#include "shared/conversions.h"
#include "shared/ui/screen_units.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <cmath>
#include <utility>

namespace {

constexpr int kTableGridLastCol = gridcols::kGridColumnsCount - 1;
constexpr int kFrozen = gridcols::kFrozenColumnsCount;

// The catalog's widths were made for a cell font whose digits are 90 twips wide (6 pixels at 96 dpi). A
// wider face here widens every column by as much, so each still holds the characters it was made for
// ("31.12.2019", a ten-digit code); a narrower one keeps the catalog's width.
int ColumnPixels(int32_t aTwips) {
    constexpr int kDesignedDigitTwips = 90;
    const double digit = QFontMetricsF(mForDrawCells::GetCellsFont()).horizontalAdvance(QLatin1Char('0'));
    const double designedDigit = screenunits::TwipsToPixelsX(kDesignedDigitTwips * 100) / 100.0;
    const double scale = designedDigit > 0 ? std::max(1.0, digit / designedDigit) : 1.0;
    return int(std::lround(screenunits::TwipsToPixelsX(aTwips) * scale));
}

int32_t ShiftBits(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? GridSelection::kShift : 0) | ((m & Qt::ControlModifier) ? GridSelection::kCtrl : 0);
}

int32_t ButtonBit(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return GridSelection::kLeft;
    if (b == Qt::RightButton) return GridSelection::kRight;
    return 0;
}

}  // namespace

// The grid as the shared scrolling operations see it.
class TableGrid::UnboundAdapter : public mZvTrueDBGrid::IUnboundGrid {
public:
    explicit UnboundAdapter(TableGrid& grid) : m_grid(grid) {}
    Value firstVisibleRow() const override {
        const int32_t first = m_grid.FirstShownRow();
        return first > 0 ? Value(first) : Value::null();
    }
    void setFirstVisibleRow(int32_t bookmark) override { m_grid.SetFirstShownRow(bookmark); }
    int16_t visibleRowCount() const override { return int16_t(std::min<int32_t>(m_grid.ShownRowsCount(), 32767)); }
    void setCurrentBookmark(int32_t bookmark) override { m_grid.SetCurrentRow(bookmark); }
    int32_t multiSelect() const override { return 0; }
    int32_t selectedBookmarkCount() const override { return 0; }
    void addSelectedBookmark(int32_t) override {}
    void removeSelectedBookmarkAt(int32_t) override {}
    void refetchRow(int32_t bookmark) override { m_grid.RepaintRow(bookmark); }
    void refreshRow(int32_t bookmark) override { m_grid.RepaintRow(bookmark); }
    void reopen(const Value& bookmark) override { m_grid.Reopen(mErrorHandling::ToLongOrDefault(bookmark, 1)); }

protected:
    TableGrid& m_grid;
};

// The refresh procedures touch every row a pane shows, those partly shown too (the last one, and at
// the table's end the first, half under the heading): a row left out keeps stale pixels that
// scrolling then carries along.
class TableGrid::PaintedAdapter : public UnboundAdapter {
public:
    using UnboundAdapter::UnboundAdapter;
    Value firstVisibleRow() const override {
        const int top = m_grid.rowAt(0);
        return top >= 0 ? Value(top + 1) : UnboundAdapter::firstVisibleRow();
    }
    int16_t visibleRowCount() const override {
        return int16_t(std::min<int32_t>(m_grid.PaintedRowsCount(), 32767));
    }
};

TableGrid::TableGrid(QWidget* parent)
    : FrozenPaneGrid(parent), m_model(new GridModel(this)), m_selection(std::make_unique<GridSelection>(*this)),
      m_unbound(std::make_unique<UnboundAdapter>(*this)), m_painted(std::make_unique<PaintedAdapter>(*this)), m_widths(gridcols::kGridColumnsCount, 0) {
    AttachModel(m_model);
    for (int c = kFrozen; c <= kTableGridLastCol; ++c) Frozen()->setColumnHidden(c, true);
    for (int c = 0; c < kFrozen; ++c) setColumnHidden(c, true);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { CacheWidths(); });
    connect(m_model, &GridModel::CellEdited, this, &TableGrid::NoteEdit);
    // Rows read afresh are another document's (or the same rows renumbered from scratch).
    connect(m_model, &QAbstractItemModel::modelReset, this, &TableGrid::DropEdits);

    for (QWidget* w : std::initializer_list<QWidget*>{viewport(), Frozen()->viewport(), horizontalHeader()->viewport(),
                       Frozen()->horizontalHeader()->viewport()})
        w->installEventFilter(this);
    // Each round of the event loop starts a new attempt to store a refused edit.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { m_refusalTold = false; });
        connect(loop, &QAbstractEventDispatcher::awake, this, [this] { m_refusalTold = false; });
    }
    // Runs only while a gesture lasts: an idle window is not woken.
    m_watchdog.setParent(this);
    m_watchdog.setObjectName(QStringLiteral("theMouseWatchDog"));
    m_watchdog.setInterval(500);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        m_selection->WatchdogTick();
        WatchGesture();
    });
    BuildTableLayout(1);
}

// The pane goes while the grid is whole: losing the focus as a child of a half-destroyed grid would
// call back into it.
TableGrid::~TableGrid() { DropPane(); }

mZvTrueDBGrid::IUnboundGrid& TableGrid::Unbound() { return *m_unbound; }

mZvTrueDBGrid::IUnboundGrid& TableGrid::PaintedRows() { return *m_painted; }

void TableGrid::SetUpView(QTableView& aView) {
    // One delegate per pane: a delegate's editor signals reach every view that uses it.
    aView.setItemDelegate(new GridCellDelegate(*this));
    aView.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    aView.setMouseTracking(false);
}

void TableGrid::BuildTableLayout(int32_t aMemoMode) {
    m_model->SetColumns(gridcols::BuildColumns(aMemoMode));
    LayOutColumns([this](int c) { return ColumnPixels(m_model->Column(c).widthTwips); });
    CacheWidths();
}

void TableGrid::SetDocument(RawTable* aTable) {
    m_selection->ResetSelection(false);
    m_model->SetDocument(aTable);
    Reopen(1);
}

void TableGrid::CacheWidths() {
    for (int c = 0; c <= kTableGridLastCol; ++c)
        m_widths[size_t(c)] = c < kFrozen ? Frozen()->columnWidth(c) : columnWidth(c);
}

// Grid operations ----------------------------------------------------------------------------------

void TableGrid::SetCurrentCell(int32_t aRow, int32_t aCol) { MakeCurrent(aRow, aCol); }

void TableGrid::SetCurrentRow(int32_t aRow) {
    const QModelIndex i = currentIndex();
    SetCurrentCell(aRow, i.isValid() ? i.column() : 1);
}

void TableGrid::SetCurrentCol(int32_t aCol) {
    const QModelIndex i = currentIndex();
    SetCurrentCell(i.isValid() ? i.row() + 1 : FirstShownRow(), aCol);
}

int32_t TableGrid::PaintedRowsCount() const {
    // The frozen pane can be the taller one (no horizontal scroll bar of its own).
    const int height = std::max(viewport()->height(), Frozen()->viewport()->height());
    const int row = std::max(1, RowHeight());
    // From the row at the top edge, whose upper part may lie above it.
    const int top = rowAt(0);
    const int above = top >= 0 ? std::max(0, -rowViewportPosition(top)) : 0;
    return std::max(1, (height + above + row - 1) / row);
}

int32_t TableGrid::LeftmostShownColumn() const {
    const int c = columnAt(0);
    return c < 0 ? kFrozen : c;
}

void TableGrid::SetLeftmostShownColumn(int32_t aCol) {
    if (aCol >= kFrozen) horizontalScrollBar()->setValue(aCol - kFrozen);
}

int32_t TableGrid::GridRowsCount() const { return m_model->rowCount(); }

void TableGrid::SetGridRowsCount(int32_t aCount) { m_model->SetRowCount(aCount); }

void TableGrid::Reopen(int32_t aFirstRow) {
    const int32_t col = std::max(GetCurrentCol(), 1);
    m_model->Rebind();
    SetFirstShownRow(aFirstRow);
    if (GridRowsCount() > 0) SetCurrentCell(std::clamp(aFirstRow, 1, GridRowsCount()), col);
    RepaintShownRows();
}

void TableGrid::RepaintShownRows() {
    viewport()->update();
    Frozen()->viewport()->update();
}

void TableGrid::RepaintTable() { mZvTrueDBGrid::TDBGridArrayed_RepaintVisible(*m_painted, RowsCount()); }

void TableGrid::NoteEdit(int aRow, int aCol) {
    const RawTable* table = m_model->Document();
    if (!table) return;
    m_editsDone.emplace_back(table->RowNumToRowID(aRow), aCol);
    // Closing the editor runs them; a commit that no closing follows is caught up once it is over.
    QMetaObject::invokeMethod(this, &TableGrid::AnnounceEdits, Qt::QueuedConnection);
}

bool TableGrid::EditorClosed() {
    m_waiting = nullptr;
    if (!m_refused.index.isValid()) {
        AnnounceEdits();
        return true;
    }
    const Refused refused = std::exchange(m_refused, Refused());
    // A key or a click may close the editor twice (the focus leaving it, then the current cell
    // moving) before the event loop goes round: one attempt, one warning.
    if (!m_refusalTold) {
        m_model->ReportRefusal(refused.refusal);
        m_refusalTold = true;
    }
    const QModelIndex cell = refused.index;
    if (!cell.isValid() || !MakeCurrent(cell.row() + 1, cell.column())) return false;
    QAbstractItemView::edit(cell);
    QTableView* pane = PaneShows(cell.column()) ? Frozen() : static_cast<QTableView*>(this);
    if (auto* editor = qobject_cast<QLineEdit*>(pane->indexWidget(cell))) {
        editor->setText(refused.text);
        editor->setModified(true);
        m_waiting = editor;
        // The keys go to it: a closing that ends by focusing the view (the window losing its
        // activation does that) gives the focus back.
        QMetaObject::invokeMethod(this, [this, editor = QPointer<QWidget>(editor)] {
            if (editor && editor == m_waiting && !editor->hasFocus()) editor->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection);
    }
    return false;
}

void TableGrid::EditRefused(const QModelIndex& aIndex, const QString& aText, const std::exception_ptr& aRefusal) {
    m_refused = Refused{QPersistentModelIndex(aIndex), aText, aRefusal};
}

void TableGrid::GiveUpWaitingEdit() {
    QWidget* editor = m_waiting;
    if (!editor) return;
    for (QTableView* view : std::initializer_list<QTableView*>{this, Frozen()})
        if (view->indexWidget(currentIndex()) == editor)
            emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TableGrid::DropEdits() {
    m_editsDone.clear();
    m_refused = Refused();
    m_waiting = nullptr;
}

// The follow-ups of an edit repaint, resize the panes and let pending events run: they run once the
// commit is over and no editor is open, and never inside one another.
void TableGrid::AnnounceEdits() {
    if (m_announcing) return;
    const QScopedValueRollback<bool> announcing(m_announcing, true);
    while (!m_editsDone.empty() && !CellEditorOpen()) {
        const auto [id, col] = m_editsDone.front();
        m_editsDone.erase(m_editsDone.begin());
        const RawTable* table = m_model->Document();
        const int row = table ? table->RowIDToRowNum(id) : 0;
        if (row > 0) emit CellEdited(row, col);
    }
}

void TableGrid::FinishEdits() {
    if (CellEditorOpen()) CloseCellEditor();
    AnnounceEdits();
}

bool TableGrid::GridHasFocus() const {
    const QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

void TableGrid::CentrumEnsureVisible(int32_t aRow) {
    const int32_t rows = RowsCount();
    if (aRow < 1 || aRow > rows) return;
    const int32_t first = FirstShownRow();
    if (first < 1 || first > rows) {
        mZvTrueDBGrid::TDBGridArrayed_EnsureVisible(aRow, *m_unbound, rows, mZvTrueDBGrid::kEnsureRefetch);
        return;
    }
    SetFirstShownRow(gridplan::CentredFirstRow(aRow, ShownRowsCount(), rows));
    SetCurrentRow(aRow);
}

QRect TableGrid::CellRect(int32_t aRow, int32_t aCol) const {
    const QTableView* view = aCol < kFrozen ? Frozen() : this;
    const QRect r = view->visualRect(m_model->index(aRow - 1, aCol));
    return QRect(view->viewport()->mapTo(this, r.topLeft()), r.size());
}

// Selection host -------------------------------------------------------------------------------------

int32_t TableGrid::RowsCount() const {
    const RawTable* t = m_model->Document();
    return t ? std::min(t->RowsCount(), GridRowsCount()) : 0;
}

int32_t TableGrid::ColumnsCount() const { return gridcols::kGridColumnsCount; }

int32_t TableGrid::HitTest(int32_t x, int32_t y) const {
    const QPoint p(x, y);
    auto inside = [this, p](const QWidget* w) { return QRect(w->mapTo(this, QPoint(0, 0)), w->size()).contains(p); };
    if (inside(Frozen()->viewport()) || inside(viewport())) return kHitData;
    if (inside(Frozen()->horizontalHeader()) || inside(horizontalHeader())) return kHitHeader;
    return kHitNone;
}

bool TableGrid::CellTest(int32_t x, int32_t y) const {
    if (HitTest(x, y) != kHitData) return false;
    int32_t row = 0, col = -1;
    return m_selection->CoordsToCell(x, y, row, col) && row >= 1 && row <= RowsCount() && col >= 0;
}

GridGeometry TableGrid::Geometry() const {
    GridGeometry g;
    g.firstRow = FirstShownRow();
    const QRect vp = viewport()->geometry();
    g.topY = vp.top() + (g.firstRow > 0 ? rowViewportPosition(g.firstRow - 1) : 0);
    g.rowHeight = RowHeight();
    g.leftCol = LeftmostShownColumn();
    // At the end of the scroll range the leftmost column may be cut at its left.
    g.leftX = vp.left() + columnViewportPosition(g.leftCol);
    g.frozenCols = kFrozen;
    g.frozenX = Frozen()->viewport()->mapTo(this, QPoint(0, 0)).x();
    g.widths = &m_widths;
    return g;
}

bool TableGrid::LeftButtonDown() const { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

// Keys and focus -------------------------------------------------------------------------------------

QModelIndex TableGrid::MoveAcross(CursorAction aAction, Qt::KeyboardModifiers aModifiers) {
    const int rows = GridRowsCount();
    if (rows == 0) return QModelIndex();
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) return m_model->index(std::max(FirstShownRow(), 1) - 1, 1);
    int r = cur.row(), c = cur.column();
    if (const int moved = RowAfterKey(aAction, aModifiers, r); moved >= 0) return m_model->index(moved, c);
    // The row-number column is never current from the keyboard: Left stops at the deal number.
    switch (aAction) {
    case MoveLeft: c = std::max(c - 1, 1); break;
    case MoveRight: c = std::min(c + 1, kTableGridLastCol); break;
    case MoveHome: c = 1, ScrollToFirstColumns(); break;
    case MoveEnd: c = kTableGridLastCol; break;
    case MoveNext:
        if (c < kTableGridLastCol) ++c;
        else if (r + 1 < rows) r += 1, c = 1, ScrollToFirstColumns();
        break;
    case MovePrevious:
        if (c > 1) --c;
        else if (r > 0) r -= 1, c = kTableGridLastCol;
        break;
    default: break;
    }
    return m_model->index(r, c);
}

// A move to the deal number from far right brings the scrolling columns back to their start, so the
// row's first columns show beside it.
void TableGrid::ScrollToFirstColumns() { horizontalScrollBar()->setValue(horizontalScrollBar()->minimum()); }

void TableGrid::CurrentCellMoved(const QModelIndex& aCurrent, const QModelIndex&) {
    // The row numbers are never the current cell: a click there (which selects the row) leaves the
    // current cell on that row in the column it was in.
    if (aCurrent.isValid() && aCurrent.column() == gridcols::kRowNumberColumn) {
        QMetaObject::invokeMethod(
            this, [this, row = aCurrent.row() + 1] { SetCurrentCell(row, m_lastDataCol); }, Qt::QueuedConnection);
    } else if (aCurrent.isValid()) {
        m_lastDataCol = aCurrent.column();
    }
    emit CurrentCellChanged();
}

void TableGrid::FocusMoved() {
    // The focus may only be crossing into the other pane or an editor: judge once it has landed.
    QMetaObject::invokeMethod(this, [this] {
        const bool focused = GridHasFocus();
        if (focused == m_hadFocus) return;
        m_hadFocus = focused;
        emit FocusChanged(focused);
    }, Qt::QueuedConnection);
}

// Mouse ------------------------------------------------------------------------------------------

bool TableGrid::OnHeaderHandle(QWidget* header, const QPoint& local) const {
    auto* h = qobject_cast<QHeaderView*>(header->parentWidget());
    if (!h || h == Frozen()->horizontalHeader()) return false;
    return h->logicalIndexAt(local.x() - 3) != h->logicalIndexAt(local.x() + 3);
}

bool TableGrid::OnButtonPress(const QPoint& p) {
    if (HitTest(p.x(), p.y()) != kHitData) return false;
    int32_t row = 0, col = -1;
    if (!m_selection->CoordsToCell(p.x(), p.y(), row, col) || row < 1 || row > RowsCount() || col < 1) return false;
    if (!m_model->Column(col).hasButton()) return false;
    const QRect cell = CellRect(row, col);
    const int b = mForDrawCells::ButtonSize(true, RowHeight());
    if (p.x() < cell.right() + 1 - b || p.y() >= cell.top() + b) return false;
    SetCurrentCell(row, col);
    QMetaObject::invokeMethod(this, [this, col] { emit ButtonClicked(col); }, Qt::QueuedConnection);
    return true;
}

void TableGrid::WatchGesture() {
    if (m_selection->DragKind() == GridSelection::kDragNone) m_watchdog.stop();
    else if (!m_watchdog.isActive()) m_watchdog.start();
}

bool TableGrid::OnMouse(QWidget* source, QEvent* event) {
    const bool handled = OnMouseGesture(source, event);
    WatchGesture();
    return handled;
}

bool TableGrid::OnMouseGesture(QWidget* source, QEvent* event) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint local = me->position().toPoint();
    const QPoint p = source->mapTo(this, local);
    const int32_t shift = ShiftBits(me->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton && OnButtonPress(p)) return true;
        if (me->button() == Qt::LeftButton && OnHeaderHandle(source, local)) return false;
        m_selection->MouseDown(ButtonBit(me->button()), shift, p.x(), p.y());
        return false;
    case QEvent::MouseMove:
        m_selection->MouseMove((me->buttons() & Qt::LeftButton) ? GridSelection::kLeft : 0, shift, p.x(), p.y());
        return false;
    case QEvent::MouseButtonRelease:
        m_selection->MouseUp(ButtonBit(me->button()), shift, p.x(), p.y());
        return false;
    case QEvent::MouseButtonDblClick:
        if (me->button() == Qt::LeftButton && m_selection->LastUpOnCell() &&
            (source == viewport() || source == Frozen()->viewport())) {
            QMetaObject::invokeMethod(this, [this] { emit RowEditRequested(); }, Qt::QueuedConnection);
            return true;
        }
        return false;
    default: return false;
    }
}

bool TableGrid::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return OnMouse(static_cast<QWidget*>(watched), event);
    default: return FrozenPaneGrid::eventFilter(watched, event);
    }
}

void TableGrid::PopupOnCell() {
    // The menu opens once the press that asked for it is done.
    QMetaObject::invokeMethod(this, [this] { emit PopupRequested(); }, Qt::QueuedConnection);
}
