#pragma once
// What the taxpayer record must satisfy before a notification is exported.
#include "data/taxpayer/org_data.h"

#include <QString>

namespace mxUtils {

// The ОКВЭД code's form: empty, XX, XX.X, XX.XX, XX.XX.X or XX.XX.XX (X a digit).
// On false rErrText is set; on true it is left as it was.
bool CheckOkved(const QString& code, QString& rErrText);
// True when the record may be exported; otherwise false with the first failed rule's message.
bool CheckOrgData(const ::OrgData& record, QString& rErrorMessage);

} // namespace mxUtils
