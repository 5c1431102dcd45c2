/*
 * Stores a taxpayer record for a dialog's OK, refusing records with unread settings and warning
 * when the save fails.
 */
#include "processing/ui/option_record_store.h"

#include "data/taxpayer/org_data.h"
#include "shared/common_calc.h"
#include "shared/settings_file.h"

namespace optionRecord {

bool StoreOrWarn(const OrgData& aRecord, const QString& aCaption) {
    if (aRecord.SettingsUnread.RefusesDialogOk(aCaption)) return false;
    if (mxUtils::SaveOrgData(aRecord)) return true;
    mZvCommonCalc::ShowWarning(mSettingsFile::NotStoredMessage(), aCaption);
    return false;
}

}  // namespace optionRecord
