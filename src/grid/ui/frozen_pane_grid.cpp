#include "grid/ui/frozen_pane_grid.h"

#include "grid/grid_columns.h"
#include "grid/ui/for_draw_cells.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QScrollBar>

namespace {

constexpr int kFrozenPaneGridLastCol = gridcols::kGridColumnsCount - 1;

// Rows are divided by light grey lines.
class GridStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Table_GridLineColor) return int(qRgb(211, 211, 211));
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

// The pane of the columns kept at the left: its keys, current cell, editors and focus are the grid's.
class FrozenPaneGrid::Pane : public QTableView {
public:
    explicit Pane(FrozenPaneGrid& grid) : QTableView(&grid), m_grid(grid) {}
    void Commit(QWidget* editor) { commitData(editor); }
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    void LayOutNow() { executeDelayedItemsLayout(); }
    bool EditHere(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
        return QTableView::edit(index, trigger, event);
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        return m_grid.EditInPane(index, trigger, event);
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (m_grid.EditorClosed()) QTableView::closeEditor(nullptr, hint);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool wasEditing = Editing();
        QTableView::keyPressEvent(event);
        // A key that opened an editor was typed into it; passed on to the grid it would be typed again.
        if (!wasEditing && Editing()) event->accept();
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        return m_grid.MoveAcross(action, modifiers);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        m_grid.FollowCurrent(*this, current);
    }
    void focusInEvent(QFocusEvent* event) override {
        QTableView::focusInEvent(event);
        m_grid.FocusMoved();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QTableView::focusOutEvent(event);
        m_grid.FocusMoved();
    }

private:
    FrozenPaneGrid& m_grid;
};

FrozenPaneGrid::FrozenPaneGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("theTable"));
    auto* style = new GridStyle;
    style->setParent(this);
    setStyle(style);
    m_style = style;
}

FrozenPaneGrid::~FrozenPaneGrid() { DropPane(); }

void FrozenPaneGrid::DropPane() {
    delete m_pane;
    m_pane = nullptr;
}

QTableView* FrozenPaneGrid::Frozen() const { return m_pane; }

void FrozenPaneGrid::AttachModel(QAbstractItemModel* aModel) {
    setModel(aModel);
    SetUpGridView(*this);

    m_pane = new Pane(*this);
    m_pane->setObjectName(QStringLiteral("theTableFrozen"));
    m_pane->setStyle(m_style);
    m_pane->setModel(aModel);
    QItemSelectionModel* own = m_pane->selectionModel();
    m_pane->setSelectionModel(selectionModel());
    delete own;
    m_pane->verticalHeader()->hide();
    m_pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pane->setFrameShape(QFrame::NoFrame);
    m_pane->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One vertical position for both views.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_pane->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_pane->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    SetUpGridView(*m_pane);
}

// What both views share: no selection of their own (the grid paints it), Tab moving between cells,
// no wrapping, headings centred on up to three lines in the header font; then the subclass's part.
void FrozenPaneGrid::SetUpGridView(QTableView& aView) {
    aView.setSelectionMode(QAbstractItemView::NoSelection);
    aView.setTabKeyNavigation(true);
    aView.setWordWrap(false);
    aView.setCornerButtonEnabled(false);
    QHeaderView* v = aView.verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setMinimumSectionSize(1);
    QHeaderView* h = aView.horizontalHeader();
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    h->setTextElideMode(Qt::ElideNone);
    h->setFont(mForDrawCells::HeaderFont());
    h->setMinimumSectionSize(4);
    SetUpView(aView);
}

void FrozenPaneGrid::LayOutColumns(const std::function<int(int)>& aPixels) {
    const QFontMetrics cells(mForDrawCells::GetCellsFont());
    m_rowHeight = cells.height() + 4;
    const int headerHeight = QFontMetrics(mForDrawCells::HeaderFont()).lineSpacing() * 3 + 6;
    for (QTableView* view : std::initializer_list<QTableView*>{this, m_pane}) {
        view->verticalHeader()->setDefaultSectionSize(m_rowHeight);
        view->horizontalHeader()->setFixedHeight(headerHeight);
        for (int c = 0; c <= kFrozenPaneGridLastCol; ++c) view->setColumnWidth(c, aPixels(c));
    }
    FitPaneWidth();
}

void FrozenPaneGrid::FitPaneWidth() {
    int width = 0;
    for (int c = 0; c <= kFrozenPaneGridLastCol; ++c)
        if (PaneShows(c)) width += m_pane->columnWidth(c);
    // The row-header area of this view is exactly as wide as the pane laid over it.
    verticalHeader()->setFixedWidth(width + (m_pane->showGrid() ? 1 : 0));
    updateGeometries();
}

bool FrozenPaneGrid::PaneShows(int aCol) const { return m_pane && !m_pane->isColumnHidden(aCol); }

void FrozenPaneGrid::updateGeometries() {
    QTableView::updateGeometries();
    PlacePane();
}

void FrozenPaneGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlacePane();
}

// Over this view's row-header area, as tall as the heading and the rows together.
void FrozenPaneGrid::PlacePane() {
    if (!m_pane) return;
    const int frame = frameWidth();
    m_pane->setGeometry(frame, frame, verticalHeader()->width(), horizontalHeader()->height() + viewport()->geometry().height());
}

