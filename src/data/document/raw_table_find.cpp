// Finding a text and the rows with errors.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/raw_table_find_matcher.h"
#include "data/document/raw_table_store.h"
#include "shared/program_error.h"

namespace {
// This message is shared by an empty error store and by a search from the top that finds nothing.
const QString kNoErrorRows = QStringLiteral("Строки, содержащие ошибки, отсутствуют.");
}

// aDir 1 searches from row 1 down, 2 upward from the row above aCurrentRowNum, and 3 downward from
// the row below it. Any other value returns 0 and leaves rErrorMessage unchanged. The found row is
// 1-based; 0 means none.
int RawTable::FindErrorRow(int aDir, int aCurrentRowNum, QString& rErrorMessage) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!m_errStorage || m_errStorage->ErrorsCount() == 0) {
        rErrorMessage = kNoErrorRows;
        return 0;
    }
    VM_STEP(110);
    int row, step;
    switch (aDir) {
    case 1: row = 1, step = 1; break;
    case 2: row = aCurrentRowNum - 1, step = -1; break;
    case 3: row = aCurrentRowNum + 1, step = 1; break;
    default: return 0;
    }
    VM_STEP(120);
    for (; row >= 1 && row <= m_rowsCount; row += step)
        if (m_errStorage->RowHasErrors(m_ids[size_t(row - 1)])) return row;
    VM_STEP(130);
    rErrorMessage = aDir == 1   ? kNoErrorRows
                    : aDir == 2 ? QStringLiteral("Выше ошибочных строк не найдено.")
                                : QStringLiteral("Ниже ошибочных строк не найдено.");
    return 0;
    VM_PROC_END("RawTable", "FindErrorRow")
}

bool RawTable::Find(const QString& aText, int aStep, int& rRowNum, int& rColNum) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_rowsCount == 0) return false;
    FindMatcher matcher(aText);
    RawRowsStore& store = Store();
    // The cells of one row come from one read of the store's walk, as UTF-8.
    int walkedRow = 0;
    bool haveRow = false;
    int row = rRowNum, col = rColNum;
    // The column steps past either edge onto a border value, so the next step lands on the next
    // row's first or last column. For example, with aStep 1 and 5 columns, (3,5) gives (4,0) and
    // then (4,1).
    while (row >= 1 && row <= m_rowsCount) {
        col += aStep;
        if (col > m_colsCount) {
            row += aStep;
            col = 0;
        } else if (col <= 0) {
            row += aStep;
            col = m_colsCount + 1;
        } else {
            VM_STEP(110);
            if (row != walkedRow) {
                haveRow = store.WalkTo(m_ids[size_t(row - 1)]);
                walkedRow = row;
            }
            // A record the walk cannot find is searched as if all its cells were empty.
            const std::string_view cell = haveRow ? store.WalkCell(col) : std::string_view();
            // An empty text matches the very next cell.
            if (aText.isEmpty() || (!cell.empty() && matcher.Matches(cell))) {
                store.EndWalk();
                rRowNum = row;
                rColNum = col;
                return true;
            }
        }
    }
    if (walkedRow != 0) store.EndWalk();
    return false;
    VM_PROC_END("RawTable", "Find")
}
