/*
 * Turns an edited grid column into its list of follow-up steps, using the options read from the
 * settings at each call, and runs them in order on an IEditFollowUps target. When a step fails
 * with a disk shortage, the error is rethrown with an outcome saying the edit is kept and which
 * steps did not run. If the re-check is among those steps, the target is told through
 * ReCheckNotDone. Errors without a shortage pass through untouched.
 */
#include "mainwindow/grid/grid_follow_ups.h"

#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"

#include <QStringList>

#include <algorithm>

namespace gridfollow {

namespace {
// Only a stored value of exactly 1 turns the option on; a missing setting reads as 0.
bool OptionOn(const char* aName) {
    return CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(),
                                                    QString::fromLatin1(aName), Value(0)) == 1;
}

QString NameOf(FollowUp aStep) {
    switch (aStep) {
    case FollowUp::Round: return QStringLiteral("округление суммы");
    case FollowUp::CopyToDeal: return QStringLiteral("копирование значения в другие строки этой сделки");
    case FollowUp::ReCheck: return QStringLiteral("повторная проверка строки");
    }
    // Reached only for a value outside the enum, giving an empty name.
    return QString();
}

// Whether the row's re-check is follow-up aFrom of aSteps or one after it.
bool ReCheckAmong(const std::vector<FollowUp>& aSteps, size_t aFrom) {
    // Looks from aFrom to the end, so a re-check that already ran before the failing step does not
    // count.
    return std::find(aSteps.begin() + qsizetype(aFrom), aSteps.end(), FollowUp::ReCheck) != aSteps.end();
}
}  // namespace

bool IsRoundedColumn(int32_t aCol) {
    switch (aCol) {
    // Columns 32–35 are also deal columns, so with both options on an edit there gets Round and
    // then CopyToDeal.
    case 32: case 33: case 34: case 35: case 56: case 57: return true;
    default: return false;
    }
}

bool IsDealColumn(int32_t aCol) { return aCol >= 2 && aCol <= 35; }

std::vector<FollowUp> FollowUpsOf(int32_t aCol) {
    std::vector<FollowUp> steps;
    if (IsRoundedColumn(aCol) && OptionOn("AutoRoundSum")) steps.push_back(FollowUp::Round);
    if (IsDealColumn(aCol) && OptionOn("AutoEdit1A")) steps.push_back(FollowUp::CopyToDeal);
    if (OptionOn("AutoReCheckRow")) steps.push_back(FollowUp::ReCheck);
    return steps;
}

QString EditKeptText(const std::vector<FollowUp>& aSteps, size_t aFrom, ProgramError::Shortage aCause) {
    QStringList notDone;
    for (size_t i = aFrom; i < aSteps.size(); ++i) notDone << NameOf(aSteps[i]);
    QString text = QStringLiteral("Значение, введённое в ячейку, сохранено в таблице. Не выполнено: ") +
                   notDone.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (ReCheckAmong(aSteps, aFrom))
        text += QStringLiteral(" Отметки ошибок строки будут обновлены, когда ") +
                mErrorHandling::WhenRefusalEnds(aCause) + QLatin1Char('.');
    return text;
}

void RunAfterColUpdate(int32_t aCol, int32_t aRow, IEditFollowUps& aTarget) {
    // The options are read once per edit, so changing one while the steps run has no effect until
    // the next edit.
    const std::vector<FollowUp> steps = FollowUpsOf(aCol);
    for (size_t i = 0; i < steps.size(); ++i) {
        try {
            switch (steps[i]) {
            case FollowUp::Round: aTarget.DoRoundSum(aCol, aRow); break;
            case FollowUp::CopyToDeal: aTarget.DoGroupEdit1A(aCol, aRow); break;
            case FollowUp::ReCheck: aTarget.DoReCheckRow(aRow); break;
            }
        } catch (...) {
            ProgramError e = mErrorHandling::CurrentError();
            // A failure with no shortage leaves through the bare throw, as it came.
            if (e.shortage() == ProgramError::Shortage::None) throw;
            // The step was undone, the edit was not: the table is not as it was before the edit.
            const QString noted = mErrorHandling::TakeNotedOutcome();
            // The error's own outcome wins, and the noted outcome is used only when the error has
            // none. TakeNotedOutcome is called either way. For example, with all options on,
            // column 33 and a failure at CopyToDeal (i = 1), the text lists the copy and the
            // re-check as not done and adds the note on when the marks will be updated.
            const QString left = e.outcome().isEmpty() ? noted : e.outcome();
            e.setOutcome(EditKeptText(steps, i, e.shortage()) +
                         (left.isEmpty() ? QString() : QStringLiteral("\r\n") + left));
            if (ReCheckAmong(steps, i)) aTarget.ReCheckNotDone(aRow);
            throw e;
        }
    }
}

}  // namespace gridfollow