// Rows and the current cell ---------------------------------------------------------------------------

int32_t FrozenPaneGrid::FirstShownRow() const { return model()->rowCount() > 0 ? verticalScrollBar()->value() + 1 : 0; }

void FrozenPaneGrid::SetFirstShownRow(int32_t aRow) {
    // A reset model lays out later; the scroll range must know the rows now.
    if (verticalScrollBar()->maximum() < aRow - 1) {
        executeDelayedItemsLayout();
        m_pane->LayOutNow();
    }
    verticalScrollBar()->setValue(aRow - 1);
}

int32_t FrozenPaneGrid::ShownRowsCount() const { return std::max(1, viewport()->height() / std::max(1, m_rowHeight)); }

void FrozenPaneGrid::RepaintRow(int32_t aRow) {
    if (aRow < 1 || aRow > model()->rowCount()) return;
    const int y = rowViewportPosition(aRow - 1);
    viewport()->update(QRect(0, y, viewport()->width(), m_rowHeight));
    m_pane->viewport()->update(QRect(0, y, m_pane->viewport()->width(), m_rowHeight));
}

int32_t FrozenPaneGrid::CurrentRowNumber() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int32_t FrozenPaneGrid::CurrentColumn() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

bool FrozenPaneGrid::MakeCurrent(int32_t aRow, int32_t aCol) {
    if (aRow < 1 || aRow > model()->rowCount() || aCol < 0 || aCol > kFrozenPaneGridLastCol) return false;
    selectionModel()->setCurrentIndex(model()->index(aRow - 1, aCol), QItemSelectionModel::NoUpdate);
    return true;
}

void FrozenPaneGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    FollowCurrent(*this, current);
    // The frames of the old and the new current cell.
    if (previous.isValid()) RepaintRow(previous.row() + 1);
    if (current.isValid()) RepaintRow(current.row() + 1);
    CurrentCellMoved(current, previous);
}

// The view that has the focus hands it to the view that shows the current cell's column.
void FrozenPaneGrid::FollowCurrent(QTableView& aView, const QModelIndex& aCurrent) {
    if (!aCurrent.isValid() || !aView.hasFocus()) return;
    QTableView* target = PaneShows(aCurrent.column()) ? static_cast<QTableView*>(m_pane) : this;
    if (target != &aView) {
        target->setFocus(Qt::OtherFocusReason);
        target->scrollTo(aCurrent);
    }
}

// Keys, editors and focus -------------------------------------------------------------------------------

QModelIndex FrozenPaneGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    return MoveAcross(cursorAction, modifiers);
}

int FrozenPaneGrid::RowAfterKey(CursorAction aAction, Qt::KeyboardModifiers aModifiers, int aRow) const {
    const int last = model()->rowCount() - 1;
    const int page = ShownRowsCount();
    const bool ctrl = aModifiers & Qt::ControlModifier;
    switch (aAction) {
    case MoveUp: return std::max(aRow - 1, 0);
    case MoveDown: return std::min(aRow + 1, last);
    case MovePageUp: return std::max(aRow - page, 0);
    case MovePageDown: return std::min(aRow + page, last);
    case MoveHome: return ctrl ? 0 : -1;
    case MoveEnd: return ctrl ? last : -1;
    default: return -1;
    }
}

bool FrozenPaneGrid::CellEditorOpen() const {
    return state() == QAbstractItemView::EditingState || (m_pane && m_pane->Editing());
}

void FrozenPaneGrid::CommitEdit() {
    const QModelIndex i = currentIndex();
    if (QWidget* editor = indexWidget(i)) commitData(editor);
    else if (QWidget* paneEditor = m_pane->indexWidget(i)) m_pane->Commit(paneEditor);
}

void FrozenPaneGrid::CloseCellEditor() {
    const QModelIndex i = currentIndex();
    for (QTableView* view : std::initializer_list<QTableView*>{this, m_pane}) {
        if (QWidget* editor = view->indexWidget(i)) {
            QAbstractItemDelegate* d = view->itemDelegate();
            emit d->commitData(editor);
            emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

bool FrozenPaneGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    return EditInPane(index, trigger, event);
}

// This view hides the pane's columns and the pane hides the others: an editor opened in the view
// that hides its column would take the keys unseen, beside the one the user sees.
bool FrozenPaneGrid::EditInPane(const QModelIndex& aIndex, EditTrigger aTrigger, QEvent* aEvent) {
    if (aIndex.isValid() && PaneShows(aIndex.column())) return m_pane->EditHere(aIndex, aTrigger, aEvent);
    return QTableView::edit(aIndex, aTrigger, aEvent);
}

// The editor goes first, then the grid hears of it, then the move the closing asked for runs (a null
// editor leaves only that part to the view): what follows an edit is done before the next cell is
// current or its editor takes a key, and a refused edit keeps its cell.
void FrozenPaneGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (EditorClosed()) QTableView::closeEditor(nullptr, hint);
}

void FrozenPaneGrid::keyPressEvent(QKeyEvent* event) {
    const bool wasEditing = CellEditorOpen();
    QTableView::keyPressEvent(event);
    // A key that opened an editor was typed into it and is used up.
    if (!wasEditing && CellEditorOpen()) event->accept();
}

void FrozenPaneGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    FocusMoved();
}

void FrozenPaneGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    FocusMoved();
}
