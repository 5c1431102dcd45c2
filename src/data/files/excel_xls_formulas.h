#pragma once
// What the .xls library leaves out of the first worksheet: the stored results of formulas, error
// constants and flags. Read straight from the workbook stream (BIFF8 in an OLE2 file).
#include "shared/value.h"

#include <QString>

#include <vector>

namespace excel {

struct XlsCell {
    unsigned row;  // 0-based
    unsigned col;  // 0-based
    Value value;   // an error is the text kErrorCellText
};

// Sorted by row, then column. Empty when the file is no BIFF8 workbook or its structure is not
// what this reader expects (the library's own reading stands then).
std::vector<XlsCell> ReadXlsFormulaResults(const QString& fileName);

}  // namespace excel
