#include "mainwindow/grid/ui/grid_cell_delegate.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "grid/ui/for_draw_cells.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "shared/program_error.h"
#include "shared/ui/box_limit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QtDebug>

#include <memory>

namespace {

// Set on a cell editor whose every edit the typing limit refused whole, by putting the text back as
// it was (a mark after a full cell's last character): the editor says it was modified all the same.
const char* const kCellTypingAllRefused = "velmoraCellTypingAllRefused";

// aEditor with its typing limit, and the note of what the limit refused.
void LimitCellTyping(QLineEdit& aEditor, int aLimit) {
    struct Typing {
        QString shown;   // the editor's text as last told
        QString before;  // its text before the edit being told
        bool cameIn = false;
    };
    QLineEdit* editor = &aEditor;
    auto typing = std::make_shared<Typing>();
    // Told after the edit (and when the limit puts a text in), read from the editor: the change a
    // refused key tells of carries the refused text.
    QObject::connect(editor, &QLineEdit::textChanged, editor, [editor, typing] { typing->shown = editor->text(); });
    // Around the limit's own handler: the text before the edit, then what the limit left of it.
    QObject::connect(editor, &QLineEdit::textEdited, editor, [typing] { typing->before = typing->shown; });
    boxlimit::LimitTyping(aEditor, aLimit);
    QObject::connect(editor, &QLineEdit::textEdited, editor, [editor, typing](const QString& aTyped) {
        const bool refusedWhole = aTyped != typing->before && editor->text() == typing->before;
        typing->cameIn = typing->cameIn || !refusedWhole;
        editor->setProperty(kCellTypingAllRefused, !typing->cameIn);
    });
}

}  // namespace

GridCellDelegate::GridCellDelegate(TableGrid& aGrid) : QStyledItemDelegate(&aGrid), m_grid(aGrid) {}

void GridCellDelegate::PaintRowNumber(QPainter& p, const QRect& r, int aRow) const {
    const QPalette& pal = m_grid.palette();
    p.fillRect(r, pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::ButtonText));
    p.setFont(mForDrawCells::GetCellsFont());
    p.drawText(r.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(aRow));
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row() + 1;
    const int col = index.column();
    const GridModel& model = *m_grid.Model();
    RawTable* table = model.Document();
    const bool inRows = table && row >= 1 && row <= table->RowsCount();
    painter->save();
    if (col == gridcols::kRowNumberColumn) {
        if (inRows) PaintRowNumber(*painter, option.rect, row);
        painter->restore();
        return;
    }
    try {
        // Errors come from the store's index in memory; the cell's own errors only matter when the row has some.
        bool rowErrors = false, cellErrors = false;
        if (inRows) {
            ErrStorage* errors = table->errStorage();
            const int id = table->RowNumToRowID(row);
            if (errors && errors->RowHasErrors(id)) {
                rowErrors = true;
                cellErrors = errors->CellHasErrors(id, gridcols::GridColToDataCol(col));
            }
        }
        const QModelIndex current = m_grid.currentIndex();
        // Asked after the read: the read that fails marks the rows unread, this cell among them.
        const QString text = inRows && !model.RowsUnread() ? model.CellText(row, col) : QString();
        const bool unread = inRows && model.RowsUnread();
        mForDrawCells::DrawCell(*painter, option.rect, col, m_grid.Selection().IsCellSelected(row, col),
                                current.row() == index.row() && current.column() == col,
                                model.Column(col).hasButton(), m_grid.RowHeight(), text, rowErrors, cellErrors);
        if (unread) mForDrawCells::DrawUnreadMark(*painter, option.rect);
    } catch (...) {
        // Painting never opens a box: the failure is logged and the cell stays empty.
        qWarning().noquote() << "grid: cell" << row << col << "not painted:"
                             << mErrorHandling::CurrentError().description();
    }
    painter->restore();
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(mForDrawCells::GetCellsFont());
    const int limit = m_grid.Model()->Column(index.column()).maxLength;
    if (limit > 0) LimitCellTyping(*editor, limit);
    return editor;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    // A key that opened the editor has already been typed into it: keep what is there then. The
    // stored value shows whole, also when longer than the column's typing limit.
    if (line->isModified()) return;
    const QString value = index.data(Qt::EditRole).toString();
    const int limit = m_grid.Model()->Column(index.column()).maxLength;
    if (limit > 0) boxlimit::ShowWhole(*line, value, limit);
    else line->setText(value);
}

// Only what the user typed is an edit: an editor that Tab opened and a command or the next Tab closes
// untouched writes nothing, so nothing follows it (a deal copy would spread the cell over its deal);
// nor does one whose every key the typing limit refused. A write the document refuses (a full disk) is
// told once the editor has closed, and the editor comes back with what was typed.
void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const auto* line = static_cast<QLineEdit*>(editor);
    const bool typed = line->isModified() && !line->property(kCellTypingAllRefused).toBool();
    if (!typed && line->text() == index.data(Qt::EditRole).toString()) return;
    std::exception_ptr refusal;
    if (!m_grid.Model()->WriteEdit(index, line->text(), refusal) && refusal)
        m_grid.EditRefused(index, line->text(), refusal);
}

// The window losing its activation leaves a refused edit waiting in its editor, untried: the user may
// be freeing room elsewhere, and finds the editor with its text and the keys on coming back.
bool GridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::FocusOut && object == m_grid.WaitingEditor() &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    const int b = mForDrawCells::ButtonSize(m_grid.Model()->Column(index.column()).hasButton(), m_grid.RowHeight());
    editor->setGeometry(option.rect.adjusted(0, 0, -b, 0));
}
