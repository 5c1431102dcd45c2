#pragma once
// The export working tables (Deals, DObjs, Parts) a row at a time as UTF-8, for the bulk passes:
// the normaliser's inserts and reads by ID, and the writer's ordered walks. Texts go in and come
// out as the stored bytes, with no QString and no field lookup by name per value; what the table
// cursors test on a write (a text longer than its field) is tested the same way, with the same
// error.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbe {
class Database;
class HeldStatement;
struct FieldDef;
}  // namespace dbe

namespace workrows {

// INSERT INTO aTable (aColumns...) VALUES (...), held for a whole pass; parameters are 1-based in
// the order of aColumns.
class Inserter {
public:
    Inserter(dbe::Database& aDb, const QString& aTable, const QStringList& aColumns);
    ~Inserter();
    void Text(int aParam, std::string_view aUtf8);
    void Int(int aParam, int64_t aValue);
    void Run();

private:
    std::unique_ptr<dbe::HeldStatement> m_st;
    std::vector<QString> m_names;
    std::vector<int32_t> m_sizes;  // characters a text field holds, 0: any
    // A parameter keeps its binding from record to record: one bound to the empty text (a
    // constant) is not bound again.
    std::vector<char> m_boundEmpty;
};

// SELECT aColumns FROM aTable WHERE ID = ?: one record by its ID.
class ById {
public:
    ById(dbe::Database& aDb, const QString& aTable, const QStringList& aColumns);
    ~ById();
    // True when the record is there; its columns are read until the next Find.
    bool Find(int64_t aId);
    std::string_view Text(int aColumn) const;  // 0-based in aColumns, as stored
    int64_t Int(int aColumn) const;

private:
    std::unique_ptr<dbe::HeldStatement> m_st;
};

// One pass over a table in the order of one of its indexes, as the table cursor walks it (records
// of equal keys in the order they were added). A write through the database resets the read; the
// walk then takes up again after the last record it gave.
class Walk {
public:
    // aKeys: the index's fields, in order; aKeyIsText: which of them are texts.
    Walk(dbe::Database& aDb, const QString& aTable, const QString& aIndex, const QStringList& aKeys,
         const std::vector<bool>& aKeyIsText, const QStringList& aColumns);
    ~Walk();
    // The next record; false at the end.
    bool Next();
    std::string_view Text(int aColumn) const;  // 0-based in aColumns, as stored
    int64_t Int(int aColumn) const;
    // The record's own key in its table (SQLite's rowid).
    int64_t RowId() const;

private:
    void Bind(bool aFromStart);

    std::unique_ptr<dbe::HeldStatement> m_first;  // from the start
    std::unique_ptr<dbe::HeldStatement> m_after;  // after the last record given
    dbe::HeldStatement* m_st = nullptr;
    std::vector<bool> m_keyIsText;
    int m_keyColumn = 0;  // where the keys and the rowid follow the columns asked for
    uint64_t m_generation = 0;
    bool m_started = false;
    bool m_atEnd = false;
    std::vector<std::string> m_lastTexts;
    std::vector<int64_t> m_lastInts;
};

}  // namespace workrows
