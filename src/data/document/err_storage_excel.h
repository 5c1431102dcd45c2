#pragma once
// The document's error list as a workbook of our own layout (sheet "Ошибки": number, row, column,
// column name, message), saved into the run's temporary folder and shown by the desktop's program.
#include <QString>

#include <cstdint>
#include <functional>

class ErrStorage;
class RawTable;

namespace errstorage {

// The row number the user sees for a row identifier; 0 when the row is no longer in the table.
using RowNumberOf = std::function<int32_t(int32_t aRowID)>;

// Writes the workbook and gives its path; empty, with rErrorMessage, when it cannot be saved.
QString WriteErrorsWorkbook(ErrStorage& aErrors, const RowNumberOf& aRowNumberOf, QString& rErrorMessage);

// Writes the workbook and opens it; what goes wrong is told in a warning box. Where nothing can
// open it, a copy is offered for saving, in the folder of aTableFileName first.
void ExportToExcel(ErrStorage& aErrors, const RowNumberOf& aRowNumberOf, const QString& aTableFileName = QString());
// The same for the document's own error store and rows.
void ExportToExcel(RawTable& aTable);

}  // namespace errstorage
