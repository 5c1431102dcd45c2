#pragma once
// A taxpayer record that passes every export check, with Cyrillic, quotes, markup characters,
// a line break and a character that windows-1251 cannot hold. tests/data/data/orgdata_golden.xml
// is this record's taxpayer file.
#include "data/taxpayer/org_data.h"

inline OrgData SampleOrgData() {
    OrgData r;
    r.Ocato = QStringLiteral("45382000000");
    r.Ocved = QStringLiteral("46.90");
    r.Phone = QStringLiteral("+7 (495) 123-45-67");
    r.Email = QStringLiteral("buh@romashka.example");
    r.EndImns = QStringLiteral("7701");
    r.EndImnsName = QStringLiteral("ИФНС России № 1 по г. Москве");
    r.InPlace = QStringLiteral("214");
    r.RepYear = 2014;
    r.SignerType = 2;
    r.SigSurname = QStringLiteral("Иванова");
    r.SigName = QStringLiteral("Мария");
    r.SigPatronymic = QStringLiteral("Петровна");
    r.AgentOrg = QStringLiteral("АО \"Агент & Ко\"\nфилиал <Юг>");
    r.AgentDoc = QStringLiteral("Доверенность № 5 — ✓"); // the tick has no windows-1251 code
    r.UnionDateAlg = 2;
    r.Kpp = QStringLiteral("770101001");
    r.Inn = QStringLiteral("7701234567");
    r.OrgName = QStringLiteral("ООО «Ромашка»");
    return r;
}
