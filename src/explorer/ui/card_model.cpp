/*
 * Shows a CardData as a flat table of two columns, read row by row through the card's bookmarks.
 * Column 0, the captions, takes the button colours of the application palette. The header text
 * comes from the card itself.
 */
#include "explorer/ui/card_model.h"

#include "explorer/card_data.h"

#include <QApplication>
#include <QPalette>

CardModel::CardModel(CardData& aCard, QObject* parent) : QAbstractTableModel(parent), m_card(aCard) {}

void CardModel::Reload() {
    // Nothing changes between begin and end; the reset only makes views drop and reread every row.
    beginResetModel();
    endResetModel();
    // A model reset alone does not reread the header, whose values section shows the card's row
    // number.
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

// A valid parent gets no rows, which keeps the model flat.
int CardModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_card.RowsCount(); }

int CardModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant CardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const Value v = m_card.GetUserData(CardData::MakeBookmark(index.row()), index.column());
        // A null value gives an empty QVariant, so the cell shows nothing.
        return v.isNull() ? QVariant() : QVariant(v.text());
    }
    case Qt::BackgroundRole:
        if (index.column() == 0) return QApplication::palette().brush(QPalette::Button);
        return QVariant();
    case Qt::ForegroundRole:
        if (index.column() == 0) return QApplication::palette().brush(QPalette::ButtonText);
        return QVariant();
    default: return QVariant();
    }
}

QVariant CardModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal display text of sections 0 and 1 comes from the card.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) return QVariant();
    return m_card.HeaderText(section);
}

Qt::ItemFlags CardModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
