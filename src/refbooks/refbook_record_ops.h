#pragma once
// The record operations of a reference-book list on one table: add, duplicate, edit and delete a
// record, keeping the list's items (refbook_items.h) in step with the table. An item names its
// record by rowid; edit and delete find that record and test it against the item before they write,
// and an item is added only once its record is stored. Shared by the territorial parameters,
// participants and subjects lists; the forms ask the questions and show the messages below.
//
//   RefBookRecordOps ops(*mxDictsHeap::DH070100RS(), items);
//   const int n = ops.Add(values);                      // stored, then item n appended
//   if (ops.Delete(item) == RefBookRecordOps::Outcome::Mismatch) ShowInformation(kDeleteMismatchText, ...);
//
// Failures of the database are raised (ProgramError); a failed write leaves no half-written record
// behind and changes no item.
#include "refbooks/refbook_items.h"

#include <QString>
#include <QStringList>

class HeapRecordset;

namespace refbookops {

inline const QString kDeleteQuestion = QStringLiteral("Вы действительно хотите удалить запись?");
inline const QString kDeleteMismatchText =
    QStringLiteral("Почему-то не удалось удалить, рекомендуется выйти из программы и снова войти в программу");
inline const QString kEditMismatchText = QStringLiteral(
    "Почему-то не удалось сохранить изменения, рекомендуется выйти из программы и снова войти в программу");

}  // namespace refbookops

class RefBookRecordOps {
public:
    enum class Outcome {
        Done,
        Mismatch,  // the item's record is gone or differs from the item: nothing written
    };

    RefBookRecordOps(HeapRecordset& aRs, RefBookItems& aItems) : m_rs(aRs), m_items(aItems) {}

    // Stores a new record (element i into field i; missing elements empty), then appends its item as
    // read back from the table; the new item's index. The rows are not recomputed.
    int Add(const QStringList& aValues);
    // A copy of the item's texts as a new record.
    int Duplicate(int aItem) { return Add(m_items.Texts(aItem)); }
    // Writes the values into the item's record and the item, after testing the record.
    Outcome Edit(int aItem, const QStringList& aValues);
    // Deletes the item's record and marks the item deleted, after testing the record.
    Outcome Delete(int aItem);
    // Makes the item's record current and compares its fields exactly with the item's texts.
    bool CheckFoundRecord(int aItem);

private:
    void WriteFields(const QStringList& aValues);

    HeapRecordset& m_rs;
    RefBookItems& m_items;
};
