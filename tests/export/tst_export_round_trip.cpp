/*
 * Tests three things about the export. An exported notification must read back into the same table
 * and title page. Coded cells written with padding must come out as the numbers they stand for. A
 * CSV byte outside windows-1251 text must survive as a character reference. Each test sets the
 * exporter's numbering setting, builds rows with the shared builders, normalises them with
 * DataProcessor and exports them with Exporter536. It then checks the file against the schema and
 * loads it back with LoadFromXMLFile.
 */
#include "data/document/raw_table.h"
#include "export/exporter536.h"
#include "export_test_rows.h"
#include "export_test_support.h"
#include "processing/cell_text.h"
#include "processing/data_processor.h"
#include "test_sandbox.h"

#include "shared/cp1251.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace exporttest;

namespace {

// Rows in the order the file gives them back: deals numbered 1, 2, 3 in order, each deal's
// subjects by type, participants numbered as the file numbers them as entered.
QList<Cells> Rows() {
    QList<Cells> rows;
    // The first two rows share deal number 1 and identical deal cells: a type 1 subject with a
    // resident organisation, and a type 2 subject with a person given by INN.
    Cells r = Deal(QStringLiteral("1"), QStringLiteral("регулируемая <цена>"));
    AddSubject(r, QStringLiteral("1"), QStringLiteral("Сервер"), QStringLiteral("1"));
    AddOrganisation(r, true);
    rows << r;
    r = Deal(QStringLiteral("1"), QStringLiteral("регулируемая <цена>"));
    AddSubject(r, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("2"));
    AddPerson(r, true);
    rows << r;
    r = Deal(QStringLiteral("2"), QStringLiteral("вторая"));
    // Column 33 is cleared for deal 2, so an empty deal cell also has to survive the round trip.
    r[33].clear();
    AddSubject(r, QStringLiteral("3"), QStringLiteral("Аренда"), QStringLiteral("3"));
    AddPerson(r, false);
    rows << r;
    r = Deal(QStringLiteral("3"), QStringLiteral("третья"));
    // Column 41 holds "1" again, as in the first row, while this non-resident organisation fills
    // columns 64 to 66 instead of 62 and 63.
    AddSubject(r, QStringLiteral("2"), QStringLiteral("Лицензия"), QStringLiteral("1"));
    AddOrganisation(r, false);
    rows << r;
    return rows;
}

}  // namespace

class TestExportRoundTrip : public QObject {
    Q_OBJECT
private slots:
    // A table exported and read back gives the same rows and the same title page.
    void exportAndReadBack() {
        // Numbering mode 2 is written to the exporter's registry key before exporting; the other
        // tests here write 0.
        SetSetting(Exporter536::kSettingsKey, Exporter536::kNumberingModeValue, 2);
        const QList<Cells> rows = Rows();
        RawTable table;
        FillTable(table, rows);
        DataProcessor dp;
        dp.Table = &table;
        dp.ParseTableForExport();

        OrgData org = SampleOrgData();
        // The sample's multi-line name is replaced by a single-line one, and the title-page
        // comparison below uses this name.
        org.OrgName = QStringLiteral("ООО \"Ромашка & К\"");
        QTemporaryDir dir;
        Exporter536 exporter;
        exporter.ExportDocument(org, dir.path());
        const QString file = exporter.ExportedFiles().value(0);
        QCOMPARE(SchemaErrors(file), QStringList());

        // An empty title page is saved first, so the values compared later can only come from
        // loading the file.
        mxUtils::SaveOrgData(OrgData());
        QString message;
        // The same table is loaded again, and its row count is then checked against the built
        // rows.
        QVERIFY2(table.LoadFromXMLFile(file, message), qPrintable(message));
        QCOMPARE(table.RowsCount(), int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 1; col <= 91; ++col) {
                const auto it = rows[r].find(col);
                const QString expected = it == rows[r].end() ? QString() : it->second;
                QVERIFY2(table.GetCell(r + 1, col) == expected,
                         qPrintable(QStringLiteral("row %1, column %2: %3 instead of %4")
                                        .arg(r + 1)
                                        .arg(col)
                                        .arg(table.GetCell(r + 1, col), expected)));
            }

        const OrgData back = mxUtils::LoadOrgData();
        // Each pointer to member names one text field of the title page; the numeric fields are
        // compared separately after the loop.
        for (QString OrgData::*f : {&OrgData::OrgName, &OrgData::Inn, &OrgData::Kpp, &OrgData::Ocato, &OrgData::Ocved,
                                    &OrgData::Phone, &OrgData::Email, &OrgData::ReorgForm, &OrgData::ReorgInn,
                                    &OrgData::ReorgKpp, &OrgData::EndImns, &OrgData::InPlace, &OrgData::SigSurname,
                                    &OrgData::SigName, &OrgData::SigPatronymic, &OrgData::AgentOrg, &OrgData::AgentDoc})
            QCOMPARE(back.*f, org.*f);
        QCOMPARE(back.RepYear, org.RepYear);
        QCOMPARE(back.CorrNumber, org.CorrNumber);
        QCOMPARE(back.SignerType, org.SignerType);
    }

