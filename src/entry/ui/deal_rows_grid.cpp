/*
 * A table view over a DealRowsModel that edits the deal's rows in place and hands every command
 * and pick to the form. A delegate paints each cell through the main grid's cell painter and opens
 * a line editor sized by the column's rules: a date mask, a typing limit, or no characters at all.
 * Selection is off: the current index alone marks the cell, so moving it repaints the old and the
 * new cell. Key and mouse handlers run only while no editor is open. They turn copy, paste,
 * delete, Enter, right press and button press into signals. Outside the two row ends, arrow keys
 * keep the view's own moves.
 */
#include "entry/ui/deal_rows_grid.h"

#include "entry/deal_rows_model.h"
#include "grid/ui/for_draw_cells.h"
#include "shared/program_error.h"
#include "shared/ui/box_limit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtDebug>


namespace {

// Every row is a subject row: its cells take the colour the main grid gives the subject's columns.
constexpr int kSubjectBand = 37;

// Paints and edits every cell of the grid; it keeps a reference to the grid to read the current
// index and the row height while painting.
class DealCellDelegate : public QStyledItemDelegate {
public:
    explicit DealCellDelegate(DealRowsGrid& aGrid) : QStyledItemDelegate(&aGrid), m_grid(aGrid) {}

    // Every cell is drawn in the same band; it is framed only when it is the grid's current index
    // and drawn with its button when its column is a pick column. The save and restore pair around
    // the try keeps the painter's state for the next cell even when drawing throws.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        try {
            const int col = index.column();
            const QModelIndex current = m_grid.currentIndex();
            mForDrawCells::DrawCell(*painter, option.rect, kSubjectBand, false,
                                    current == index, dealrows::IsPickColumn(col),
                                    m_grid.RowHeight(), index.data().toString(), false, false);
        } catch (...) {
            // Painting never opens a box: the cell stays empty.
            qWarning().noquote() << "deal rows: cell not painted:" << mErrorHandling::CurrentError().description();
        }
        painter->restore();
    }

    // Each edit gets a frameless line editor in the cells' font, so the text does not shift when
    // editing starts.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(mForDrawCells::GetCellsFont());
        const dealrows::GridColumn& c = dealrows::Column(index.column());
        // With the mask and no digits typed, the editor's text is still "..", which setModelData
        // turns into an empty cell.
        if (c.date) editor->setInputMask(QStringLiteral("99.99.9999;_"));
        else if (c.maxLength > 0) boxlimit::LimitTyping(*editor, c.maxLength);
        else editor->setMaxLength(0);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        // A key that opened the editor has already been typed into it: keep what is there then. A
        // typed cell's value (a longer one pasted from another column) shows whole.
        if (line->isModified()) return;
        // Dates are set as text so the mask lays them out; a limited column goes through
        // ShowWhole.
        const dealrows::GridColumn& c = dealrows::Column(index.column());
        const QString value = index.data(Qt::EditRole).toString();
        if (!c.date && c.maxLength > 0) boxlimit::ShowWhole(*line, value, c.maxLength);
        else line->setText(value);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        // The text of a masked editor keeps the mask's separators, so an untouched date reads as
        // "..", not as empty.
        QString text = line->text();
        // A date with no digit typed is no date at all, not its points.
        if (dealrows::Column(index.column()).date && !text.contains(QRegularExpression(QStringLiteral("\\d"))))
            text.clear();
        // Every editor writes its text back through the model's EditRole, whatever the column.
        model->setData(index, text, Qt::EditRole);
    }

private:
    DealRowsGrid& m_grid;
};

}  // namespace

// The grid is built whole here; the model comes later through SetRowsModel.
DealRowsGrid::DealRowsGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("theGrid"));
    setItemDelegate(new DealCellDelegate(*this));
    setSelectionMode(QAbstractItemView::NoSelection);
    // An edit opens on double-click, on the platform's edit key, or on any typed key, which then
    // lands in the new editor (see setEditorData).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setGridStyle(Qt::SolidLine);
    setStyleSheet(QStringLiteral("QTableView#theGrid { gridline-color: #d3d3d3; }"));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the cell font's height plus 4 pixels; a 14-pixel font gives 18-pixel rows,
    // which the delegate also passes to the painter.
    m_rowHeight = QFontMetrics(mForDrawCells::GetCellsFont()).height() + 4;
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setSectionsMovable(false);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    h->setTextElideMode(Qt::ElideNone);
    // The captions are long for their columns: three lines of the cells' own size.
    h->setFont(mForDrawCells::GetCellsFont());
    // Columns may be dragged as narrow as 4 pixels.
    h->setMinimumSectionSize(4);
    h->setSectionResizeMode(QHeaderView::Interactive);
    // Three of the header font's line spacings plus 6 pixels; with a spacing of 15 that is 51
    // pixels.
    h->setFixedHeight(QFontMetrics(h->font()).lineSpacing() * 3 + 6);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// The model is kept typed as well, for the row count and indexes the grid's own methods use.
void DealRowsGrid::SetRowsModel(DealRowsModel* aModel) {
    m_model = aModel;
    setModel(aModel);
}

