#include "data/document/raw_table.h"
#include "export/exporter536.h"
#include "export_test_support.h"
#include "processing/data_processor.h"
#include "test_sandbox.h"

#include <QTemporaryDir>

#include <map>

using namespace exporttest;

namespace {

using Cells = std::map<int, QString>;

Cells Deal(const QString& number, const QString& comment) {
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
    for (int col = 21; col <= 29; ++col) c[col] = QString::number(col % 2);
    c[30] = QStringLiteral("2");
    c[32] = QStringLiteral("1500000");
    c[33] = QStringLiteral("700");
    c[34] = QStringLiteral("0");
    return c;
}

void AddSubject(Cells& c, const QString& type, const QString& name, const QString& participant) {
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
    c[42] = QStringLiteral("Д-") + name;
    c[43] = QStringLiteral("15.01.2019");
    c[54] = QStringLiteral("796");
    c[55] = QStringLiteral("3");
    c[56] = QStringLiteral("500000");
    c[57] = QStringLiteral("1500000");
    c[58] = QStringLiteral("20.02.2019");
}

void AddOrganisation(Cells& c, bool resident) {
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

void AddPerson(Cells& c, bool withInn) {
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
    for (const char* v : values) c[col++] = QString::fromUtf8(v);
}

// Rows in the order the file gives them back: deals numbered 1, 2, 3 in order, each deal's
// subjects by type, participants numbered as the file numbers them as entered.
QList<Cells> Rows() {
    QList<Cells> rows;
    Cells r = Deal(QStringLiteral("1"), QStringLiteral("регулируемая <цена>"));
    AddSubject(r, QStringLiteral("1"), QStringLiteral("Сервер"), QStringLiteral("1"));
    AddOrganisation(r, true);
    rows << r;
    r = Deal(QStringLiteral("1"), QStringLiteral("регулируемая <цена>"));
    AddSubject(r, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("2"));
    AddPerson(r, true);
    rows << r;
    r = Deal(QStringLiteral("2"), QStringLiteral("вторая"));
    r[33].clear();
    AddSubject(r, QStringLiteral("3"), QStringLiteral("Аренда"), QStringLiteral("3"));
    AddPerson(r, false);
    rows << r;
    r = Deal(QStringLiteral("3"), QStringLiteral("третья"));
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
        SetSetting(Exporter536::kSettingsKey, Exporter536::kNumberingModeValue, 2);
        const QList<Cells> rows = Rows();
        RawTable table;
        table.Initialize();
        table.AddNewLines(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (const auto& [col, text] : rows[r]) table.SetCell(r + 1, col, text);
        DataProcessor dp;
        dp.Table = &table;
        dp.ParseTableForExport();

        OrgData org = SampleOrgData();
        org.OrgName = QStringLiteral("ООО \"Ромашка & К\"");
        QTemporaryDir dir;
        Exporter536 exporter;
        exporter.ExportDocument(org, dir.path());
        const QString file = exporter.ExportedFiles().value(0);
        QCOMPARE(SchemaErrors(file), QStringList());

        mxUtils::SaveOrgData(OrgData());
        QString message;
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
        for (QString OrgData::*f : {&OrgData::OrgName, &OrgData::Inn, &OrgData::Kpp, &OrgData::Ocato, &OrgData::Ocved,
                                    &OrgData::Phone, &OrgData::Email, &OrgData::ReorgForm, &OrgData::ReorgInn,
                                    &OrgData::ReorgKpp, &OrgData::EndImns, &OrgData::InPlace, &OrgData::SigSurname,
                                    &OrgData::SigName, &OrgData::SigPatronymic, &OrgData::AgentOrg, &OrgData::AgentDoc})
            QCOMPARE(back.*f, org.*f);
        QCOMPARE(back.RepYear, org.RepYear);
        QCOMPARE(back.CorrNumber, org.CorrNumber);
        QCOMPARE(back.SignerType, org.SignerType);
    }
};

VELMORA_TEST_MAIN(TestExportRoundTrip)
#include "tst_export_round_trip.moc"