    // Coded cells the check reads as numbers are written as it reads them, with what they decide.
    void codedCellsAreWrittenAsRead_data() {
        QTest::addColumn<bool>("organisation");
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QStringList>("fragments");
        QTest::newRow("non-resident flag 02")
            << true << Cells{{59, QStringLiteral("02")}}
            << QStringList{"ПрОрг=\"2\" ОКСМ=\"276\" НаимОрг=\"M&#252;ller GmbH\" РегНомИн=\"HRB 12345\" КодНПРег=\"DE123\" "
                           "АдрИнТекст=\"Berlin\"/>"};
        QTest::newRow("address flag 02")
            << false << Cells{{80, QStringLiteral("02")}}
            << QStringList{"<СвАдрРФ ПрАдр=\"2\">", "<АдрИн ОКСМ=\"112\" АдрИнТекст=\"Минск, ул. Ленина, 5\"/>"};
        QTest::newRow("activity code with a blank, citizenship 01")
            << false << Cells{{67, QStringLiteral("0 2")}, {74, QStringLiteral("01")}}
            << QStringList{"КодВД=\"2\">", "НалГражд=\"1\""};
        QTest::newRow("dependence and subject type")
            << true << Cells{{2, QStringLiteral("03")}, {36, QStringLiteral("002")}}
            << QStringList{"<ОснКонтрСд ВзЗавис=\"3\">", "<СвПредмСд ТипПредСд=\"2\">"};
    }
    void codedCellsAreWrittenAsRead() {
        QFETCH(bool, organisation);
        QFETCH(Cells, changes);
        QFETCH(QStringList, fragments);
        // Numbering mode 0 is used, and the row has a type 2 subject whose participant kind comes
        // from the data row.
        SetSetting(Exporter536::kSettingsKey, Exporter536::kNumberingModeValue, 0);
        Cells row = Deal(QStringLiteral("1"), QStringLiteral("комментарий"));
        AddSubject(row, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("1"));
        if (organisation)
            AddOrganisation(row, false);
        else
            AddPerson(row, false);
        for (const auto& [col, text] : changes) row[col] = text;
        QTemporaryDir dir;
        const QString file = ExportRows({row}, SampleOrgData(), dir.path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is read as windows-1251 bytes and decoded before the Cyrillic fragments are
        // searched for.
        const QString content = cp1251::Decode(f.readAll());
        for (const QString& fragment : fragments) QVERIFY2(content.contains(fragment), qPrintable(fragment));
        QCOMPARE(ProgramSchemaFindings(file), QStringList());

        RawTable back;
        back.Initialize();
        QString message;
        QVERIFY2(back.LoadFromXMLFile(file, message), qPrintable(message));
        for (const auto& [col, text] : changes) {
            int32_t n = 0;
            // Each changed cell must read back as its whole number in plain digits, so "002" must
            // come back as "2".
            QVERIFY(cellText::ReadWholeNumber(text, n));
            QCOMPARE(back.GetCell(1, col), QString::number(n));
        }
    }

    // A CSV byte 0x98 reads as U+0098, which windows-1251 text cannot carry: the file holds a
    // character reference and reads back in the program and in xmllint.
    void undefinedByteReadsBack() {
        SetSetting(Exporter536::kSettingsKey, Exporter536::kNumberingModeValue, 0);
        // U+0098 is placed in the comment text of column 16, between two words.
        Cells row = Deal(QStringLiteral("1"), QStringLiteral("до") + QChar(0x98) + QStringLiteral("после"));
        AddSubject(row, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("1"));
        AddOrganisation(row, true);
        QStringList cells;
        // All 96 columns are quoted, with inner quotes doubled, and joined by semicolons into one
        // CSV line ending in CRLF.
        for (int col = 1; col <= 96; ++col) {
            const auto it = row.find(col);
            QString text = it == row.end() ? QString() : it->second;
            cells << QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        }
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("таблица.csv"));
        QFile out(csv);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray bytes = cp1251::Encode(cells.join(QLatin1Char(';')) + QStringLiteral("\r\n"));
        // Encode must turn U+0098 into the single byte 0x98, otherwise the CSV would not carry the
        // byte this test is about.
        QVERIFY(bytes.contains('\x98'));
        out.write(bytes);
        out.close();

        RawTable table;
        table.Initialize();
        QString message;
        QVERIFY2(table.LoadFromFile(csv, message), qPrintable(message));
        // The loaded cell equals the original, so the byte was read as U+0098.
        QCOMPARE(table.GetCell(1, 16), row[16]);
        DataProcessor dp;
        dp.Table = &table;
        dp.ParseTableForExport();
        Exporter536 exporter;
        exporter.ExportDocument(SampleOrgData(), dir.path());
        const QString file = exporter.ExportedFiles().value(0);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        // The raw byte must be gone and the reference &#152; present in its place, 152 being 0x98
        // in decimal.
        QVERIFY(!content.contains('\x98'));
        QVERIFY(content.contains(cp1251::Encode(QStringLiteral("до&#152;после"))));
        QCOMPARE(ProgramSchemaFindings(file), QStringList());

        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // xmllint is optional: when it is not on the PATH this check is skipped; --nonet keeps it
        // offline, and a run longer than 60 seconds fails the test instead of hanging it.
        if (!xmllint.isEmpty()) {
            QProcess lint;
            lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), file});
            QVERIFY(lint.waitForFinished(60000));
            QCOMPARE(lint.exitCode(), 0);
        }
        RawTable back;
        back.Initialize();
        QVERIFY2(back.LoadFromXMLFile(file, message), qPrintable(message));
        QCOMPARE(back.RowsCount(), 1);
        // The reference must decode back to U+0098, so column 16 matches the original once more.
        QCOMPARE(back.GetCell(1, 16), row[16]);
    }
};

VELMORA_TEST_MAIN(TestExportRoundTrip)
#include "tst_export_round_trip.moc"
