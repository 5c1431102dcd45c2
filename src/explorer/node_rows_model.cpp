/*
 * A read-only table model over a list of table row numbers. SetRows replaces the list with a full
 * reset. data turns a grid index into a 1-based position for CellText, and Read maps each grid
 * column to a document column through GridColToDataCol.
 */
#include "explorer/node_rows_model.h"

#include "data/document/raw_table.h"
#include "shared/program_error.h"

#include <QtDebug>

// m_columns starts with kGridColumnsCount default columns, so headerData and Column can index it
// before BuildColumns.
NodeRowsModel::NodeRowsModel(QObject* parent) : QAbstractTableModel(parent), m_columns(gridcols::kGridColumnsCount) {}

void NodeRowsModel::SetDocument(RawTable* aTable) { m_table = aTable; }

RawTable* NodeRowsModel::Document() const { return m_table; }

void NodeRowsModel::BuildColumns(int32_t aMemoMode) {
    m_columns = gridcols::BuildColumns(aMemoMode);
    m_columns[0].caption = QStringLiteral("№ п/п");
    m_columns[0].widthTwips = 750;
    // A read-only list: no pickers.
    for (gridcols::GridColumn& c : m_columns) c.dictType = 0;
    // Only the captions change, so telling the headers is enough; the row and column counts stay
    // as they were.
    emit headerDataChanged(Qt::Horizontal, 0, gridcols::kGridColumnsCount - 1);
}

void NodeRowsModel::SetRows(RowList aRows) {
    beginResetModel();
    m_rows = std::move(aRows);
    endResetModel();
}

int32_t NodeRowsModel::TableRow(int32_t aPos) const {
    // Position 1 is m_rows[0]; with 3 rows, positions 1 to 3 answer, and 0 or 4 give 0.
    return aPos >= 1 && aPos <= RowsCount() ? m_rows[size_t(aPos - 1)] : 0;
}

std::optional<QString> NodeRowsModel::Read(int32_t aPos, int32_t aCol) const {
    if (!m_table || aPos < 1 || aPos > RowsCount() || aCol < 0 || aCol >= gridcols::kGridColumnsCount)
        return std::nullopt;
    // Column 0 shows the position in the list, not a table cell.
    if (aCol == 0) return QString::number(aPos);
    return m_table->GetCell(m_rows[size_t(aPos - 1)], gridcols::GridColToDataCol(aCol));
}

QString NodeRowsModel::CellText(int32_t aPos, int32_t aCol) const {
    try {
        return Read(aPos, aCol).value_or(QString());
    } catch (...) {
        // Runs inside painting: logged, never a box.
        qWarning().noquote() << "explorer rows: cell" << aPos << aCol << "not read:"
                             << mErrorHandling::CurrentError().description();
        return QString();
    }
}

int NodeRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowsCount(); }

int NodeRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : gridcols::kGridColumnsCount;
}

QVariant NodeRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    // The position column is right-aligned; every role other than display then gets nothing.
    if (role == Qt::TextAlignmentRole && index.column() == 0) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return QVariant();
    // Grid rows are 0-based and positions 1-based, hence the + 1.
    return CellText(index.row() + 1, index.column());
}

QVariant NodeRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    // Vertical headers number the rows from 1.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= gridcols::kGridColumnsCount) return QVariant();
    return m_columns[size_t(section)].caption;
}

Qt::ItemFlags NodeRowsModel::flags(const QModelIndex& index) const {
    // Items are enabled and selectable but never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
