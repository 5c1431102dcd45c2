/*
 * Shows a RefBookItems as a read-only table. rowCount follows the items' shown count, and each
 * cell reads one field's text straight from the items, so the model keeps no copy. The owner
 * changes the items first and then calls Reset or RowChanged so that attached views reread them.
 */
#include "refbooks/ui/refbook_list_model.h"

#include "refbooks/refbook_items.h"

RefBookListModel::RefBookListModel(const RefBookItems& aItems, QList<int> aFields, QStringList aCaptions,
                                   QObject* aParent)
    : QAbstractTableModel(aParent), m_items(aItems), m_fields(std::move(aFields)), m_captions(std::move(aCaptions)) {}

void RefBookListModel::Reset() {
    beginResetModel();
    endResetModel();
}

void RefBookListModel::RowChanged(int aRow) {
    // Rows outside 0..rowCount-1 are ignored.
    if (aRow < 0 || aRow >= rowCount()) return;
    emit dataChanged(index(aRow, 0), index(aRow, columnCount() - 1));
}

int RefBookListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_items.ShownCount();
}

int RefBookListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RefBookListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const int item = m_items.ShownItem(index.row());
    // Rows without a shown item, and columns outside the field list, give no value.
    if (item < 0 || index.column() < 0 || index.column() >= m_fields.size()) return {};
    const QString text = m_items.Text(item, m_fields[index.column()]);
    // Empty cells get no tooltip.
    if (role == Qt::ToolTipRole && text.isEmpty()) return {};
    return text;
}

QVariant RefBookListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // value() gives an empty heading for a section with no caption.
    return m_captions.value(section);
}

Qt::ItemFlags RefBookListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
