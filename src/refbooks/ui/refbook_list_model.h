#pragma once
// The grid model of a reference-book list: one row per shown item of a RefBookItems (refbook_items.h),
// one column per listed field, nothing copied. The form changes the items and then tells the model
// (Reset after a filter change or a deletion, RowChanged after an edit), so the view never reads a
// row that is gone. Shared by the territorial parameters, participants and subjects lists.
//
//   RefBookListModel model(items, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, captions);
//   view->setModel(&model);
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class RefBookItems;

class RefBookListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // aFields: the item field of each column; aCaptions: each column's heading.
    RefBookListModel(const RefBookItems& aItems, QList<int> aFields, QStringList aCaptions,
                     QObject* aParent = nullptr);

    // The items' rows changed as a whole (filter, add, delete).
    void Reset();
    // One row's texts changed.
    void RowChanged(int aRow);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const RefBookItems& m_items;
    QList<int> m_fields;
    QStringList m_captions;
};
