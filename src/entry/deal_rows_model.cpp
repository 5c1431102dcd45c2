/*
 * Qt table model that forwards the grid's commands to its row store and brackets each change with
 * Qt's begin/end insert/remove calls or dataChanged. The store counts grid rows from 1 and Qt
 * counts from 0, hence the ±1 throughout. Insert and Delete check the position through StorePos
 * before notifying anything, and Clear, Paste and SetPick signal only after the store reports a
 * change, so the view never hears of a change that did not happen.
 */
#include "entry/deal_rows_model.h"

DealRowsModel::DealRowsModel(QObject* aParent) : QAbstractTableModel(aParent) {}

int DealRowsModel::Add() {
    // The row goes at the end, so Qt row ShownCount is announced before the store grows; the
    // returned value is its 1-based grid row.
    const int pos = m_store.ShownCount() + 1;
    beginInsertRows(QModelIndex(), pos - 1, pos - 1);
    m_store.Add();
    endInsertRows();
    return pos;
}

int DealRowsModel::Insert(int aPos, bool aDuplicate) {
    // A position outside 1..ShownCount is rejected before beginInsertRows; announcing an insert
    // and then doing nothing would leave the view out of step with the store.
    if (m_store.StorePos(aPos) < 1) return 0;
    // The new row (or the upper copy) takes grid row aPos.
    beginInsertRows(QModelIndex(), aPos - 1, aPos - 1);
    const int current = m_store.Insert(aPos, aDuplicate);
    endInsertRows();
    return current;
}

bool DealRowsModel::Delete(int aPos) {
    // Same check as Insert, before beginRemoveRows.
    if (m_store.StorePos(aPos) < 1) return false;
    beginRemoveRows(QModelIndex(), aPos - 1, aPos - 1);
    m_store.Delete(aPos);
    endRemoveRows();
    return true;
}

bool DealRowsModel::Clear(int aPos, int aCol) {
    if (!m_store.Clear(aPos, aCol)) return false;
    RowChanged(aPos);
    return true;
}

bool DealRowsModel::Paste(int aPos, int aCol) {
    const bool pasted = m_store.Paste(aPos, aCol);
    if (pasted) RowChanged(aPos);
    return pasted;
}

bool DealRowsModel::SetPick(int aPos, int aCol, const PickArray& aPick) {
    if (!m_store.SetPick(aPos, aCol, aPick)) return false;
    RowChanged(aPos);
    return true;
}

// Reports every column of the row, since a pick or paste can change any one of them.
void DealRowsModel::RowChanged(int aPos) {
    emit dataChanged(index(aPos - 1, 0), index(aPos - 1, dealrows::kColumns - 1));
}

// A table has no child rows, so a valid parent gets 0.
int DealRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_store.ShownCount(); }

int DealRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : dealrows::kColumns; }

QVariant DealRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    // Qt row r is grid row r + 1; both roles give the same text.
    return m_store.CellText(index.row() + 1, index.column());
}

bool DealRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int pos = index.row() + 1;
    const QString text = value.toString();
    // Unchanged text counts as success with no write and no signal. Pick columns fail in SetText,
    // so editing them returns false.
    if (m_store.CellText(pos, index.column()) == text) return true;
    if (!m_store.SetText(pos, index.column(), text)) return false;
    emit dataChanged(index, index);
    return true;
}

QVariant DealRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= dealrows::kColumns)
        return QVariant();
    return QString::fromUtf8(dealrows::Column(section).caption);
}

Qt::ItemFlags DealRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Pick cells change only through SetPick.
    if (!dealrows::IsPickColumn(index.column())) f |= Qt::ItemIsEditable;
    return f;
}
