#pragma once
// Records of the reference-book tables taken from a generated notification table, as the cards
// would store them (each value cut to its field's width).
#include "data/document/raw_row.h"

#include <QString>
#include <QStringList>

#include <functional>

class HeapDataBase;

namespace benchgen {

// Whether a generated row holds a record of the kind; its values in the table's field order.
using HeapRecord = std::function<bool(const RawRow& aRow, QStringList& rRecord)>;

bool TerritorialRecord(const RawRow& aRow, QStringList& rRecord);   // DH070100
bool SubjectRecord(const RawRow& aRow, QStringList& rRecord);       // DHObjs
bool PersonRecord(const RawRow& aRow, QStringList& rRecord);        // DHPartsNp
bool OrganisationRecord(const RawRow& aRow, QStringList& rRecord);  // DHPartsLp

// Adds aRows records to aTable of the open database in one transaction, made by aRecord from the
// rows of a generated table (seed 2019); the benchmark fails when the table is missing.
void FillHeapTable(HeapDataBase& aDb, const QString& aTable, const HeapRecord& aRecord, int aRows);

}  // namespace benchgen
