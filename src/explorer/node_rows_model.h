#pragma once
// The rows pane's model: the table rows listed for the current node, one grid row each, in 97
// columns (the position in the list, then the 96 table columns). It keeps no cell: every cell is
// read from the document, whose row cache serves a row's cells in one read. Its row count is the
// length of the list it holds, and a position outside that list answers nothing.
#include "explorer/sections_model.h"
#include "grid/grid_columns.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <optional>
#include <vector>

class RawTable;

class NodeRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NodeRowsModel(QObject* parent = nullptr);

    void SetDocument(RawTable* aTable);
    RawTable* Document() const;
    // Captions and widths from the column catalog; column 0 "№ п/п". aMemoMode is the setting
    // "DataBaseUseMemoMode": only 2 limits a column to its data width.
    void BuildColumns(int32_t aMemoMode);
    const gridcols::GridColumn& Column(int aCol) const { return m_columns[size_t(aCol)]; }

    // Lists these rows (1-based table rows) afresh: views drop what they hold.
    void SetRows(RowList aRows);
    const RowList& Rows() const { return m_rows; }
    int32_t RowsCount() const { return int32_t(m_rows.size()); }
    // The table row at a position (1-based) of the list; 0 outside it.
    int32_t TableRow(int32_t aPos) const;

    // The cell at a position and grid column: the position itself in column 0, the table's cell
    // elsewhere; nothing without a document or outside the list.
    std::optional<QString> Read(int32_t aPos, int32_t aCol) const;
    // The same, empty where Read answers nothing (a failed read is logged).
    QString CellText(int32_t aPos, int32_t aCol) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QPointer<RawTable> m_table;
    std::vector<gridcols::GridColumn> m_columns;
    RowList m_rows;
};
