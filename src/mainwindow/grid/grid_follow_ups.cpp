#include "mainwindow/grid/grid_follow_ups.h"

#include "shared/common_helper.h"
#include "shared/settings_keys.h"

#include <QString>

namespace gridfollow {

namespace {
bool OptionOn(const char* aName) {
    return CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(),
                                                    QString::fromLatin1(aName), Value(0)) == 1;
}
}  // namespace

bool IsRoundedColumn(int32_t aCol) {
    switch (aCol) {
    case 32: case 33: case 34: case 35: case 56: case 57: return true;
    default: return false;
    }
}

bool IsDealColumn(int32_t aCol) { return aCol >= 2 && aCol <= 35; }

void RunAfterColUpdate(int32_t aCol, int32_t aRow, IEditFollowUps& aTarget) {
    if (IsRoundedColumn(aCol) && OptionOn("AutoRoundSum")) aTarget.DoRoundSum(aCol, aRow);
    if (IsDealColumn(aCol) && OptionOn("AutoEdit1A")) aTarget.DoGroupEdit1A(aCol, aRow);
    if (OptionOn("AutoReCheckRow")) aTarget.DoReCheckRow(aRow);
}

}  // namespace gridfollow