// A model row of 0 is reported as position 1.
int DealRowsGrid::CurrentPos() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int DealRowsGrid::CurrentCol() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

// An out-of-range position, or no model, leaves no current cell. A column past either end is
// clamped: a negative one becomes 0, a too-large one the last.
void DealRowsGrid::SetCurrentCell(int aPos, int aCol) {
    if (!m_model || aPos < 1 || aPos > m_model->rowCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex i = m_model->index(aPos - 1, std::clamp(aCol, 0, dealrows::kColumns - 1));
    setCurrentIndex(i);
    scrollTo(i);
}

// Does nothing unless an editor is open. The editor is looked up at the current index, then taken
// from the focus. The grid itself is never treated as an editor.
void DealRowsGrid::CommitEdit() {
    if (!Editing()) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) editor = focusWidget();
    if (editor && editor != this) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Both sides of the frame plus the style's scroll bar width: with a frame of 1 and a bar of 17, 19
// pixels.
int DealRowsGrid::ReservedWidth() const {
    return 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// The button is a square of ButtonSize at the cell's top right. For a cell whose right edge is 199
// and a side of 16, it spans x 184 to 199.
QRect DealRowsGrid::ButtonRect(int aPos, int aCol) const {
    if (!m_model || !dealrows::IsPickColumn(aCol) || aPos < 1 || aPos > m_model->rowCount()) return QRect();
    const QRect cell = visualRect(m_model->index(aPos - 1, aCol));
    const int b = mForDrawCells::ButtonSize(true, m_rowHeight);
    return QRect(cell.right() + 1 - b, cell.top(), b, b);
}

// The keypad modifier is dropped from the modifiers, so Shift with keypad Insert counts the same
// as Shift+Insert.
void DealRowsGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Keypad 0 reported with the keypad modifier counts as Insert.
    const bool insert = key == Qt::Key_Insert || (key == Qt::Key_0 && (event->modifiers() & Qt::KeypadModifier));
    // With an editor open, every key goes to the view and its editor, and none of these commands
    // apply.
    if (!Editing()) {
        if (insert && mods == Qt::ShiftModifier) {
            emit Command(QStringLiteral("cb_paste"));
            return;
        }
        if (insert && mods == Qt::ControlModifier) {
            emit Command(QStringLiteral("cb_copy"));
            return;
        }
        // The usual keys do the same with the form's own buffer; the desktop's clipboard stays as it is.
        if (event->matches(QKeySequence::Copy)) {
            emit Command(QStringLiteral("cb_copy"));
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            emit Command(QStringLiteral("cb_paste"));
            return;
        }
        if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
            emit Command(QStringLiteral("clear_selected"));
            return;
        }
        // Up in the first row leaves the grid: the signal lets the form move focus instead of the
        // view doing nothing.
        if (key == Qt::Key_Up && CurrentPos() == 1) {
            emit UpFromFirstRow();
            return;
        }
        // Enter in a pick column asks for the pick; in a typed column it falls through to the
        // view.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dealrows::IsPickColumn(CurrentCol())) {
            emit PickRequested(CurrentCol());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DealRowsGrid::mousePressEvent(QMouseEvent* event) {
    // Presses outside any cell, or while editing, go to the view unchanged.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && !Editing()) {
        // A right press made while the left button is held is passed on. Otherwise the cell under
        // it is made current and focused before the menu, so the menu's commands act on it.
        if (event->button() == Qt::RightButton && !(event->buttons() & Qt::LeftButton)) {
            setCurrentIndex(at);
            setFocus(Qt::MouseFocusReason);
            emit PopupRequested(event->globalPosition().toPoint());
            return;
        }
        // A left press on a pick cell's button makes the cell current; the pick signal is queued
        // until the press has been handled.
        if (event->button() == Qt::LeftButton && ButtonRect(at.row() + 1, at.column()).contains(event->position().toPoint())) {
            setCurrentIndex(at);
            setFocus(Qt::MouseFocusReason);
            const int col = at.column();
            // After the press is over, so the list opens on a settled grid.
            QMetaObject::invokeMethod(this, [this, col] { emit PickRequested(col); }, Qt::QueuedConnection);
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

// The arrow keys wrap at the ends of a row.
QModelIndex DealRowsGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex cur = currentIndex();
    if (m_model && cur.isValid()) {
        const int last = dealrows::kColumns - 1;
        // Right in the last column of row 3 goes to column 0 of row 4. In the last row it falls
        // through to the view's own move.
        if (cursorAction == MoveRight && cur.column() == last && cur.row() + 1 < m_model->rowCount())
            return m_model->index(cur.row() + 1, 0);
        // Left in column 0 of row 2 goes to the last column of row 1; in the first row it falls
        // through.
        if (cursorAction == MoveLeft && cur.column() == 0 && cur.row() > 0) return m_model->index(cur.row() - 1, last);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

// With selection off, the delegate draws the frame from currentIndex. Both the cell left and the
// cell entered must be repainted, or the old frame stays.
void DealRowsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The frame moves with the current cell.
    if (previous.isValid()) viewport()->update(visualRect(previous));
    if (current.isValid()) viewport()->update(visualRect(current));
}
