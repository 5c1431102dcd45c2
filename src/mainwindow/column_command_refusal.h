#pragma once
// The column insert and delete in the working data's short-fields mode: they do not run there, as
// the option of that mode says, and the user is told why.
#include <QString>

#include <cstdint>

namespace columncommands {

// The column commands run in the field mode aMemoMode ("DataBaseUseMemoMode" as in effect for this run).
bool Allowed(int32_t aMemoMode);
// The title of the warning that refuses "insert_col" (aInsert) or "delete_col".
QString RefusalTitle(bool aInsert);
// Its text: the option that rules the commands out, in its own words, and the one that lets them run.
QString RefusalText();

}  // namespace columncommands
