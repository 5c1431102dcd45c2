#include "processing/ui/option_record_store.h"

#include "data/taxpayer/org_data.h"
#include "shared/common_calc.h"
#include "shared/settings_file.h"

namespace optionRecord {

bool StoreOrWarn(const OrgData& aRecord, const QString& aCaption) {
    if (mxUtils::SaveOrgData(aRecord)) return true;
    mZvCommonCalc::ShowWarning(
        QStringLiteral("Не удалось сохранить настройки программы.\r\n") + mSettingsFile::LastWriteError(), aCaption);
    return false;
}

}  // namespace optionRecord
