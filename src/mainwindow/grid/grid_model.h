#pragma once
// The main grid's model: an unbound view of the document. It keeps no cell data; every cell it is
// asked for is read from the document (whose row cache serves the 96 cells of a row in one read),
// and every edit is written back through the document. The row count it offers changes only when
// told (SetRowCount, Rebind), so views always see a consistent count while the document changes.
#include "grid/grid_columns.h"
#include "shared/value.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <exception>
#include <vector>

class RawTable;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // The document shown (may be null: the grid then shows no rows). Rebinds.
    void SetDocument(RawTable* aTable);
    RawTable* Document() const { return m_table; }
    void SetColumns(std::vector<gridcols::GridColumn> aColumns);
    const gridcols::GridColumn& Column(int aCol) const { return m_columns[size_t(aCol)]; }

    // Offers n rows, keeping what views hold of the rows that stay (rows come and go at the end).
    void SetRowCount(int aCount);
    // Drops everything views hold and offers the document's rows afresh.
    void Rebind();
    // Views read the given rows (all columns) again.
    void RowsChanged(int aFirstRow, int aLastRow);

    // The cell text as the grid shows it (row 1-based, grid column 0..96): the row number in column 0,
    // the stored text elsewhere; empty without a document, outside the rows, or while the rows cannot
    // be read (RowsUnread). A read that fails, for whatever cause, leaves the rows unread (the
    // failure is logged, never shown in a box: this runs inside painting).
    QString CellText(int aRow, int aCol) const;
    // The document's rows cannot be read now (a failure whose undoing the disk refused, a read that
    // failed): their cells show as unread, not as empty values, and take no typing. data() answers it
    // for kUnreadRole.
    bool RowsUnread() const;
    static constexpr int kUnreadRole = Qt::UserRole + 1;
    // Writes an edited cell; false (nothing written) without a document or outside the rows.
    bool WriteCell(int aRow, int aCol, const Value& aValue);

    // The text of a value an editor hands over: numbers with a point whatever the locale, dates as
    // DD.MM.YYYY, null and empty as "".
    static QString ValueToString(const Value& aValue);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // An editor's text into its cell: true when written (CellEdited raised). A write the document
    // refuses comes back in rRefusal, for the caller to tell once its editor is gone.
    bool WriteEdit(const QModelIndex& index, const QString& aText, std::exception_ptr& rRefusal);
    // The same, a refused write told at once.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Tells a refused write in the user's words (a full disk) or as a program fault, a damaged
    // working file with what it left of the document.
    void ReportRefusal(const std::exception_ptr& aRefusal);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A cell was written by an editor (the follow-ups of an edit hang on this).
    void CellEdited(int aRow, int aCol);

private:
    int DocumentRows() const;

    QPointer<RawTable> m_table;
    std::vector<gridcols::GridColumn> m_columns;
    int m_rows = 0;
};
