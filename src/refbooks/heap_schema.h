#pragma once
// The layout of the reference-book database "Velmora.heap.mdb": its seven tables in the order they
// are created, every field a required text that admits the empty text and defaults to it (sized
// fields refuse longer values), and the index "ID" on the three name tables. This is the one
// description of that layout; the lists, cards and pick arrays follow the field order given here.
#include "data/engine/db_engine.h"

#include <QList>
#include <QString>

namespace heapschema {

inline const QString kFileName = QStringLiteral("Velmora.heap.mdb");

// Surname, Name, Patronymic, DHObjs, DHPartsLp, DHPartsNp, DH070100.
const QList<dbe::TableDef>& Tables();

}  // namespace heapschema
