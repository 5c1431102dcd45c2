/*
 * Copies the code and picker name of one classifier's rows and keeps, for the current filter, the
 * ascending indexes of the rows shown, through which the view reads every row and column. load
 * must come first. Both load and setFilter reset the whole model, so views lose their current
 * index and selection.
 */
#include "data/dicts/dicts_list_model.h"

#include <QStringMatcher>

namespace mxDicts {

void DictListModel::load(const DictRecordset& recordset) {
    beginResetModel();
    m_items.clear();
    m_items.reserve(size_t(recordset.RecordCount()));
    for (int i = 0; i < recordset.RecordCount(); ++i) {
        const DictRecordset::Row& row = recordset.row(i);
        // The upper-cased copies are made once here, so each setFilter upper-cases only the filter
        // text.
        m_items.push_back({row.code, row.pickerName, row.code.toUpper(), row.pickerName.toUpper()});
    }
    m_filterText.clear();
    m_shown.resize(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        m_shown[i] = int(i);
    endResetModel();
}

void DictListModel::setFilter(const QString& text) {
    beginResetModel();
    m_filterText = text;
    m_shown.clear();
    const QString upper = text.toUpper();
    // Both sides are upper-case, so a case-sensitive search finds abc in a name holding ABC.
    const QStringMatcher matcher(upper, Qt::CaseSensitive);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        // An empty filter keeps every row; otherwise a row is shown when its code or its name
        // contains the text.
        if (upper.isEmpty() || matcher.indexIn(item.upperCode) >= 0 || matcher.indexIn(item.upperName) >= 0)
            m_shown.push_back(int(i));
    }
    endResetModel();
}

QString DictListModel::codeAt(int row) const {
    // A row outside the shown ones, including -1 from an invalid current index, gives the empty
    // text.
    return row >= 0 && row < shownCount() ? m_items[size_t(m_shown[size_t(row)])].code : QString();
}

int DictListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownCount();
}

int DictListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant DictListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shownCount()) return {};
    const Item& item = m_items[size_t(m_shown[size_t(index.row())])];
    switch (index.column()) {
    case kCodeColumn:
        return item.code;
    case kNameColumn:
        return item.name;
    default:
        return {};
    }
}

QVariant DictListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    switch (section) {
    case kCodeColumn:
        return QStringLiteral("Код");
    case kNameColumn:
        return QStringLiteral("Наименование");
    default:
        return {};
    }
}

Qt::ItemFlags DictListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace mxDicts
