#pragma once
// The in-memory copy of one reference-book table that a list form shows: every record as an item
// (its texts in field order and its record's rowid), items deleted while the list is open kept in
// place with their deleted flag, and the rows the list shows under its filter. Shared by the
// territorial parameters, participants and subjects lists.
//
//   RefBookItems items({3, 4, 6, 7});            // field ordinals the filter searches
//   items.Load(*mxDictsHeap::DH070100RS());
//   items.SetFilter("моск");                     // rows: the live items whose searched fields hold it
//   const RefBookItem& item = items.At(items.ShownItem(row));
//
// The searched fields are upper-cased once, when an item is loaded, added or changed; a filter
// change is one pass over the items with plain substring tests, never a database access (a filter
// that only grows at its end passes over the rows it narrows, while no item changed since).
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class HeapRecordset;

struct RefBookItem {
    int64_t rowid = 0;       // the record's identity in its table
    bool deleted = false;    // deleted while the list is open: never shown again
    QStringList texts;       // the record's fields in table order
    QStringList upper;       // the searched fields upper-cased, in the order the filter tries them
};

class RefBookItems {
public:
    explicit RefBookItems(QList<int> aSearchedFields);

    // Reads the whole table in stored order (a stored null reads as the empty text) and shows every
    // item under the empty filter. Raises what the recordset raises.
    void Load(HeapRecordset& rs);

    int Count() const { return int(m_items.size()); }
    const RefBookItem& At(int aItem) const { return m_items[size_t(aItem)]; }

    // A new last item for a record already stored; its index. Not shown until Refresh.
    int Append(int64_t aRowid, const QStringList& aTexts);
    // New texts for an item's record (the rows are not recomputed: a changed item stays shown).
    void Replace(int aItem, const QStringList& aTexts);
    // The item's record is gone; the rows are not recomputed.
    void MarkDeleted(int aItem);

    // A new filter text; the rows are recomputed. The empty text shows every live item.
    void SetFilter(const QString& aText);
    const QString& FilterText() const { return m_filter; }
    // Recomputes the rows under the current filter.
    void Refresh();

    int ShownCount() const { return int(m_shown.size()); }
    // The item of a row (0-based), -1 outside the rows.
    int ShownItem(int aRow) const;
    // The row of an item, -1 when it is not shown.
    int RowOfItem(int aItem) const;

private:
    QStringList UpperOf(const QStringList& aTexts) const;
    bool Matches(const RefBookItem& aItem, const QString& aNeedle) const;

    QList<int> m_searched;
    std::vector<RefBookItem> m_items;
    std::vector<int> m_shown;  // item indexes, ascending
    QString m_filter;
    QString m_shownNeedle;     // the upper-cased filter m_shown was computed for
    bool m_shownCurrent = false;  // no item changed since m_shown was computed
};
