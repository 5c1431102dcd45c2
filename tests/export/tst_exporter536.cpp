/*
 * Tests Exporter536 as the writer of the notification file, apart from the table processor.
 * Helpers fill the shared working database's deal, participant and subject tables with fixed
 * records, and Export writes the numbering mode to the settings, runs the writer with a fixed date
 * and GUID and records its signals as short strings. The written file is decoded from windows-1251
 * and compared with golden files, with expected fragments or with the name CalculateFileName
 * gives. The working database is shared by all tests, so each test clears or refills the export
 * tables before it runs.
 */
#include "export/exporter536.h"
#include "export_test_support.h"
#include "shared/common_helper.h"
#include "shared/cp1251.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace exporttest;

namespace {

// Injected as CurrentDate and NewGuid so names and contents stay the same between runs; kDay
// appears in names as 20200305.
const QDate kDay(2020, 3, 5);
const QUuid kGuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));

// ID and ExpNumber both equal id and ImpNumber is ten times id, so for id 3 ImpNumber is "30".
IntCdDeal Deal(int32_t id) {
    IntCdDeal d;
    d.ID = d.ExpNumber = id;
    d.ImpNumber = QString::number(id * 10);
    // The addresses of many fields, so one loop sets them all to "0".
    for (QString* f : {&d.Basis1, &d.Basis2, &d.Basis3, &d.Basis4, &d.Feature1, &d.Feature2, &d.Feature3, &d.Feature4,
                       &d.Feature5, &d.GroupReg, &d.PriceFlag3})
        *f = QStringLiteral("0");
    d.NameCode = QStringLiteral("001");
    d.MainSideCode = QStringLiteral("002");
    d.PriceFlag4 = QStringLiteral("1");
    d.PartCount = QStringLiteral("2");
    d.Summ300 = QStringLiteral("1500000");
    d.Summ301 = QStringLiteral("0");
    d.Summ310 = QStringLiteral("0");
    return d;
}

// PartID links the subject to a participant's ID. Type "1" gets Tnved, SrcOksm and CondCode; any
// other type gets Okved instead.
IntCdObject Subject(int32_t id, int32_t deal, int32_t part, const QString& type) {
    IntCdObject o;
    o.ID = id;
    o.DealID = deal;
    o.PartID = part;
    o.ObjType = type;
    o.Name = QStringLiteral("Предмет %1").arg(id);
    o.ActNumber = QStringLiteral("Д-%1").arg(id);
    o.ActDate = QStringLiteral("15.01.2019");
    o.Okei = QStringLiteral("796");
    o.Quantity = QStringLiteral("10");
    o.UnitPrice = QStringLiteral("50000");
    o.TotalPrice = QStringLiteral("500000");
    o.DealDate = QStringLiteral("20.02.2019");
    if (type == QLatin1String("1")) {
        o.Tnved = QStringLiteral("8471300000");
        o.SrcOksm = QStringLiteral("156");
        o.CondCode = QStringLiteral("FCA");
    } else {
        o.Okved = QStringLiteral("62.01");
    }
    return o;
}

// resident chooses between codes 1 and 2, country 643 and 276, and between INN with KPP and a
// foreign number with address.
IntCdParticipant Organisation(int32_t id, const QString& number, bool resident) {
    IntCdParticipant p;
    p.ID = id;
    p.FirstRowNum = id;
    p.ImpNumber = number;
    p.ExpNumber = QString::number(id);
    p.PersonType = IntCdParticipant::kOrganisation;
    p.LpResident = resident ? QStringLiteral("1") : QStringLiteral("2");
    p.LpOksm = resident ? QStringLiteral("643") : QStringLiteral("276");
    p.LpName = resident ? QStringLiteral("АО «Вектор»") : QStringLiteral("Müller GmbH");
    if (resident) {
        p.LpInn = QStringLiteral("7702000002");
        p.LpKpp = QStringLiteral("770201001");
    } else {
        p.LpForeignNum = QStringLiteral("HRB 12345");
        p.LpForeignAddr = QStringLiteral("Berlin, Hauptstr. 1");
    }
    return p;
}

