#pragma once
// The card grid's model: two columns (captions, values) read from the card's data in memory; the
// caption column looks like a header; the header of the values carries the table row number.
#include <QAbstractTableModel>

class CardData;

class CardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CardModel(CardData& aCard, QObject* parent = nullptr);

    // The card was filled afresh: views read every row and the header again.
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    CardData& m_card;
};
