/*
 * Builds test rows as maps from column number to cell text, then loads them into a RawTable or
 * runs them through the export. Deal returns a fresh map holding the deal cells. AddSubject then
 * fills the subject cells of that map in place, and AddOrganisation or AddPerson fills one
 * participant kind from column 59 on. FillTable sets only the columns present in each map.
 * ExportRows normalises the table with DataProcessor and writes it with Exporter536, returning the
 * path of the written file.
 */
#pragma once
// Table rows of a checked document for the export tests: a deal, its subject and a participant,
// cell by cell, and the export of such rows through the normaliser and the writer.
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "export/exporter536.h"
#include "processing/data_processor.h"

#include <QList>
#include <QString>

#include <map>

namespace exporttest {

using Cells = std::map<int, QString>;

// Every call gives the same fixed cells apart from the number in column 1 and the text in column
// 16; columns 18, 20 and 31 are left unset.
inline Cells Deal(const QString& number, const QString& comment) {
    Cells c;
    c[1] = number;
    c[2] = QStringLiteral("1");
    for (int col = 3; col <= 11; ++col) c[col] = QStringLiteral("0");
    c[12] = QStringLiteral("1");
    c[13] = QStringLiteral("001");
    c[14] = QStringLiteral("002");
    c[15] = QStringLiteral("1");
    c[16] = comment;
    c[17] = QStringLiteral("1");
    c[19] = QStringLiteral("03");
    // Columns 21 to 29 alternate by parity: odd columns get "1" and even ones "0", so column 21 is
    // "1" and column 22 is "0".
    for (int col = 21; col <= 29; ++col) c[col] = QString::number(col % 2);
    c[30] = QStringLiteral("2");
    c[32] = QStringLiteral("1500000");
    c[33] = QStringLiteral("700");
    c[34] = QStringLiteral("0");
    return c;
}

// Only the exact text "1" selects the first variant, which fills columns 38, 44, 45, 47 and 53;
// any other type, "01" and "2" included, fills 40, 49, 50 and 51 instead, so the two variants
// never share a column.
inline void AddSubject(Cells& c, const QString& type, const QString& name, const QString& participant) {
    c[36] = type;
    c[37] = name;
    if (type == QLatin1String("1")) {
        c[38] = QStringLiteral("8471300000");
        c[44] = QStringLiteral("156");
        c[45] = QStringLiteral("156");
        c[47] = QStringLiteral("Шанхай");
        c[53] = QStringLiteral("FCA");
    } else {
        c[40] = QStringLiteral("62.01");
        c[49] = QStringLiteral("643");
        c[50] = QStringLiteral("77");
        c[51] = QStringLiteral("Москва");
    }
    c[41] = participant;
    // Column 42 is derived from the name: "Сервер" gives "Д-Сервер".
    c[42] = QStringLiteral("Д-") + name;
    c[43] = QStringLiteral("15.01.2019");
    c[54] = QStringLiteral("796");
    c[55] = QStringLiteral("3");
    c[56] = QStringLiteral("500000");
    c[57] = QStringLiteral("1500000");
    c[58] = QStringLiteral("20.02.2019");
}

// Columns 59 to 61 are set either way, with 59 holding "1" or "2"; a resident adds 62 and 63, a
// non-resident adds 64 to 66.
inline void AddOrganisation(Cells& c, bool resident) {
    c[59] = resident ? QStringLiteral("1") : QStringLiteral("2");
    c[60] = resident ? QStringLiteral("643") : QStringLiteral("276");
    c[61] = resident ? QStringLiteral("АО \"Вектор\" & Ко") : QStringLiteral("Müller GmbH");
    if (resident) {
        c[62] = QStringLiteral("7702000002");
        c[63] = QStringLiteral("770201001");
    } else {
        c[64] = QStringLiteral("HRB 12345");
        c[65] = QStringLiteral("DE123");
        c[66] = QStringLiteral("Berlin");
    }
}

// Column 67 is always "2" and columns 69 to 71 are always set; with an INN the row ends at column
// 68, otherwise 68 stays unset and the twenty values go to columns 72 to 91.
inline void AddPerson(Cells& c, bool withInn) {
    c[67] = QStringLiteral("2");
    c[69] = QStringLiteral("Сидорова");
    c[70] = QStringLiteral("Анна");
    c[71] = QStringLiteral("Петровна");
    if (withInn) {
        c[68] = QStringLiteral("500100732259");
        return;
    }
    const char* values[] = {"01.02.1980", "г. Тула", "1", "643", "21", "70 05 123456", "ОВД г. Тулы", "03.04.2005",
                            "2", "300001", "71", "Ленинский", "Тула", "пос. Иншинский", "ул. Мира", "5", "2", "17",
                            "112", "Минск, ул. Ленина, 5"};
    int col = 72;
    // Each value takes the next column, so inserting a value shifts every later column by one.
    for (const char* v : values) c[col++] = QString::fromUtf8(v);
}

// The rows as a document.
inline void FillTable(RawTable& rTable, const QList<Cells>& aRows) {
    // One line is added per map; table rows count from 1, hence r + 1.
    rTable.Initialize();
    rTable.AddNewLines(int(aRows.size()));
    for (int r = 0; r < aRows.size(); ++r)
        for (const auto& [col, text] : aRows[r]) rTable.SetCell(r + 1, col, text);
}

// Normalises the rows and writes the notification into the folder; the written file's path.
inline QString ExportRows(const QList<Cells>& aRows, const OrgData& aOrg, const QString& aFolder) {
    RawTable table;
    FillTable(table, aRows);
    DataProcessor dp;
    // The processor reaches the table only through this pointer; the table is declared before dp,
    // so it outlives it.
    dp.Table = &table;
    dp.ParseTableForExport();
    Exporter536 exporter;
    // Nothing hands the parsed rows to the exporter here, so the export relies on
    // ParseTableForExport having run first.
    exporter.ExportDocument(aOrg, aFolder);
    // value(0) gives an empty string when no file was written, so a failed export shows up as an
    // empty path rather than an out-of-range access.
    return exporter.ExportedFiles().value(0);
}

}  // namespace exporttest
