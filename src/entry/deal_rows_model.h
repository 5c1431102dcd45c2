#pragma once
// The deal entry grid's model over the row store (entry/deal_rows_store.h): nothing copied, every
// cell read from the store when it is drawn, typed cells written back as soon as their edit ends.
// The grid's commands go through the model, so the view hears of every row that comes or goes.
//
//   DealRowsModel model;             // its own store, one new row
//   view->setModel(&model);
//   model.Insert(view->currentIndex().row() + 1, true);
#include "entry/deal_rows_store.h"

#include <QAbstractTableModel>

class DealRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DealRowsModel(QObject* aParent = nullptr);

    const dealrows::DealRowsStore& Store() const { return m_store; }

    // The commands; positions are grid rows 1..ShownCount, as in the store.
    int Add();
    int Insert(int aPos, bool aDuplicate);
    bool Delete(int aPos);
    bool Clear(int aPos, int aCol);
    bool Copy(int aPos, int aCol) { return m_store.Copy(aPos, aCol); }
    bool Paste(int aPos, int aCol);
    bool SetPick(int aPos, int aCol, const PickArray& aPick);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Picks cannot be typed into.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void RowChanged(int aPos);

    dealrows::DealRowsStore m_store;
};
