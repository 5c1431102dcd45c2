#pragma once
// The text fields of an export record matched with the columns of its working table, so that
// copying, blanking and comparing walk one list in column order.
#include "data/engine/db_engine_cursor.h"

#include <QString>
#include <QStringList>

#include <span>

template <class Record>
struct TextColumn {
    QString Name;
    QString Record::*Member;
};

namespace recordfields {

// The fields by which a deal's and a participant's records name the table rows they come from.
inline const QString kImpNumber = QStringLiteral("ImpNumber");
inline const QString kExpNumber = QStringLiteral("ExpNumber");
inline const QString kFirstRowNum = QStringLiteral("FirstRowNum");

// Exact comparison, letter case significant; stops at the first difference.
template <class Record>
bool Equal(const Record& a, const Record& b, std::span<const TextColumn<Record>> columns) {
    for (const TextColumn<Record>& c : columns)
        if (a.*c.Member != b.*c.Member) return false;
    return true;
}

template <class Record>
void Read(dbe::TableCursor& rs, Record& r, std::span<const TextColumn<Record>> columns) {
    for (const TextColumn<Record>& c : columns) r.*c.Member = rs.GetText(c.Name);
}

template <class Record>
void Write(dbe::TableCursor& rs, const Record& r, std::span<const TextColumn<Record>> columns) {
    for (const TextColumn<Record>& c : columns) rs.SetValue(c.Name, Value(r.*c.Member));
}

template <class Record>
void WriteEmpty(dbe::TableCursor& rs, std::span<const TextColumn<Record>> columns) {
    for (const TextColumn<Record>& c : columns) rs.SetValue(c.Name, Value(QString()));
}

// The columns' names in their order, as a statement over the working table lists them.
template <class Record>
QStringList NamesOf(std::span<const TextColumn<Record>> columns) {
    QStringList l;
    for (const TextColumn<Record>& c : columns) l << c.Name;
    return l;
}

inline int32_t ReadLong(const dbe::TableCursor& rs, const QString& name) {
    return int32_t(rs.GetValue(name).number());
}

}  // namespace recordfields
