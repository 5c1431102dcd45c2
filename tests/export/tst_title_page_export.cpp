// A title page that passes "Проверить" gives a file that passes the program's own schema check;
// one that the schema would refuse is refused by the check, with a message naming the field.
#include "data/taxpayer/org_data_check.h"
#include "export_test_rows.h"
#include "export_test_support.h"
#include "test_sandbox.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace exporttest;

namespace {

using Changes = QList<std::pair<QString, QString>>;

// The fields by name, texts and numbers alike.
void Apply(OrgData& r, const QString& aField, const QString& aValue) {
    // Maps each field name to a pointer to a member, so a table row can change any field by name.
    // Number fields go through toInt, which turns text that is not a number, such as "" or "x",
    // into 0. An unknown name stops the run with qFatal, so a misspelt row cannot silently test
    // the sample value.
    static const QHash<QString, QString OrgData::*> texts = {
        {"OrgName", &OrgData::OrgName},       {"Inn", &OrgData::Inn},
        {"Kpp", &OrgData::Kpp},               {"Ocato", &OrgData::Ocato},
        {"Ocved", &OrgData::Ocved},           {"Phone", &OrgData::Phone},
        {"Email", &OrgData::Email},           {"ReorgForm", &OrgData::ReorgForm},
        {"ReorgInn", &OrgData::ReorgInn},     {"ReorgKpp", &OrgData::ReorgKpp},
        {"MiddleImns", &OrgData::MiddleImns}, {"EndImns", &OrgData::EndImns},
        {"InPlace", &OrgData::InPlace},       {"SigSurname", &OrgData::SigSurname},
        {"SigName", &OrgData::SigName},       {"SigPatronymic", &OrgData::SigPatronymic},
        {"AgentOrg", &OrgData::AgentOrg},     {"AgentDoc", &OrgData::AgentDoc}};
    static const QHash<QString, int32_t OrgData::*> numbers = {
        {"RepYear", &OrgData::RepYear}, {"CorrNumber", &OrgData::CorrNumber}, {"SignerType", &OrgData::SignerType}};
    if (texts.contains(aField))
        r.*texts.value(aField) = aValue;
    else if (numbers.contains(aField))
        r.*numbers.value(aField) = aValue.toInt();
    else
        qFatal("unknown field %s", qPrintable(aField));
}

// Starts from the sample and applies the changes in order; when a field appears twice, the later
// value wins.
OrgData TitlePage(const Changes& aChanges) {
    OrgData r = SampleOrgData();
    for (const auto& [field, value] : aChanges) Apply(r, field, value);
    return r;
}

// Repeats the UTF-8 text aCount times. For a one-unit character like "Ж", the result has exactly
// aCount characters.
QString Repeated(qsizetype aCount, const char* aText = "Ж") { return QString::fromUtf8(aText).repeated(aCount); }

// One checked row: a deal with one subject and a resident organisation.
QList<Cells> OneRow() {
    Cells row = Deal(QStringLiteral("1"), QStringLiteral("комментарий"));
    AddSubject(row, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("1"));
    AddOrganisation(row, true);
    return {row};
}

// The file written for the title page, with the program's schema check findings.
QStringList FindingsOfExport(const OrgData& aTitlePage) {
    // The temporary directory is removed when this function returns, so the findings are read
    // before that. An export that writes no file counts as a finding, not as a pass.
    QTemporaryDir dir;
    const QString file = ExportRows(OneRow(), aTitlePage, dir.path());
    return file.isEmpty() ? QStringList{QStringLiteral("no file")} : ProgramSchemaFindings(file);
}

}  // namespace

class TestTitlePageExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        mxUtils::WDB();
        SetSetting(Exporter536::kSettingsKey, Exporter536::kNumberingModeValue, 0);
    }

    // Each title page either passes the check and gives a valid file, or is refused with the
    // message that names its field; the file written for a refused one fails the schema too.
    void titlePages_data() {
        QTest::addColumn<Changes>("changes");
        QTest::addColumn<QString>("message");
        // An empty message means the title page must pass CheckOrgData and also export with no
        // schema findings.
        const auto row = [](const char* name, Changes changes, const QString& message = QString()) {
            QTest::newRow(name) << changes << message;
        };
        row("sample", {});
        row("signed by the taxpayer", {{"SignerType", "1"}, {"AgentDoc", ""}, {"AgentOrg", ""}});
        row("no reorganisation", {{"ReorgForm", ""}, {"ReorgInn", ""}, {"ReorgKpp", ""}});
        row("reorganisation form alone", {{"ReorgForm", "0"}, {"ReorgInn", ""}});
        row("reorganisation KPP with its form", {{"ReorgForm", "6"}, {"ReorgInn", ""}, {"ReorgKpp", "770101002"}});
        row("no intermediate office, place 111", {{"MiddleImns", ""}, {"InPlace", "111"}, {"Ocved", "46"}});
        row("place 245", {{"InPlace", "245"}});
        row("longest values", {{"OrgName", Repeated(1000)},
                               {"Phone", Repeated(20, "1")},
                               {"Email", Repeated(45, "e")},
                               {"SigSurname", Repeated(60)},
                               {"SigName", Repeated(60)},
                               {"SigPatronymic", Repeated(60)},
                               {"AgentOrg", Repeated(1000)},
                               {"AgentDoc", Repeated(120, "Д")}});
        // As the row name says, CRLF counts as one blank. OrgName becomes 999 + 1 = 1000
        // characters, right at its limit, and Ocato becomes 9 + 1 + 1 = 11.
        row("a line break is written as one blank", {{"OrgName", Repeated(999) + "\r\n"}, {"Ocato", "452865550\r\n0"}});
        // The emoji is two UTF-16 units but one character, so 999 + 1 = 1000 and 59 + 1 = 60 stay
        // within their limits.
        row("a character beyond 16 bits counts once", {{"OrgName", Repeated(999) + "😀"}, {"SigName", Repeated(59) + "😀"}});
        row("characters windows-1251 lacks", {{"OrgName", QString("Müller 中 ") + QChar(0x98)}, {"AgentDoc", "✓"}});
        // Years 1000 and 9999 both have 4 digits, and correction 999 has 3 digits, so all sit at
        // their bounds.
        row("oldest and newest years, most corrections", {{"RepYear", "1000"}, {"CorrNumber", "999"}});
        row("year 9999", {{"RepYear", "9999"}});
        row("only blanks are names", {{"SigSurname", " "}, {"SigName", " "}});

        // The sample keeps its reorganisation INN, so clearing the form alone breaks the rule that
        // the message states.
        row("reorganisation INN without its form", {{"ReorgForm", ""}},
            "Если заполнен ИНН или КПП реорганизованной организации, то параметр \"Форма реорганизации\" должен быть "
            "заполнен.");
        row("reorganisation KPP without its form", {{"ReorgForm", ""}, {"ReorgInn", ""}, {"ReorgKpp", "770101002"}},
            "Если заполнен ИНН или КПП реорганизованной организации, то параметр \"Форма реорганизации\" должен быть "
            "заполнен.");
        row("reorganisation form 4", {{"ReorgForm", "4"}},
            "Форма реорганизации должна иметь одно из значений: 0, 1, 2, 3, 5, 6.");
        row("reorganisation INN of 9 digits", {{"ReorgInn", "770100000"}},
            "ИНН реорганизованной организации должен состоять из 10 цифр.");
        // The sixth character is the letter O, not a zero, so the length is right but the value is
        // not all digits.
        row("reorganisation KPP with a letter", {{"ReorgKpp", "7701O1002"}},
            "КПП реорганизованной организации должен состоять из 9 цифр.");
        row("signer type 0", {{"SignerType", "0"}}, "Параметр \"Подписано\" должен иметь значение 1 или 2.");
        row("signer type 3", {{"SignerType", "3"}}, "Параметр \"Подписано\" должен иметь значение 1 или 2.");
        row("telephone of 21", {{"Phone", Repeated(21, "1")}}, "Телефон должен содержать не более 20 символов.");
        row("e-mail of 46", {{"Email", Repeated(46, "e")}},
            "Адрес электронной почты (e-mail) должен содержать не более 45 символов.");
        // The year rule counts digits: 999 has three, 20190 has five, and -2019 carries a sign.
        row("year of three digits", {{"RepYear", "999"}}, "Отчетный год должен состоять из 4 цифр.");
        row("year of five digits", {{"RepYear", "20190"}}, "Отчетный год должен состоять из 4 цифр.");
        row("negative year", {{"RepYear", "-2019"}}, "Отчетный год должен состоять из 4 цифр.");
        row("correction of four digits", {{"CorrNumber", "1000"}},
            "Номер уточнения должен состоять не более чем из 3 цифр.");
        row("negative correction", {{"CorrNumber", "-1"}}, "Номер уточнения должен состоять не более чем из 3 цифр.");
        row("no signer surname", {{"SigSurname", ""}}, "Фамилия подписанта не заполнена.");
        row("signer surname of 61", {{"SigSurname", Repeated(61)}},
            "Фамилия подписанта должна содержать не более 60 символов.");
        row("no signer name, signed by the taxpayer", {{"SignerType", "1"}, {"SigName", ""}},
            "Имя подписанта не заполнено.");
        row("signer name of 61", {{"SigName", Repeated(61)}}, "Имя подписанта должно содержать не более 60 символов.");
        row("signer patronymic of 61", {{"SigPatronymic", Repeated(61)}},
            "Отчество подписанта должно содержать не более 60 символов.");
        row("organisation name of 1001", {{"OrgName", Repeated(1001)}},
            "Наименование организации должно содержать не более 1000 символов.");
        row("representing organisation of 1001", {{"AgentOrg", Repeated(1001)}},
            "Наименование организации представителя должно содержать не более 1000 символов.");
        row("place of submission 999", {{"InPlace", "999"}},
            "Параметр \"Отчетность предоставляется\" должен иметь одно из значений: 111, 120, 125, 126, 213, 214, "
            "215, 216, 245.");
        // 9 digits + CRLF counted as one blank makes 10 characters, one short of 11. Row 436 adds
        // the eleventh character.
        row("ОКАТО of ten characters and a line break", {{"Ocato", "452865550\r\n"}},
            "ОКАТО должен состоять из 11 символов");
    }
    void titlePages() {
        QFETCH(Changes, changes);
        QFETCH(QString, message);
        const OrgData titlePage = TitlePage(changes);
        QString refusal;
        // CheckOrgData must pass exactly when no message is expected, and the refusal text must
        // match character for character, including staying empty on a pass.
        QCOMPARE(mxUtils::CheckOrgData(titlePage, refusal), message.isEmpty());
        QCOMPARE(refusal, message);
        const QStringList findings = FindingsOfExport(titlePage);
        // A refused page is exported anyway, and its file must fail the schema too, so the check
        // refuses nothing the schema would accept.
        if (message.isEmpty())
            QCOMPARE(findings, QStringList());
        else
            QVERIFY(!findings.isEmpty());
    }

    // Title pages drawn from values at and beyond every bound: whatever the check lets pass
    // gives a valid file.
    void everyPassingTitlePageGivesAValidFile() {
        // Values the check is meant to accept (good) and values meant to break a bound (bad). Both
        // lists are non-empty for every field, so the draw below always has something to pick.
        struct Field {
            const char* name;
            QStringList good;
            QStringList bad;
        };
        const QList<Field> fields = {
            {"OrgName", {"ООО «Ромашка»", Repeated(1000), " ", "a\r\nb", "&<>\"'\t", Repeated(999) + "😀"},
             {"", Repeated(1001), Repeated(1000) + "😀"}},
            {"Inn", {"7701234567"}, {"770123456", "", "77012345a7"}},
            {"Kpp", {"770101001"}, {"77010100", ""}},
            {"Ocato", {"45286555000", "45-286-5550", "4528655500\r\n"}, {"4528655500", "452865550\r\n"}},
            {"Ocved", {"46.90", "46", "46.9", "46.90.1", "46.90.12"}, {"", "4690", "46.90.123"}},
            {"Phone", {"", "+7 495 123-45-67", Repeated(20, "1"), "1\r\n2"}, {Repeated(21, "1")}},
            {"Email", {"", "a@b.ru", Repeated(45, "e")}, {Repeated(46, "e")}},
            {"ReorgForm", {"", "0", "1", "2", "3", "5", "6"}, {"4", "x", "01"}},
            {"ReorgInn", {"", "7701000001"}, {"770100000", "abcdefghij"}},
            {"ReorgKpp", {"", "770101002"}, {"7701010"}},
            {"MiddleImns", {"", "9971"}, {"997"}},
            {"EndImns", {"7701"}, {"770", "77O1"}},
            {"InPlace", {"213", "214", "111", "120", "125", "126", "215", "216", "245"}, {"", "999", "0213"}},
            {"RepYear", {"2019", "1000", "9999"}, {"0", "999", "10000", "-2019"}},
            {"CorrNumber", {"0", "1", "999"}, {"1000", "-1"}},
            {"SignerType", {"1", "2"}, {"0", "3"}},
            {"SigSurname", {"Иванов", Repeated(60), " "}, {"", Repeated(61)}},
            {"SigName", {"Пётр", Repeated(60)}, {"", Repeated(61)}},
            {"SigPatronymic", {"", "Петрович", Repeated(60)}, {Repeated(61)}},
            {"AgentOrg", {"", "АО \"Агент\"", Repeated(1000)}, {Repeated(1001)}},
            {"AgentDoc", {"Доверенность", Repeated(120, "Д"), "✓"}, {"", Repeated(121, "Д")}},
        };
        // A fixed seed repeats the same 300 draws on every run, so a failing combination comes
        // back when the test is run again.
        QRandomGenerator random(20261214);
        int exported = 0;
        for (int i = 0; i < 300; ++i) {
            OrgData titlePage = SampleOrgData();
            QStringList drawn;
            for (const Field& f : fields) {
                // Each of the 21 fields picks from its bad list with a 4% chance, so a draw is
                // free of bad values with probability 0.96^21 ≈ 0.42. Good values can still clash
                // with each other, such as an empty form alongside a filled reorganisation INN.
                const bool bad = random.bounded(100) < 4;
                const QStringList& pool = bad ? f.bad : f.good;
                const QString value = pool.at(random.bounded(int(pool.size())));
                Apply(titlePage, QString::fromLatin1(f.name), value);
                // Values are cut to 20 characters so the failure message stays readable even when
                // a value is 1000 long.
                drawn << QString::fromLatin1(f.name) + QLatin1Char('=') + value.left(20);
            }
            QString refusal;
            // Pages the check refuses are skipped: this test only claims that whatever passes
            // gives a valid file.
            if (!mxUtils::CheckOrgData(titlePage, refusal)) continue;
            ++exported;
            const QStringList findings = FindingsOfExport(titlePage);
            QVERIFY2(findings.isEmpty(), qPrintable(drawn.join(QStringLiteral("; ")) + QStringLiteral("\n") +
                                                    findings.join(QLatin1Char('\n'))));
        }
        // 30 is a low bar compared with the roughly 127 draws that hold only good values, so the
        // test fails only if the draw rarely reaches the writer.
        QVERIFY(exported > 30);  // the draw reaches the writer often enough to mean something
    }
};

VELMORA_TEST_MAIN(TestTitlePageExport)
#include "tst_title_page_export.moc"
