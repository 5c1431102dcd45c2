#pragma once
// The entries of one classifier as the dictionary picker lists them (code, name): all of them, or those
// whose code or name contains the filter text, letter case aside. Entries are copied once; every change
// of the filter scans the copy, never the database.
#include "data/dicts/dicts_recordset.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace mxDicts {

class DictListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    enum Column { kCodeColumn = 0, kNameColumn = 1 };

    // Copies code and picker name of every row, in the recordset's order, and clears the filter.
    void load(const DictRecordset& recordset);
    // Shows the entries that contain the text; the empty text shows all.
    void setFilter(const QString& text);
    const QString& filterText() const { return m_filterText; }

    int itemCount() const { return int(m_items.size()); }
    int shownCount() const { return int(m_shown.size()); }
    // Code of a shown row (0-based); the empty text outside the shown rows.
    QString codeAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Item {
        QString code;
        QString name;
        QString upperCode; // capitalised once, for the filter
        QString upperName;
    };
    std::vector<Item> m_items;
    std::vector<int> m_shown; // indexes into m_items, ascending
    QString m_filterText;
};

} // namespace mxDicts
