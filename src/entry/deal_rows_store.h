#pragma once
// The subject rows of the deal being entered, behind the deal entry's grid. Rows only ever come into
// the store: deleting one flags it and drops it from the list of shown rows, which maps each grid
// row (1-based, as the grid counts) to its place in the store. The commands of the grid act on a
// shown row and a grid column; the copy buffer is the form's own, one cell deep.
//
//   DealRowsStore store;               // one new row, shown as grid row 1
//   store.SetText(1, 3, "Д-17");       // "Номер договора"
//   store.Insert(1, /*duplicate*/ true);  // rows 1 and 2 now equal; returns 2, the lower copy
//
// Grid columns: 0 the subject, 1 the participant and 8 the territorial parameters are picks from
// the reference books (stored whole); 2-7 are typed texts. Widget-free.
#include "shared/forms/form_registry.h"

#include <QString>

#include <memory>
#include <vector>

namespace dealrows {

inline constexpr int kColumns = 9;
inline constexpr int kSubjectCol = 0;
inline constexpr int kParticipantCol = 1;
inline constexpr int kTerritoryCol = 8;

struct GridColumn {
    const char* caption;
    int maxLength;      // characters a typed cell takes; 0 for picks
    bool date;          // typed as DD.MM.YYYY
    int designWidth;    // twips; 0 for the pick columns, which share what the others leave
};

// The nine columns in grid order.
const GridColumn& Column(int aCol);
bool IsPickColumn(int aCol);

// What the copy buffer holds: a typed text, or a pick cell (nothing picked, or the whole pick).
struct CellValue {
    bool pickCell = false;
    std::optional<PickArray> pick;
    QString text;
    bool HoldsPick() const { return pickCell && pick.has_value(); }
};

class DealRowsStore {
public:
    // The store starts with one new row, shown.
    DealRowsStore();

    int StoredCount() const { return int(m_rows.size()); }
    int ShownCount() const { return int(m_shown.size()); }
    // The store position (1-based) of grid row aPos; 0 outside 1..ShownCount.
    int StorePos(int aPos) const;
    // The row at a store position 1..StoredCount.
    const DealEntryRow& Stored(int aStorePos) const { return *m_rows[size_t(aStorePos - 1)]; }
    // The row shown as grid row aPos; nullptr outside.
    const DealEntryRow* Shown(int aPos) const;

    // What grid row aPos shows in column aCol: a pick's values joined by " / " (empty values too),
    // or the typed text; empty outside the rows and columns.
    QString CellText(int aPos, int aCol) const;
    // A typed cell (columns 2-7) takes the text as given; false (nothing stored) elsewhere.
    bool SetText(int aPos, int aCol, const QString& aText);
    // A pick (columns 0, 1, 8) replaces the cell's earlier one whole; false elsewhere.
    bool SetPick(int aPos, int aCol, const PickArray& aPick);

    // "add_line": a new row at the end; returns its grid row.
    int Add();
    // "insert_line" / "dublicate_line" at grid row aPos: a new row, or a copy of the row there,
    // takes the row's place and the row moves one down. Returns the new current grid row: aPos for
    // a new row, aPos + 1 (the lower copy) for a duplicate; 0 and nothing done outside the rows.
    int Insert(int aPos, bool aDuplicate);
    // "delete_line": flags the row and drops it from the grid; false outside the rows.
    bool Delete(int aPos);
    // "clear_selected": a pick cell holds nothing afterwards, a typed cell the empty text.
    bool Clear(int aPos, int aCol);
    // "cb_copy" into the form's buffer; false outside the rows and columns.
    bool Copy(int aPos, int aCol);
    // "cb_paste": a pick cell takes the buffer only when it was copied from the same column, a typed
    // cell only when the buffer holds no pick. False when nothing was pasted.
    bool Paste(int aPos, int aCol);
    const CellValue& ClipValue() const { return m_clip; }
    int ClipCol() const { return m_clipCol; }

    // Every row of the store in order, the deleted ones flagged.
    QList<DealEntryRow> Rows() const;

private:
    DealEntryRow* ShownRow(int aPos);

    // Rows are held by pointer so that an insert near the top moves pointers, not rows.
    std::vector<std::unique_ptr<DealEntryRow>> m_rows;
    std::vector<int> m_shown;  // store positions, strictly increasing
    CellValue m_clip;          // the empty text at first
    int m_clipCol = 0;
};

// The typed text and pick cells of a row by grid column (nullptr where the column is of the other kind).
QString* TextCell(DealEntryRow& rRow, int aCol);
const QString* TextCell(const DealEntryRow& aRow, int aCol);
std::optional<PickArray>* PickCell(DealEntryRow& rRow, int aCol);
const std::optional<PickArray>* PickCell(const DealEntryRow& aRow, int aCol);

}  // namespace dealrows
