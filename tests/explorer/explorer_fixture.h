#pragma once
// A small document for the view by sections, normalised into the working tables as the main window
// does before it opens the view:
//   row 1  deal 10, subject type "1", organisation 1 "АО Вектор"
//   row 2  deal 10, subject type "1", person 2 "Сидорова Анна"
//   row 3  deal 20 (a group: cell 12 "1"), subject type "2", organisation 1 again
//   row 4  deal 20, subject type "1", organisation 3 "ООО Ромашка"
//   row 5  deal 30, a participant 4 of neither kind
//   row 6  deal 40 (cell 12 " 1": a group, as the check reads it), person 2 again
#include "data/document/raw_table.h"
#include "processing/data_processor.h"

#include <QList>
#include <QString>

#include <map>

namespace explorerfixture {

using Cells = std::map<int, QString>;

inline Cells DealRow(const QString& aDeal, const QString& aGroup, const QString& aType) {
    Cells c;
    c[1] = aDeal;
    c[2] = QStringLiteral("Договор ") + aDeal;
    c[12] = aGroup;
    c[36] = aType;
    c[37] = QStringLiteral("Товар ") + aType;
    return c;
}

inline Cells WithOrganisation(Cells c, const QString& aNumber, const QString& aName) {
    c[41] = aNumber;
    c[59] = QStringLiteral("1");
    c[61] = aName;
    c[62] = QStringLiteral("77020000") + aNumber.rightJustified(2, QLatin1Char('0'));
    return c;
}

inline Cells WithPerson(Cells c, const QString& aNumber, const QString& aSurname, const QString& aName) {
    c[41] = aNumber;
    c[67] = QStringLiteral("1");
    c[69] = aSurname;
    c[70] = aName;
    c[90] = QStringLiteral("адрес за рубежом");
    c[91] = QStringLiteral("не показывается");
    return c;
}

inline QList<Cells> SampleRows() {
    const QString one = QStringLiteral("1");
    QList<Cells> rows;
    rows << WithOrganisation(DealRow("10", "0", "1"), "1", QStringLiteral("АО Вектор"));
    rows << WithPerson(DealRow("10", "0", "1"), "2", QStringLiteral("Сидорова"), QStringLiteral("Анна"));
    rows << WithOrganisation(DealRow("20", one, "2"), "1", QStringLiteral("АО Вектор"));
    rows << WithOrganisation(DealRow("20", one, "1"), "3", QStringLiteral("ООО Ромашка"));
    Cells neither = DealRow("30", "0", "1");
    neither[41] = QStringLiteral("4");
    rows << neither;
    rows << WithPerson(DealRow("40", QStringLiteral(" 1"), "1"), "2", QStringLiteral("Сидорова"), QStringLiteral("Анна"));
    return rows;
}

inline void Fill(RawTable& t, const QList<Cells>& rows) {
    t.Initialize();
    t.AddNewLines(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (const auto& [col, text] : rows[r]) t.SetCell(r + 1, col, text);
}

// The working tables as the view's command leaves them.
inline void Normalise(RawTable& t) {
    DataProcessor dp;
    dp.Table = &t;
    dp.ParseTableForViewExplorer();
}

inline void Load(RawTable& t, const QList<Cells>& rows) {
    Fill(t, rows);
    Normalise(t);
}

}  // namespace explorerfixture
