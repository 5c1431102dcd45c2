#pragma once
// The cells of the first worksheet of an .xls workbook (BIFF8 in an OLE2 compound file), read by
// our own reader: every length and offset taken from the file is checked against what was read.
#include "shared/value.h"

#include <QString>

#include <vector>

namespace excel {

struct XlsCell {
    unsigned row; // 0-based
    unsigned col; // 0-based
    Value value;  // an error is the text kErrorCellText
};

struct XlsSheet {
    std::vector<XlsCell> cells; // sorted by row, then column; a later cell of the same place wins
    int announcedRows = 0;      // the sheet's own row count, a hint for progress
};

// False with the reason (a phrase for the read error) when the file is no readable BIFF8 workbook;
// for a read the system refused, with its error number in *rUnread too (else 0 there).
bool ReadXlsCells(const QString& fileName, XlsSheet& rSheet, QString& rReason, int* rUnread = nullptr);

} // namespace excel