// With withInn only the INN is set and the function returns early; without it, birth, passport and
// address data are filled instead.
IntCdParticipant Person(int32_t id, const QString& number, bool withInn) {
    IntCdParticipant p;
    p.ID = id;
    p.FirstRowNum = id;
    p.ImpNumber = number;
    p.ExpNumber = QString::number(id);
    p.PersonType = IntCdParticipant::kPerson;
    p.NpActivityCode = QStringLiteral("1");
    p.NpSurname = QStringLiteral("Сидорова");
    p.NpName = QStringLiteral("Анна");
    if (withInn) {
        p.NpInn = QStringLiteral("500100732259");
        return p;
    }
    p.NpBirthDate = QStringLiteral("01.02.1980");
    p.NpBirthPlace = QStringLiteral("г. Тула");
    p.NpIsCitiz = QStringLiteral("1");
    p.NpOksm = QStringLiteral("643");
    p.NpPassportCode = QStringLiteral("21");
    p.NpPassportNumber = QStringLiteral("70 05 123456");
    p.NpPassportDate = QStringLiteral("03.04.2005");
    p.NpPassportSource = QStringLiteral("ОВД г. Тулы");
    p.NpAddrType = QStringLiteral("2");
    p.NpAddrRegion = QStringLiteral("71");
    p.NpAddrCity = QStringLiteral("Тула");
    p.NpForeignOksm = QStringLiteral("112");
    p.NpForeignAddr = QStringLiteral("Минск, ул. Ленина, 5");
    return p;
}

// Three deals: subjects of types 1, 2, 1 with an organisation met twice and a person with an INN;
// a person without INN living abroad; a foreign organisation.
void FillThreeDeals(WorkingDataBase& w) {
    // Cleared first, so records stored by earlier tests do not reach the file.
    w.ClearExportingTables();
    auto deals = w.OpenRs_Deals();
    IntCdDeal d1 = Deal(1);
    d1.Dependent = QStringLiteral("1");
    d1.PriceComm3 = QStringLiteral("цена <регулируемая>");
    d1.Summ311 = QStringLiteral("150");
    d1.Summ310 = QStringLiteral("150");
    d1.Summ300 = QStringLiteral("0");
    Store(*deals, d1);
    IntCdDeal d2 = Deal(2);
    // InfoSrcColumns gives pointers to members, so every information-source column is set to "0"
    // before only InfoSrc2 is set to "1".
    for (const auto& c : IntCdDeal::InfoSrcColumns()) d2.*c.Member = QStringLiteral("0");
    d2.InfoSrc2 = QStringLiteral("1");
    d2.PriceFlag5 = QStringLiteral("01");
    d2.Summ301 = QStringLiteral("12");
    Store(*deals, d2);
    IntCdDeal d3 = Deal(3);
    d3.PartCountComm = QStringLiteral("два");
    Store(*deals, d3);

    auto parts = w.OpenRs_Parts();
    // ImpNumber differs from ID ("5", "7", "3", "12"), so the numbering modes give visibly
    // different numbers.
    Store(*parts, Organisation(1, QStringLiteral("5"), true));
    Store(*parts, Person(2, QStringLiteral("7"), true));
    Store(*parts, Person(3, QStringLiteral("3"), false));
    Store(*parts, Organisation(4, QStringLiteral("12"), false));

    auto objs = w.OpenRs_DObjs();
    // Deal 1 gets subjects of participants 2, 1 and 1, so participant 1 is met twice within one
    // deal.
    IntCdObject s1 = Subject(1, 1, 2, QStringLiteral("1"));
    s1.LoadOksm = QStringLiteral("156");
    s1.LoadCity = QStringLiteral("Шанхай");
    Store(*objs, s1);
    Store(*objs, Subject(2, 1, 1, QStringLiteral("2")));
    IntCdObject s3 = Subject(3, 1, 1, QStringLiteral("1"));
    // One subject has no act number, so an empty one is written too.
    s3.ActNumber.clear();
    s3.DealOksm = QStringLiteral("643");
    s3.DealReg = QStringLiteral("77");
    s3.DealPoint = QStringLiteral("пос. Внуково");
    Store(*objs, s3);
    Store(*objs, Subject(4, 2, 3, QStringLiteral("3")));
    Store(*objs, Subject(5, 3, 4, QStringLiteral("2")));
}

