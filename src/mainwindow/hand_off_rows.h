#pragma once
// The document side of the main window's hand-offs: the rows that come back from the row editor
// and the deal entry, written into the document in one batch each.
#include "shared/forms/form_registry.h"

#include <QString>

class RawRow;
class RawTable;

namespace handoffrows {

// The document row of one subject row of an entered deal: columns 1-35 the deal, 36-40 and 54 the
// subject, 41-43 the texts, 44-53 the territorial parameters, 55, 56 and 58 quantity, price and
// date, 57 their amount, 59-66 an organisation ("ЮЛ") or 67-91 a person; the rest empty. A pick
// shorter than its columns leaves the missing ones empty.
void FillDealRow(const DealEntry& aDeal, const DealEntryRow& aRow, RawRow& rRow);

// Column 57: quantity x price rounded half up to a whole number, in plain digits however long.
// Empty when either is empty or not a number in the user's regional format, or when the product
// is beyond any number the program can hold.
QString DealAmount(const QString& aQuantity, const QString& aPrice);

// Appends one document row per subject row not deleted, in the form's order, in one batch; returns
// the number of rows appended. A failure keeps the rows written before it and raises.
int AppendDeal(RawTable& rTable, const DealEntry& aDeal);

// Writes the cells of row aRow whose text differs between aBefore and aAfter, all in one write;
// returns how many were written (none: the document stays unmodified). A write that fails raises
// and leaves the row, and the document's modified state, as they were.
int WriteChangedCells(RawTable& rTable, int aRow, const RawRow& aBefore, const RawRow& aAfter);

}  // namespace handoffrows
