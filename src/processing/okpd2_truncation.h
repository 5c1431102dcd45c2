#pragma once
// ОКПД2 codes of column 39 (line 043) turned into the six digits without points that the check asks for.
#include <QString>

#include <functional>

class RawTable;

namespace okpd2 {

inline constexpr int kColumn = 39;

// "01.11.11.110" gives "011111", "01.1" gives "011000". An empty cell, a blank one and a lone "-"
// stay as they are.
QString TruncatedCode(const QString& aStored);
// Every row's column 39 in one transaction; aProgress gets the share done every 128 rows and at the end.
void TruncateColumn(RawTable& aTable, const std::function<void(double)>& aProgress);

}  // namespace okpd2
