#pragma once
// Which deal-side codes (column 14, line 211) may go with which deal-name codes (column 13, line 210).
#include <QString>

namespace mxBigData {

// True when the pair is allowed. When it is not and aBuildTexts is set, rMessage says so and the
// two lists give the name codes allowed for the side code and the side codes allowed for the name
// code ("007, 010"); otherwise the three outputs keep what the caller put in them.
bool IsDealSideCodeMatchesToNameCode(const QString& aSideCode, const QString& aNameCode, bool aBuildTexts,
                                     QString& rMessage, QString& rAllowedNameCodes, QString& rAllowedSideCodes);

}  // namespace mxBigData