// path stays empty unless the run ended with exactly one exported file.
struct Run {
    QString path;
    QStringList events;
};

Run Export(const OrgData& org, const QString& folder, int mode = 0) {
    // The numbering mode lives in the settings, so it is written before the run rather than given
    // to the writer.
    SetSetting(Exporter536::kSettingsKey, Exporter536::kNumberingModeValue, mode);
    Exporter536 e;
    e.CurrentDate = [] { return kDay; };
    e.NewGuid = [] { return kGuid; };
    Run run;
    QObject::connect(&e, &Exporter536::OnProgressStart, [&](const QString& t) { run.events << "start " + t; });
    QObject::connect(&e, &Exporter536::OnProgressChange, [&](double r) { run.events << "change " + QString::number(r); });
    QObject::connect(&e, &Exporter536::OnAddExportedFile, [&](const QString&) { run.events << "file"; });
    QObject::connect(&e, &Exporter536::OnExportLog, [&](int t, const QString& m) {
        // A log is recorded as its kind and the number of parts its text splits into at "\r\n"; a
        // text with two line ends, such as "a\r\nb\r\n", gives 3.
        run.events << QStringLiteral("log %1 %2").arg(t).arg(m.count(QStringLiteral("\r\n")) + 1);
    });
    QObject::connect(&e, &Exporter536::OnProgressStop, [&] { run.events << "stop"; });
    e.ExportDocument(org, folder);
    if (e.ExportedFiles().size() == 1) run.path = e.ExportedFiles().front();
    return run;
}

QString ReadCp1251(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty string, which then fails whatever comparison follows.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return cp1251::Decode(f.readAll());
}

