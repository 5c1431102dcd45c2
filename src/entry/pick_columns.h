#pragma once
// Where the values of a record picked from the reference books go in a document row: element of the
// picked array -> column. The row editor's "Выбрать" buttons fill their controls this way; the deal
// entry fills the rows it hands over the same way. Widget-free.
//
//   for (const roweditor::PickTarget& t : roweditor::SubjectPickTargets()) row.SetCell(t.column, pick.value(t.element));
#include <QList>

namespace roweditor {

struct PickTarget {
    int element;  // index into the picked array
    int column;   // document column 1..91
};

// A stored subject (6 values: name, type, ТН ВЭД, ОКПД2, ОКВЭД2, ОКЕИ): columns 37, 36, 38, 39, 40, 54,
// in the order the editor fills them (the name first).
const QList<PickTarget>& SubjectPickTargets();
// Stored territorial parameters (10 values): columns 44 to 53.
const QList<PickTarget>& TerritorialPickTargets();
// A stored organisation ("ЮЛ" and 8 values): elements 1..8 to columns 59..66; element 0 is not used.
const QList<PickTarget>& OrganisationPickTargets();
// A stored natural person ("ФЛ" and 25 values): elements 1..25 to columns 67..91; element 0 is not used.
const QList<PickTarget>& PersonPickTargets();

}  // namespace roweditor
