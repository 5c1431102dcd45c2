#pragma once
// The in-memory copy of one reference-book table that a list form shows: every record as an item
// (its texts in field order and its record's rowid), items deleted while the list is open kept in
// place with their deleted flag, and the rows the list shows under its filter. Shared by the
// territorial parameters, participants and subjects lists.
//
//   RefBookItems items({3, 4, 6, 7});            // field ordinals the filter searches
//   items.Load(*mxDictsHeap::DH070100RS());
//   items.SetFilter("моск");                     // rows: the live items whose searched fields hold it
//   const QString city = items.Text(items.ShownItem(row), 3);
//
// An item is one record of packed texts (packed_records.h) with its rowid in front:
// the texts as the table stores them (UTF-8), made strings only when asked for, so a list of 100,000
// records opens without an allocation per text. The searched fields are kept with their upper case
// (searched_text.h), made once, when an item is loaded, added or changed; a filter change is one pass
// over the items with plain substring tests, never a database access (a filter that only grows at its
// end passes over the rows it narrows, while no item changed since).
#include "refbooks/packed_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HeapRecordset;

class RefBookItems {
public:
    explicit RefBookItems(QList<int> aSearchedFields);

    // Reads the whole table in stored order (a stored null reads as the empty text) and shows every
    // item under the empty filter. Raises what the recordset raises.
    void Load(HeapRecordset& rs);

    int Count() const { return int(m_items.size()); }
    // The item's record's identity in its table.
    int64_t Rowid(int aItem) const;
    // Deleted while the list is open: never shown again.
    bool IsDeleted(int aItem) const { return m_deleted[size_t(aItem)]; }
    // One of the item's texts; empty beyond its record's fields.
    QString Text(int aItem, int aField) const;
    // The item's texts in table order.
    QStringList Texts(int aItem) const;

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
    // An item: its rowid (a packed length), then its texts.
    static const char* RecordOf(const char* aItem);

    // An upper-cased filter text as the items are searched for it.
    struct Needle {
        QString text;
        std::string utf8;
        bool bytewise = true;  // a substring of the UTF-8 bytes is a substring of the text
        size_t pivot = 0;      // the byte of utf8 looked for first
    };

    static Needle NeedleOf(const QString& aUpper);
    bool Searched(int aField) const { return aField < int(m_isSearched.size()) && m_isSearched[size_t(aField)]; }
    // A field's text from its packed bytes (empty: beyond the record's fields).
    QString TextOf(int aField, std::string_view aPacked) const;
    char* Packed(int64_t aRowid, const std::string_view* aTexts, int aCount);
    // The texts as the table stores them, packed.
    char* Packed(int64_t aRowid, const QStringList& aTexts);
    bool Matches(const char* aItem, const Needle& aNeedle) const;

    std::vector<bool> m_isSearched;  // by field ordinal: the fields the filter searches
    std::vector<char*> m_items;      // each in m_packed
    // Apart from the items, so that the rows without a filter are found without reading them.
    std::vector<bool> m_deleted;
    PackedRecords m_packed;
    std::string m_scratch;           // the searched fields of the record being packed, as kept
    std::vector<int> m_shown;  // item indexes, ascending
    QString m_filter;
    QString m_shownNeedle;     // the upper-cased filter m_shown was computed for
    bool m_shownCurrent = false;  // no item changed since m_shown was computed
};