// The golden files carry the version as {VERSION}.
QString Golden(const QString& name) {
    QFile f(QStringLiteral(VELMORA_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    // The version in the golden files is a placeholder that is replaced by the running program's
    // version before the comparison.
    return cp1251::Decode(f.readAll()).replace(QStringLiteral("{VERSION}"), mxGlobals::GetVersion());
}

// The lines from the signer to the deals, for header variants.
QString HeadOf(const QString& content) {
    const qsizetype from = content.indexOf(QStringLiteral("  <СвНП"));
    const qsizetype to = content.indexOf(QStringLiteral("  <УвКонтрСд"));
    // The taxpayer block and the signer, from "  <СвНП" up to the start of the deals element.
    return content.mid(from, to - from);
}

}  // namespace

class TestExporter536 : public QObject {
    Q_OBJECT
private slots:
    // Creates the working database before any test needs it.
    void initTestCase() { mxUtils::WDB(); }

    void fileName_data() {
        QTest::addColumn<int>("personType");
        QTest::addColumn<QString>("endImns");
        QTest::addColumn<QString>("middleImns");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("kpp");
        QTest::addColumn<QString>("name");
        // The date in yyyyMMdd form and the GUID in capitals without braces, with the extension
        // .XML.
        const QString tail = QStringLiteral("_20200305_0F8FAD5B-D9CB-469F-A165-70867728950E.XML");
        QTest::newRow("organisation") << 2 << "7701" << "9971" << "7701234567" << "770101001"
                                      << "UT_UVKNRSD_9971_7701_7701234567770101001" + tail;
        QTest::newRow("no intermediate office, short and long codes")
            << 2 << "7" << "" << "7701234567" << "770101001" << "UT_UVKNRSD_0007_0007_7701234567770101001" + tail;
        QTest::newRow("six characters lose two") << 2 << "123456" << "7" << "7701234567" << "770101001"
                                                 << "UT_UVKNRSD_0007_1234_7701234567770101001" + tail;
        QTest::newRow("short INN, empty KPP") << 2 << "7701" << "" << "123" << ""
                                              << "UT_UVKNRSD_7701_7701_0000000123000000000" + tail;
        QTest::newRow("long INN and KPP are cut") << 2 << "7701" << "" << "77012345678" << "7701010019"
                                                  << "UT_UVKNRSD_7701_7701_7701234567770101001" + tail;
        QTest::newRow("natural person") << 1 << "7701" << "" << "500100732259" << "770101001"
                                        << "UT_UVKNRSD_7701_7701_500100732259" + tail;
        QTest::newRow("natural person, short INN") << 1 << "7701" << "" << "1234" << ""
                                                   << "UT_UVKNRSD_7701_7701_000000001234" + tail;
        // Any other person type gives "0" where the INN and KPP stand.
        QTest::newRow("other person type") << 0 << "7701" << "" << "1234" << "" << "UT_UVKNRSD_7701_7701_0" + tail;
        QTest::newRow("letters become capitals") << 2 << "77ab" << "" << "7701234567" << "770101001"
                                                 << "UT_UVKNRSD_77AB_77AB_7701234567770101001" + tail;
    }
    void fileName() {
        OrgData o;
        QFETCH(int, personType);
        o.PersonType = personType;
        QFETCH(QString, endImns);
        QFETCH(QString, middleImns);
        QFETCH(QString, inn);
        QFETCH(QString, kpp);
        o.EndImns = endImns;
        o.MiddleImns = middleImns;
        o.Inn = inn;
        o.Kpp = kpp;
        // QTEST compares the result with the row's "name" column.
        QTEST(Exporter536::CalculateFileName(o, kDay, kGuid), "name");
        QString why;
        // Every valid row also passes the check of the name's parts.
        QVERIFY(Exporter536::CheckFileNameParts(o, why));
    }

    void titlePageThatBreaksTheNameIsRefused_data() {
        QTest::addColumn<QString>("endImns");
        QTest::addColumn<QString>("inn");
        QTest::newRow("slash in the office") << "77/1" << "7701234567";
        QTest::newRow("dots in the INN") << "7701" << "../../x000";
        QTest::newRow("blank in the INN") << "7701" << "7701 34567";
    }
    void titlePageThatBreaksTheNameIsRefused() {
        QFETCH(QString, endImns);
        QFETCH(QString, inn);
        OrgData o = SampleOrgData();
        o.EndImns = endImns;
        o.Inn = inn;
        QString why;
        // The check refuses the parts and says why; the export must then fail with a description
        // that ends in the same reason.
        QVERIFY(!Exporter536::CheckFileNameParts(o, why));
        QVERIFY(why.contains(QStringLiteral("только буквы и цифры")));
        QTemporaryDir dir;
        // The tables are filled, so the refusal cannot come from an empty document.
        FillThreeDeals(mxUtils::WDB());
        try {
            Export(o, dir.path());
            QFAIL("exported");
        } catch (const ProgramError& e) {
            QVERIFY(e.description().endsWith(why));
        }
        // The refusal comes before any file is created, so the folder stays empty.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void runsGetNewGuidsAndCapitalNames() {
        FillThreeDeals(mxUtils::WDB());
        QTemporaryDir dir;
        QStringList names;
        // No injected date or GUID here: both runs fall on the same day, so only a new GUID can
        // make their names differ.
        for (int i = 0; i < 2; ++i) {
            Exporter536 e;
            e.ExportDocument(SampleOrgData(), dir.path());
            QCOMPARE(e.ExportedFiles().size(), 1);
            names << QFileInfo(e.ExportedFiles().front()).fileName();
        }
        QVERIFY(names[0] != names[1]);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        for (const QString& name : names) {
            // The whole name is in capitals.
            QCOMPARE(name, name.toUpper());
            QVERIFY(name.endsWith(QStringLiteral(".XML")));
            QVERIFY2(name.contains(QStringLiteral("_") + today + QStringLiteral("_")), qPrintable(name));
            const QString content = ReadCp1251(dir.filePath(name));
            // ИдФайл is the file name without its four-character extension ".XML".
            QVERIFY(content.contains(QStringLiteral("ИдФайл=\"") + name.chopped(4) + QStringLiteral("\"")));
            QVERIFY(content.contains(QStringLiteral("ДатаДок=\"") +
                                     QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('"')));
        }
    }

    void goldenFiles_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("golden");
        QTest::newRow("through the document") << 0 << "export_mode0.xml";
        QTest::newRow("within each deal") << 1 << "export_mode1.xml";
        QTest::newRow("as entered") << 2 << "export_mode2.xml";
        // An unknown mode gives the same file as mode 2.
        QTest::newRow("unknown mode is as entered") << 7 << "export_mode2.xml";
    }
    void goldenFiles() {
        QFETCH(int, mode);
        QFETCH(QString, golden);
        WorkingDataBase& w = mxUtils::WDB();
        FillThreeDeals(w);
        QTemporaryDir dir;
        const Run run = Export(SampleOrgData(), dir.path(), mode);
        // The name written equals CalculateFileName for the injected date and GUID.
        QCOMPARE(QFileInfo(run.path).fileName(), Exporter536::CalculateFileName(SampleOrgData(), kDay, kGuid));
        QFile file(run.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString content = cp1251::Decode(bytes);
        // With VELMORA_WRITE_GOLDEN set, the golden file is rewritten from this run, with the
        // version back as the placeholder, before the comparison.
        if (qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
            QFile out(QStringLiteral(VELMORA_TEST_DATA "/") + golden);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(cp1251::Encode(QString(content).replace(mxGlobals::GetVersion(), QStringLiteral("{VERSION}"))));
        }
        QCOMPARE(content, Golden(golden));
        // The written file must pass the schema check without errors.
        QCOMPARE(SchemaErrors(run.path), QStringList());
        // With three deals no progress change is raised, since changes come every 64 deals (see
        // progressEvery64Deals); the single log line has three parts.
        QCOMPARE(run.events, (QStringList{QStringLiteral("start Выгрузка в xml-файл..."), QStringLiteral("file"),
                                          QStringLiteral("log 0 3"), QStringLiteral("stop")}));

        // Every deal's share of the file, with what stands before and after the deals, is the file.
        const qsizetype head = content.indexOf(QStringLiteral("  <УвКонтрСд>"));
        // windows-1251 gives one byte per character, so character positions in content are byte
        // offsets; tail is the number of bytes from the deals' closing tag to the end.
        const qsizetype tail = bytes.size() - content.indexOf(QStringLiteral("  </УвКонтрСд>"));
        auto deals = w.OpenRs_Deals();
        qint64 sum = 0;
        // XmlSize is the share of the file that the writer stored for each deal.
        for (deals->MoveFirst(); !deals->Eof(); deals->MoveNext()) sum += qint64(deals->GetValue(QStringLiteral("XmlSize")).number());
        QCOMPARE(head + sum + tail, bytes.size());
    }

    void headerVariants_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("head");
        // Each row's variant number picks a case in the switch below; head is the expected text
        // from "  <СвНП" up to the deals.
        QTest::newRow("empty optional codes; only the reorganised KPP; signer without patronymic")
            << 0
            << "  <СвНП ОКАТО=\"\">\r\n   <НПЮЛ НаимОрг=\"А\" ИННЮЛ=\"7701234567\" КПП=\"770101001\">\r\n"
               "    <СвРеоргЮЛ ФормРеорг=\"\" КПП=\"770101002\"/>\r\n   </НПЮЛ>\r\n  </СвНП>\r\n"
               "  <Подписант ПрПодп=\"2\">\r\n   <ФИО Фамилия=\"Иванов\" Имя=\"Пётр\"/>\r\n"
               "   <СвПред НаимДок=\"Доверенность\"/>\r\n  </Подписант>\r\n";
        QTest::newRow("signed by the taxpayer itself")
            << 1
            << "  <СвНП ОКАТО=\"45286555000\" ОКВЭД=\"46.90\" Тлф=\"1\" E-mail=\"a@b\">\r\n"
               "   <НПЮЛ НаимОрг=\"А\" ИННЮЛ=\"7701234567\" КПП=\"770101001\"/>\r\n  </СвНП>\r\n"
               "  <Подписант ПрПодп=\"1\">\r\n   <ФИО Фамилия=\"Иванов\" Имя=\"Пётр\" Отчество=\"Ильич\"/>\r\n"
               "  </Подписант>\r\n";
        QTest::newRow("natural-person taxpayer") << 2
                                                 << "  <СвНП ОКАТО=\"45286555000\"/>\r\n  <Подписант ПрПодп=\"1\"/>\r\n";
        QTest::newRow("no signer type") << 3 << "  <СвНП ОКАТО=\"45286555000\"/>\r\n  <Подписант/>\r\n";
        QTest::newRow("representative with organisation")
            << 4
            << "  <СвНП ОКАТО=\"45286555000\"/>\r\n  <Подписант ПрПодп=\"2\">\r\n"
               "   <ФИО Фамилия=\"Иванов\" Имя=\"Пётр\"/>\r\n   <СвПред НаимДок=\"Доверенность\" НаимОрг=\"ООО Юрист\"/>\r\n"
               "  </Подписант>\r\n";
    }
    void headerVariants() {
        QFETCH(int, variant);
        OrgData o;
        // The base taxpayer is an organisation signed by a representative with a document; each
        // variant changes only a few fields.
        o.PersonType = 2;
        o.OrgName = QStringLiteral("А");
        o.Inn = QStringLiteral("7701234567");
        o.Kpp = QStringLiteral("770101001");
        o.EndImns = QStringLiteral("77");
        o.Ocato = QStringLiteral("45286555000");
        o.SignerType = 2;
        o.SigSurname = QStringLiteral("Иванов");
        o.SigName = QStringLiteral("Пётр");
        o.AgentDoc = QStringLiteral("Доверенность");
        switch (variant) {
        case 0:
            o.Ocato.clear();
            o.ReorgKpp = QStringLiteral("770101002");
            break;
        case 1:
            o.SignerType = 1;
            o.SigPatronymic = QStringLiteral("Ильич");
            o.Ocved = QStringLiteral("46.90");
            o.Phone = QStringLiteral("1");
            o.Email = QStringLiteral("a@b");
            break;
        case 2:
            o.PersonType = 1;
            o.SignerType = 1;
            o.Inn = QStringLiteral("500100732259");
            break;
        case 3:
            o.PersonType = 1;
            o.SignerType = 0;
            break;
        case 4:
            o.PersonType = 0;
            o.AgentOrg = QStringLiteral("ООО Юрист");
            break;
        }
        // The export tables are emptied, so the deals element comes out empty and self-closed.
        mxUtils::WDB().ClearExportingTables();
        QTemporaryDir dir;
        const QString content = ReadCp1251(Export(o, dir.path()).path);
        QTEST(HeadOf(content), "head");
        // КодНО is the office as entered, though the name carries it filled to four characters.
        QVERIFY(content.contains(QStringLiteral(" КодНО=\"77\" ")));
        QVERIFY(content.endsWith(QStringLiteral("  <УвКонтрСд/>\r\n </Документ>\r\n</Файл>\r\n")));
    }

    // What a checked table never holds is still written by the rules.
    void bodyEdgeCases_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("fragments");
        // Summ301 "0.01" and Summ300 "5" are written, and subject 2's missing participant leaves
        // its number empty.
        QTest::newRow("one information source, odd amounts, missing participant")
            << 0
            << QStringList{"<КодИстИнф Ист251=\"\" Ист252=\"\" Ист253=\"\" Ист254=\"\" Ист255=\"\" Ист256=\"\" "
                           "Ист257=\"\" Ист258=\"\" Ист259=\"1\"/>",
                           "<ДохРасхСд СумДохСд=\"5\" СумДохСдРег=\"0.01\" СумРасхСд=\"0\"/>",
                           "НомУчСд=\"\" НомДог=\"Д-2\"", "НомУчСд=\"1\" НомДог=\"Д-1\""};
        QTest::newRow("as entered, with an empty number and a kind-0 participant")
            << 2 << QStringList{"НомУчСд=\"\" НомДог=\"Д-1\"", "<СвОргУчаст НомПорСд=\"\" ПрОрг=\"1\"",
                                "НомУчСд=\"4\" НомДог=\"Д-3\""};
        QTest::newRow("within the deal, the kind-0 participant takes an ordinal")
            << 1 << QStringList{"НомУчСд=\"1\" НомДог=\"Д-1\"", "НомУчСд=\"2\" НомДог=\"Д-3\"",
                                "<СвОргУчаст НомПорСд=\"1\""};
    }
    void bodyEdgeCases() {
        QFETCH(int, mode);
        QFETCH(QStringList, fragments);
        WorkingDataBase& w = mxUtils::WDB();
        w.ClearExportingTables();
        IntCdDeal d = Deal(1);
        // Only the ninth information source is set, so the other eight come out as empty
        // attributes.
        d.InfoSrc9 = QStringLiteral("1");
        d.Summ300 = QStringLiteral("5");
        d.Summ301 = QStringLiteral("0.01");
        d.Summ310 = QStringLiteral("0");
        d.Summ311 = QStringLiteral("0.00");
        Store(*w.OpenRs_Deals(), d);
        auto parts = w.OpenRs_Parts();
        // Participant 1 has an empty entered number, which mode 2 writes as it is.
        Store(*parts, Organisation(1, QString(), true));
        // No person type is set, so this participant gets neither an organisation element nor a
        // natural-person element; that leaves one СвОргУчаст in the file.
        IntCdParticipant none;
        none.ID = 2;
        none.ImpNumber = QStringLiteral("4");
        none.ExpNumber = QStringLiteral("2");
        Store(*parts, none);
        auto objs = w.OpenRs_DObjs();
        Store(*objs, Subject(1, 1, 1, QStringLiteral("2")));
        Store(*objs, Subject(2, 1, 9, QStringLiteral("2")));  // participant 9 is not in Parts
        Store(*objs, Subject(3, 1, 2, QStringLiteral("2")));
        // The recordsets are released before the export reads the tables.
        objs.reset();
        parts.reset();
        QTemporaryDir dir;
        const QString content = ReadCp1251(Export(SampleOrgData(), dir.path(), mode).path);
        for (const QString& f : fragments) QVERIFY2(content.contains(f), qPrintable(f));
        // Summ311 "0.00" writes no СумРасхСдРег, while Summ310 "0" still gives СумРасхСд="0".
        QVERIFY(!content.contains(QStringLiteral("СумРасхСдРег")));
        QCOMPARE(content.count(QStringLiteral("<СвОргУчаст ")), 1);
        QVERIFY(!content.contains(QStringLiteral("СвФЛУчаст")));
    }

    void progressEvery64Deals() {
        WorkingDataBase& w = mxUtils::WDB();
        w.ClearExportingTables();
        auto deals = w.OpenRs_Deals();
        // 130 deals without subjects, which passes the 64-deal step twice.
        for (int i = 1; i <= 130; ++i) Store(*deals, Deal(i));
        deals.reset();
        QTemporaryDir dir;
        const Run run = Export(SampleOrgData(), dir.path());
        // A change is raised after every 64th deal: 64/130 and 128/130, and none after the 130th.
        QCOMPARE(run.events.filter(QStringLiteral("change")),
                 (QStringList{"change " + QString::number(64.0 / 130), "change " + QString::number(128.0 / 130)}));
        const QString content = ReadCp1251(run.path);
        QCOMPARE(content.count(QStringLiteral("<СвКонтрСд ")), 130);
        // A deal without subjects has its three description elements only.
        QVERIFY(content.contains(QStringLiteral("   <СвКонтрСд НомПорСд=\"130\">\r\n    <ОснКонтрСд>")));
        QVERIFY(content.contains(QStringLiteral("СумРасхСд=\"0\"/>\r\n   </СвКонтрСд>\r\n")));
        // Without subjects no subject element is written at all.
        QVERIFY(!content.contains(QStringLiteral("СвПредмСд")));
    }

    void sizeMessage_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("second");
        // 268435456 is 256*1024*1024; a file of exactly that size gets no note that it is larger.
        QTest::newRow("exactly 256 MB") << 268435456.0 << QString() << 3
                                        << QStringLiteral("Размер выгруженного файла равен 268435456 байт.");
        // One byte more adds the note, and a given address adds a fourth line that names it.
        QTest::newRow("one more, address set") << 268435457.0 << QStringLiteral("https://example.org/tester") << 4
                                               << QStringLiteral("Размер выгруженного файла равен 268435457 байт (это больше 256 Мбайт).");
        QTest::newRow("one more, no address") << 268435457.0 << QString() << 3
                                              << QStringLiteral("Размер выгруженного файла равен 268435457 байт (это больше 256 Мбайт).");
        // 5000000000 is printed whole, so sizes above 4 GB are not cut to 32 bits.
        QTest::newRow("beyond 4 GB") << 5000000000.0 << QString() << 3
                                     << QStringLiteral("Размер выгруженного файла равен 5000000000 байт (это больше 256 Мбайт).");
    }
    void sizeMessage() {
        QFETCH(double, size);
        QFETCH(QString, address);
        const QStringList lines =
            Exporter536::ExportedFileMessage(QStringLiteral("/x/f.XML"), size, address).split(QStringLiteral("\r\n"));
        QTEST(int(lines.size()), "lines");
        QCOMPARE(lines[0], QStringLiteral("Выгружен файл /x/f.XML"));
        QTEST(lines[1], "second");
        if (lines.size() == 4) QCOMPARE(lines[3], QStringLiteral("Скачать данную программу можно на ") + address);
    }

    // A folder that does not exist: the run fails before its end and names no file.
    void failedRunNamesNoFile() {
        FillThreeDeals(mxUtils::WDB());
        Exporter536 e;
        // The spies show that the failed run raises neither a progress stop nor an added file.
        QSignalSpy stop(&e, &Exporter536::OnProgressStop);
        QSignalSpy files(&e, &Exporter536::OnAddExportedFile);
        const QString folder = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("missing/folder"));
        try {
            e.ExportDocument(SampleOrgData(), folder);
            QFAIL("exported into a missing folder");
        } catch (const ProgramError& err) {
            // The error's description starts with a bracketed location prefix followed by a line
            // break.
            QVERIFY2(err.description().startsWith(QStringLiteral("[Velmora::Exporter536.ExportDocument (150)]\r\n")),
                     qPrintable(err.description()));
        }
        QCOMPARE(stop.count(), 0);
        QCOMPARE(files.count(), 0);
        // A run that throws leaves the list of exported files empty.
        QVERIFY(e.ExportedFiles().isEmpty());
    }
};

VELMORA_TEST_MAIN(TestExporter536)
#include "tst_exporter536.moc"
