#pragma once
// What runs after the user edited a cell in the grid, each step only when its option is 1:
// rounding the edited amount, copying the edited deal value to the deal's other rows, re-checking
// the row. Rounding comes first so the copy carries the rounded amount; the re-check last sees both.
// The options are read at every edit, so a change in the options dialog applies to the next one.
//
// The edit is stored before its follow-ups run: a follow-up the disk refuses is told as leaving the
// edit in the table, with what was not done (that step and those after it), and a re-check not done
// is handed back to be tried again once the disk takes it.
#include "shared/program_error.h"

#include <QString>

#include <cstdint>
#include <vector>

class IEditFollowUps {
public:
    virtual ~IEditFollowUps() = default;
    virtual void DoRoundSum(int32_t aCol, int32_t aRow) = 0;
    virtual void DoGroupEdit1A(int32_t aCol, int32_t aRow) = 0;
    virtual void DoReCheckRow(int32_t aRow) = 0;
    // The disk refused a follow-up before the row was re-checked: its marks are those of the value
    // before the edit until a re-check runs.
    virtual void ReCheckNotDone(int32_t aRow) {}
};

namespace gridfollow {

// Columns whose amount the rounding option rounds (form fields 300, 301, 310, 311, 130, 140).
bool IsRoundedColumn(int32_t aCol);
// The deal's columns after the deal number, which the deal copy spreads.
bool IsDealColumn(int32_t aCol);

enum class FollowUp { Round, CopyToDeal, ReCheck };
// The follow-ups of an edit of column aCol by the current options, in the order they run.
std::vector<FollowUp> FollowUpsOf(int32_t aCol);
// What the table holds when the disk refused follow-up aFrom of aSteps for aCause: the edit, without
// that follow-up and those after it.
QString EditKeptText(const std::vector<FollowUp>& aSteps, size_t aFrom, ProgramError::Shortage aCause);

// Runs the follow-ups of an edit of column aCol in row aRow by the current options. A refusal by the
// disk is raised on with EditKeptText as what the table holds (and what the step itself left, when
// it said so); any other failure is raised as it came.
void RunAfterColUpdate(int32_t aCol, int32_t aRow, IEditFollowUps& aTarget);

}  // namespace gridfollow
