/*
 * Keeps the deal entry's rows in m_rows, which only grows, and maps grid rows to store positions
 * through m_shown. Each command first turns a grid row into a row through StorePos or Shown, then
 * reaches the cell through TextCell or PickCell, whose column sets do not overlap. Deleted rows
 * stay stored with their flag set, so Rows returns them too. The one-cell buffer remembers the
 * column it was copied from, so a pick pastes only into its own column.
 */
#include "entry/deal_rows_store.h"

#include <array>

namespace dealrows {

namespace {

// Captions, input lengths and design widths; the lengths are those of the document columns the
// cells go to (41, 42, 43, 55, 56, 58).
const std::array<GridColumn, kColumns> kGridColumns = {{
    {"Наименование предмета сделки", 0, false, 0},
    {"Контрагент", 0, false, 0},
    {"Порядковый номер контрагента", 4, false, 1290},
    {"Номер договора", 128, false, 1215},
    {"Дата договора", 10, true, 1020},
    {"Кол-во", 15, false, 1155},
    {"Цена", 15, false, 1470},
    {"Дата сделки", 10, true, 1020},
    {"Территориальные параметры", 0, false, 0},
}};

// A pick {"a", "", "c"} shows as "a /  / c"; empty values keep their place.
const QString kPickSeparator = QStringLiteral(" / ");

}  // namespace

// at() throws std::out_of_range for a column outside 0..8.
const GridColumn& Column(int aCol) { return kGridColumns.at(size_t(aCol)); }

bool IsPickColumn(int aCol) { return aCol == kSubjectCol || aCol == kParticipantCol || aCol == kTerritoryCol; }

QString* TextCell(DealEntryRow& rRow, int aCol) {
    switch (aCol) {
    case 2:
    case 3:
    // Grid columns 2, 3 and 4 map to texts[0], texts[1] and texts[2].
    case 4: return &rRow.texts[aCol - 2];
    case 5: return &rRow.quantity;
    case 6: return &rRow.price;
    case 7: return &rRow.date;
    default: return nullptr;
    }
}

// The const overload reuses the mutable one; the cast only lets it return a pointer and nothing is
// written.
const QString* TextCell(const DealEntryRow& aRow, int aCol) { return TextCell(const_cast<DealEntryRow&>(aRow), aCol); }

std::optional<PickArray>* PickCell(DealEntryRow& rRow, int aCol) {
    switch (aCol) {
    case kSubjectCol: return &rRow.subject;
    case kParticipantCol: return &rRow.participant;
    case kTerritoryCol: return &rRow.territory;
    default: return nullptr;
    }
}

const std::optional<PickArray>* PickCell(const DealEntryRow& aRow, int aCol) {
    return PickCell(const_cast<DealEntryRow&>(aRow), aCol);
}

DealRowsStore::DealRowsStore() { Add(); }

int DealRowsStore::StorePos(int aPos) const {
    if (aPos < 1 || aPos > ShownCount()) return 0;
    // m_shown holds store positions, and grid row aPos is element aPos - 1.
    return m_shown[size_t(aPos - 1)];
}

const DealEntryRow* DealRowsStore::Shown(int aPos) const {
    const int p = StorePos(aPos);
    return p > 0 ? m_rows[size_t(p - 1)].get() : nullptr;
}

DealEntryRow* DealRowsStore::ShownRow(int aPos) { return const_cast<DealEntryRow*>(Shown(aPos)); }

QString DealRowsStore::CellText(int aPos, int aCol) const {
    const DealEntryRow* row = Shown(aPos);
    if (!row) return QString();
    // A pick cell with nothing picked shows the empty text.
    if (const std::optional<PickArray>* pick = PickCell(*row, aCol)) return *pick ? (*pick)->join(kPickSeparator) : QString();
    if (const QString* text = TextCell(*row, aCol)) return *text;
    return QString();
}

bool DealRowsStore::SetText(int aPos, int aCol, const QString& aText) {
    DealEntryRow* row = ShownRow(aPos);
    QString* cell = row ? TextCell(*row, aCol) : nullptr;
    if (!cell) return false;
    *cell = aText;
    return true;
}

bool DealRowsStore::SetPick(int aPos, int aCol, const PickArray& aPick) {
    DealEntryRow* row = ShownRow(aPos);
    std::optional<PickArray>* cell = row ? PickCell(*row, aCol) : nullptr;
    if (!cell) return false;
    *cell = aPick;
    return true;
}

int DealRowsStore::Add() {
    m_rows.push_back(std::make_unique<DealEntryRow>());
    // The new row's store position is the new StoredCount, which is above every shown position, so
    // m_shown stays strictly increasing.
    m_shown.push_back(StoredCount());
    return ShownCount();
}

int DealRowsStore::Insert(int aPos, bool aDuplicate) {
    const int p = StorePos(aPos);
    if (p < 1) return 0;
    // The rows from p on move one place down in the store, and the grid follows them.
    auto inserted = aDuplicate ? std::make_unique<DealEntryRow>(*m_rows[size_t(p - 1)]) : std::make_unique<DealEntryRow>();
    m_rows.insert(m_rows.begin() + (p - 1), std::move(inserted));
    // Example: m_shown [1,3,4] with store row 2 deleted, insert at aPos 2, so p is 3. Old rows 3
    // and 4 become 4 and 5, and the loop turns m_shown[2] from 4 into 5. m_shown[1] keeps 3, which
    // now holds the new row. The next line inserts 4, the displaced row, giving [1,3,4,5].
    for (size_t k = size_t(aPos); k < m_shown.size(); ++k) ++m_shown[k];
    m_shown.insert(m_shown.begin() + aPos, p + 1);
    // For a duplicate, the row at aPos + 1 is the original, now one place lower.
    return aDuplicate ? aPos + 1 : aPos;
}

bool DealRowsStore::Delete(int aPos) {
    DealEntryRow* row = ShownRow(aPos);
    if (!row) return false;
    // The row is only flagged and stays in m_rows, so the store positions of the other rows do not
    // change.
    row->deleted = true;
    m_shown.erase(m_shown.begin() + (aPos - 1));
    return true;
}

bool DealRowsStore::Clear(int aPos, int aCol) {
    DealEntryRow* row = ShownRow(aPos);
    if (!row) return false;
    if (std::optional<PickArray>* pick = PickCell(*row, aCol)) {
        pick->reset();
        return true;
    }
    if (QString* text = TextCell(*row, aCol)) {
        *text = QString();
        return true;
    }
    return false;
}

bool DealRowsStore::Copy(int aPos, int aCol) {
    const DealEntryRow* row = Shown(aPos);
    // The column range is checked here because every column 0..8 other than a pick has a text
    // cell, so the else branch below can dereference TextCell safely.
    if (!row || aCol < 0 || aCol >= kColumns) return false;
    CellValue v;
    if (const std::optional<PickArray>* pick = PickCell(*row, aCol)) {
        v.pickCell = true;
        v.pick = *pick;
    } else {
        v.text = *TextCell(*row, aCol);
    }
    m_clip = std::move(v);
    m_clipCol = aCol;
    return true;
}

bool DealRowsStore::Paste(int aPos, int aCol) {
    DealEntryRow* row = ShownRow(aPos);
    if (!row) return false;
    if (std::optional<PickArray>* pick = PickCell(*row, aCol)) {
        // A pick moves only within its own column.
        if (aCol != m_clipCol) return false;
        *pick = m_clip.HoldsPick() ? m_clip.pick : std::nullopt;
        return true;
    }
    if (QString* text = TextCell(*row, aCol)) {
        if (m_clip.HoldsPick()) return false;
        *text = m_clip.pickCell ? QString() : m_clip.text;
        return true;
    }
    return false;
}

QList<DealEntryRow> DealRowsStore::Rows() const {
    QList<DealEntryRow> rows;
    // Each row is copied out in store order, deleted ones included.
    rows.reserve(StoredCount());
    for (const auto& row : m_rows) rows.append(*row);
    return rows;
}

}  // namespace dealrows
