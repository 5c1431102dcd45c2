#pragma once
// Generated tables for the view by sections' benchmarks: the generator's rows, their deal columns
// (1..35) made equal in blocks, so the table holds a known number of deals: the first aFirstDealRows
// rows form one deal, then every aDealRows rows one more.
#include <QString>

namespace benchgen {

bool WriteDealsTableCsv(const QString& aPath, int aRows, int aFirstDealRows, int aDealRows, quint32 aSeed,
                        QString* rError);

}  // namespace benchgen
