#pragma once
// Rows the check tests share: a row that passes every rule, and participants to put into it.
#include "data/document/raw_table.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace checkrows {

// A row that passes every rule: a deal, goods, an organisation taking part.
inline QMap<int, QString> ValidRow() {
    QMap<int, QString> r;
    r[1] = "1";
    for (int c = 3; c <= 12; ++c) r[c] = "0";
    r[13] = "001";
    r[14] = "001";
    r[15] = "0";
    r[17] = "0";
    r[30] = "1";
    r[32] = "100";
    r[34] = "0";
    r[36] = "1";
    r[37] = "Пшеница";
    r[38] = "0101210000";
    r[41] = "1";
    r[42] = "Д-1";
    r[43] = "01.02.2019";
    r[44] = "643";
    r[53] = "FCA";
    r[54] = "166";
    r[55] = "1";
    r[56] = "100";
    r[57] = "100";
    r[58] = "15.03.2019";
    r[59] = "1";
    r[60] = "643";
    r[61] = "ООО Ромашка";
    r[62] = "7701234567";
    r[63] = "770101001";
    return r;
}

// The participant columns of a person with INN instead of the organisation.
inline QString PersonWithInn() {
    QStringList l;
    for (int c = 59; c <= 66; ++c) l << QStringLiteral("%1=").arg(c);
    l << "67=1" << "68=770123456789" << "69=Иванов" << "70=Иван";
    return l.join(';');
}

// A person without INN with every required column filled (address in Russia).
inline QString PersonWithoutInn() {
    return PersonWithInn().replace("68=770123456789", "68=") +
           ";72=01.01.1980;73=Москва;74=1;75=643;76=21;77=4500 123456;78=ОВД;79=01.01.2000;80=1;82=77";
}

// The valid row with "col=value;col=value" applied, written into row aRow.
inline void WriteRow(RawTable& t, int aRow, const QString& overrides) {
    QMap<int, QString> row = ValidRow();
    for (const QString& o : overrides.split(';', Qt::SkipEmptyParts)) {
        const qsizetype eq = o.indexOf('=');
        row[o.left(eq).toInt()] = o.mid(eq + 1);
    }
    for (int c = 1; c <= 96; ++c) t.SetCell(aRow, c, row.value(c));
}

}  // namespace checkrows
