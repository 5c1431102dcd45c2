#pragma once
// What runs after the user edited a cell in the grid, each step only when its option is 1:
// rounding the edited amount, copying the edited deal value to the deal's other rows, re-checking
// the row. Rounding comes first so the copy carries the rounded amount; the re-check last sees both.
// The options are read at every edit, so a change in the options dialog applies to the next one.
#include <cstdint>

class IEditFollowUps {
public:
    virtual ~IEditFollowUps() = default;
    virtual void DoRoundSum(int32_t aCol, int32_t aRow) = 0;
    virtual void DoGroupEdit1A(int32_t aCol, int32_t aRow) = 0;
    virtual void DoReCheckRow(int32_t aRow) = 0;
};

namespace gridfollow {

// Columns whose amount the rounding option rounds (form fields 300, 301, 310, 311, 130, 140).
bool IsRoundedColumn(int32_t aCol);
// The deal's columns after the deal number, which the deal copy spreads.
bool IsDealColumn(int32_t aCol);

// Runs the follow-ups of an edit of column aCol in row aRow by the current options.
void RunAfterColUpdate(int32_t aCol, int32_t aRow, IEditFollowUps& aTarget);

}  // namespace gridfollow
