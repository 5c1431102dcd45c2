/*
 * Paints each cell of the rows grid. Column 0 gets a button-faced, right-aligned position with a
 * frame when it is current, and every other column goes through mForDrawCells::DrawCell with the
 * error marks read from the document. The painter is saved and restored around each cell, and a
 * failure is logged with qWarning instead of leaving paint.
 */
#include "explorer/ui/rows_cell_delegate.h"

#include "data/document/raw_table.h"
#include "explorer/node_rows.h"
#include "explorer/node_rows_model.h"
#include "explorer/ui/rows_grid.h"
#include "grid/ui/for_draw_cells.h"
#include "shared/program_error.h"

#include <QPainter>
#include <QtDebug>

RowsCellDelegate::RowsCellDelegate(RowsGrid& aGrid, QObject* parent) : QStyledItemDelegate(parent), m_grid(aGrid) {}

void RowsCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const NodeRowsModel& model = *m_grid.Model();
    // Grid positions are 1-based while view rows are 0-based, so the model is asked for row()+1.
    const int32_t pos = index.row() + 1;
    const int32_t col = index.column();
    const QRect& r = option.rect;
    painter->save();
    try {
        if (col == 0) {
            const QPalette& pal = m_grid.palette();
            painter->fillRect(r, pal.color(QPalette::Button));
            painter->setPen(pal.color(QPalette::ButtonText));
            painter->setFont(mForDrawCells::GetCellsFont());
            painter->drawText(r.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, model.CellText(pos, 0));
            const QModelIndex current = m_grid.currentIndex();
            if (current.row() == index.row() && current.column() == 0) {
                painter->setPen(pal.color(QPalette::ButtonText));
                painter->drawRect(r.adjusted(0, 0, -1, -1));
            }
        } else {
            // When a position has no table row behind it (0 or less) or the model has no document,
            // the cell is drawn with no marks and empty text.
            const int32_t tableRow = model.TableRow(pos);
            noderows::ErrorMarks marks;
            if (tableRow > 0 && model.Document()) marks = noderows::MarksOf(*model.Document(), tableRow, col);
            const QModelIndex current = m_grid.currentIndex();
            mForDrawCells::DrawCell(*painter, r, col, false, current.row() == index.row() && current.column() == col,
                                    false, m_grid.RowHeight(), tableRow > 0 ? model.CellText(pos, col) : QString(),
                                    marks.row, marks.cell);
        }
        // The panes' dividers.
        if (col == 0 || (col == 1 && m_grid.CrossesPanes())) {
            painter->setPen(col == 0 ? QColor(Qt::black) : QColor(Qt::darkGray));
            painter->drawLine(r.topRight(), r.bottomRight());
        }
    } catch (...) {
        // Painting never opens a box: the failure is logged and the cell stays as far as it got.
        qWarning().noquote() << "explorer rows: cell" << pos << col << "not painted:"
                             << mErrorHandling::CurrentError().description();
    }
    // This runs after a caught failure as well, so every save() is matched by a restore().
    painter->restore();
}
