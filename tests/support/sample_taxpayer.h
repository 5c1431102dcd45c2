#pragma once

#include "data/taxpayer/org_data.h"

// A title page that passes the taxpayer check, for tests and benchmarks that export; the reporting
// year must match the dates of the rows they export.
inline OrgData SampleTaxpayer(int32_t aRepYear, const QString& aOkved = QString()) {
    OrgData r;
    r.OrgName = QStringLiteral("ООО «Ромашка»");
    r.Inn = QStringLiteral("7701234567");
    r.Kpp = QStringLiteral("770101001");
    r.Ocved = aOkved;
    r.Ocato = QStringLiteral("45382000000");
    r.EndImns = QStringLiteral("7701");
    r.InPlace = QStringLiteral("214");
    r.RepYear = aRepYear;
    r.SignerType = 1;
    r.SigSurname = QStringLiteral("Иванова");
    r.SigName = QStringLiteral("Мария");
    return r;
}

// Stores aYear as the stored title page's reporting year, the rest of it as it was; false when it
// could not be stored.
inline bool StoreReportingYear(int32_t aYear) {
    OrgData record = mxUtils::LoadOrgData();
    record.RepYear = aYear;
    return mxUtils::SaveOrgData(record);
}
