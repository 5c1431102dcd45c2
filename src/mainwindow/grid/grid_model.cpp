/*
 * A table model over a RawTable document, with a fixed number of grid columns. The grid's 0-based
 * rows map to the document's 1-based rows. The view row count m_rows is kept apart from the
 * document and changed only through SetRowCount and Rebind. Reads go through CellText, which
 * returns empty strings while the document reports its rows unread. Edits go setData, then
 * WriteEdit, then WriteCell. A write failure is captured as an exception_ptr, reported by
 * ReportRefusal and turned into a false result; a successful write emits dataChanged and
 * CellEdited.
 */
#include "mainwindow/grid/grid_model.h"

#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"
#include "shared/program_error.h"

#include <QLocale>
#include <QtDebug>

#include <algorithm>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), m_columns(gridcols::kGridColumnsCount) {}

void GridModel::SetDocument(RawTable* aTable) {
    m_table = aTable;
    Rebind();
}

void GridModel::SetColumns(std::vector<gridcols::GridColumn> aColumns) {
    // Pads with default columns or truncates, so m_columns always has exactly kGridColumnsCount
    // entries, which headerData indexes without checking.
    aColumns.resize(gridcols::kGridColumnsCount);
    m_columns = std::move(aColumns);
    emit headerDataChanged(Qt::Horizontal, 0, gridcols::kGridColumnsCount - 1);
}

int GridModel::DocumentRows() const { return m_table ? m_table->RowsCount() : 0; }

// Only the difference is announced, as inserted or removed rows at the end. A negative count is
// clamped to 0, and the document itself is not consulted.
void GridModel::SetRowCount(int aCount) {
    aCount = std::max(aCount, 0);
    if (aCount > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, aCount - 1);
        m_rows = aCount;
        endInsertRows();
    } else if (aCount < m_rows) {
        beginRemoveRows(QModelIndex(), aCount, m_rows - 1);
        m_rows = aCount;
        endRemoveRows();
    }
}

void GridModel::Rebind() {
    beginResetModel();
    m_rows = DocumentRows();
    endResetModel();
}

void GridModel::RowsChanged(int aFirstRow, int aLastRow) {
    // The rows are 1-based and inclusive, clamped to the rows the view has. For example, (0, 5)
    // with m_rows 3 becomes 1..3, which is model rows 0..2.
    aFirstRow = std::max(aFirstRow, 1);
    aLastRow = std::min(aLastRow, m_rows);
    if (aFirstRow > aLastRow) return;
    emit dataChanged(index(aFirstRow - 1, 0), index(aLastRow - 1, gridcols::kGridColumnsCount - 1));
}

bool GridModel::RowsUnread() const { return m_table && m_table->RowsUnread(); }

QString GridModel::CellText(int aRow, int aCol) const {
    // The bound is the document's row count, not m_rows, so a view row beyond the document shows
    // empty.
    if (!m_table || aRow < 1 || aRow > m_table->RowsCount()) return QString();
    // The row number is shown even while the rows are unread.
    if (aCol == gridcols::kRowNumberColumn) return QString::number(aRow);
    // Not tried cell by cell at every paint: the window reads the rows again until the disk answers.
    if (m_table->RowsUnread()) return QString();
    try {
        return m_table->GetCell(aRow, gridcols::GridColToDataCol(aCol));
    } catch (...) {
        // A row whose read failed has marked the rows unread: the views show them so, not as empty values.
        qWarning().noquote() << "grid: cell" << aRow << aCol << "not read:"
                             << mErrorHandling::CurrentError().description();
        return QString();
    }
}

bool GridModel::WriteCell(int aRow, int aCol, const Value& aValue) {
    // A row outside the document returns false; an exception from SetCell passes on to the caller.
    if (!m_table || aRow < 1 || aRow > m_table->RowsCount()) return false;
    m_table->SetCell(aRow, gridcols::GridColToDataCol(aCol), ValueToString(aValue));
    return true;
}

QString GridModel::ValueToString(const Value& aValue) {
    switch (aValue.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return QString();
    case Value::Kind::Text: return aValue.text();
    case Value::Kind::Date: return mZvCommonCalc::DateToString(aValue);
    case Value::Kind::Flag: return aValue.number() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Kind::Number: {
        QString s = conv::NumberToText(aValue.number());
        // The number is converted and then the locale's decimal point is swapped for '.', so in a
        // comma locale 1,5 is stored as "1.5".
        s.replace(QLocale().decimalPoint(), QStringLiteral("."));
        return s;
    }
    }
    return QString();
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : gridcols::kGridColumnsCount;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    // While the rows are unread, every column except the row number reports true for this role.
    if (role == kUnreadRole) return index.column() != gridcols::kRowNumberColumn && RowsUnread();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    return CellText(index.row() + 1, index.column());
}

bool GridModel::WriteEdit(const QModelIndex& index, const QString& aText, std::exception_ptr& rRefusal) {
    if (!index.isValid() || index.column() == gridcols::kRowNumberColumn) return false;
    const int row = index.row() + 1;
    const mErrorHandling::OperationScope operation(QStringLiteral("Изменение ячейки"));
    try {
        // An out-of-range row returns false with rRefusal still empty; a throwing write fills
        // rRefusal instead of raising.
        if (!WriteCell(row, index.column(), Value(aText))) return false;
    } catch (...) {
        rRefusal = std::current_exception();
        return false;
    }
    // Reached only after a successful write, so a refused edit emits neither signal.
    emit dataChanged(index, index);
    emit CellEdited(row, index.column());
    return true;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    std::exception_ptr refusal;
    const bool written = WriteEdit(index, ValueToString(Value::fromVariant(value)), refusal);
    // ReportRefusal runs after WriteEdit has returned, so its operation scope has already ended by
    // then.
    if (refusal) ReportRefusal(refusal);
    return written;
}

void GridModel::ReportRefusal(const std::exception_ptr& aRefusal) {
    try {
        // Rethrowing makes the refusal the exception being handled while Report runs in the catch
        // block.
        std::rethrow_exception(aRefusal);
    } catch (...) {
        mWorkingDamage::Report(m_table.data(), QStringLiteral("TableEditorFrm"), QStringLiteral("theTable_ClassicWrite"),
                               100);
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= gridcols::kGridColumnsCount) return QVariant();
    return m_columns[size_t(section)].caption;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The row number column can be neither selected nor edited.
    if (index.column() == gridcols::kRowNumberColumn) return Qt::ItemIsEnabled;
    // A cell whose value is not known now is not typed over.
    if (RowsUnread()) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
