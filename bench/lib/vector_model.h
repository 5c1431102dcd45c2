/*
 * Holds rows as fixed-width string arrays in a vector and serves them through Qt's table model
 * interface. Insert and Remove wrap each one-row change in the begin and end notifications, so
 * attached views update.
 */
#pragma once
// The reference of the view benchmarks: the same cells as the program's model, held in memory.
#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

namespace benchtools {

template <int Columns>
class VectorModel : public QAbstractTableModel {
public:
    using Row = std::array<QString, Columns>;
    std::vector<Row> rows;

    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(rows.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return Columns; }
    QVariant data(const QModelIndex& i, int role) const override {
        // Only display text is served; every other role gets an empty QVariant.
        if (role != Qt::DisplayRole) return QVariant();
        return rows[size_t(i.row())][size_t(i.column())];
    }
    // aRow must lie in 0..rowCount() for Insert and below rowCount() for Remove; neither checks
    // it.
    void Insert(int aRow, const Row& aCells) {
        beginInsertRows(QModelIndex(), aRow, aRow);
        rows.insert(rows.begin() + aRow, aCells);
        endInsertRows();
    }
    void Remove(int aRow) {
        beginRemoveRows(QModelIndex(), aRow, aRow);
        rows.erase(rows.begin() + aRow);
        endRemoveRows();
    }
};

}  // namespace benchtools
