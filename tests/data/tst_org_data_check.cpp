/*
 * Tests the taxpayer record checks. CheckOrgData reports the first broken rule as a message, and
 * CheckOkved tests only the form of an OKVED code. Each row applies "Field=value" changes to a
 * valid sample record. The test then expects either a pass, with the message argument left as it
 * was, or exactly one failure text. Row names start with the number of the rule they break.
 */
#include "data/taxpayer/org_data_check.h"
#include "test_sandbox.h"
#include "tst_org_data_sample.h"

namespace {
// Applies "Field=value" changes to the record.
void apply(OrgData& r, const QStringList& changes) {
    // Member pointers let one loop set text or numeric fields by name.
    const QHash<QString, QString OrgData::*> texts = {
        {"OrgName", &OrgData::OrgName}, {"Inn", &OrgData::Inn},         {"Kpp", &OrgData::Kpp},
        {"Ocato", &OrgData::Ocato},     {"Ocved", &OrgData::Ocved},     {"MiddleImns", &OrgData::MiddleImns},
        {"EndImns", &OrgData::EndImns}, {"InPlace", &OrgData::InPlace}, {"AgentDoc", &OrgData::AgentDoc}};
    const QHash<QString, int32_t OrgData::*> numbers = {{"RepYear", &OrgData::RepYear},
                                                        {"SignerType", &OrgData::SignerType}};
    for (const QString& change : changes) {
        const QString name = change.section(QLatin1Char('='), 0, 0);
        // section(…, 1) keeps everything after the first '=', so a value may itself contain '=';
        // "Inn=" sets an empty text.
        const QString value = change.section(QLatin1Char('='), 1);
        if (texts.contains(name))
            r.*texts.value(name) = value;
        else if (numbers.contains(name))
            r.*numbers.value(name) = value.toInt();
        else
            QFAIL(qPrintable(QStringLiteral("unknown field ") + name));
    }
}

// Both checks share this form message, so CheckOrgData's rule 13 and CheckOkved must give the same
// text.
const QString kOkvedForm = QStringLiteral("Код ОКВЭД должен быть в одном из следующих форматов: XX, XX.X, "
                                          "XX.XX, XX.XX.X, XX.XX.XX (где X - цифра)");
} // namespace

class TestOrgDataCheck : public QObject {
    Q_OBJECT
private slots:
    // One failing field per row; an empty message means the record passes.
    void checkOrgData_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        const QString digits10 = QStringLiteral("ИНН организации должен состоять из 10 цифр.");
        const QString digits9 = QStringLiteral("КПП организации должен состоять из 9 цифр.");
        const QString imns = QStringLiteral("Номер ИФНС должен состоять из 4 цифр.");
        const QString mri = QStringLiteral("Номер МРИ должен состоять из 4 цифр.");
        const QString okvedNeeded =
            QStringLiteral("При выбранном значении параметра \"Отчетность предоставляется\" - параметр ОКВЭД "
                           "должен быть заполнен.");
        const QString okvedLength =
            QStringLiteral("Значения параметра ОКВЭД должно состоять из 2-8 символов.");
        const QString ocato = QStringLiteral("ОКАТО должен состоять из 11 символов");
        const QString agentDoc =
            QStringLiteral("Если подписант является представителем налогоплательщика, то параметр "
                           "\"Документ, подтверждающий полномочия\" должен быть заполнен.");
        const QString agentDocLength =
            QStringLiteral("Наименование документа, подтверждающего полномочия представителя - "
                           "должно содержать не более 120 символов.");
        QTest::newRow("valid") << QStringList{} << QString();
        QTest::newRow("1 Inn empty") << QStringList{"Inn="} << "ИНН организации не заполнен.";
        // With several fields empty, only the earliest rule, the INN one, is reported.
        QTest::newRow("1 first rule wins")
            << QStringList{"Inn=", "Kpp=", "OrgName="} << "ИНН организации не заполнен.";
        QTest::newRow("2 Inn 9 digits") << QStringList{"Inn=770123456"} << digits10;
        QTest::newRow("2 Inn 12 digits") << QStringList{"Inn=770123456789"} << digits10;
        QTest::newRow("2 Inn with letters") << QStringList{"Inn=12345abcde"} << digits10;
        QTest::newRow("3 Kpp empty") << QStringList{"Kpp="} << "КПП организации не заполнен.";
        QTest::newRow("4 Kpp 10 digits") << QStringList{"Kpp=7701010010"} << digits9;
        QTest::newRow("4 Kpp with a letter") << QStringList{"Kpp=7701AB001"} << digits9;
        QTest::newRow("5 OrgName empty")
            << QStringList{"OrgName="} << "Наименование организации не заполнено.";
        QTest::newRow("6 EndImns empty") << QStringList{"EndImns="} << "Номер ИФНС не заполнен.";
        QTest::newRow("7 EndImns 3 digits") << QStringList{"EndImns=770"} << imns;
        QTest::newRow("7 EndImns with a letter") << QStringList{"EndImns=77O1"} << imns;
        QTest::newRow("8 MiddleImns 3 digits") << QStringList{"MiddleImns=779"} << mri;
        QTest::newRow("8 MiddleImns with a blank") << QStringList{"MiddleImns=77 9"} << mri;
        QTest::newRow("8 MiddleImns 4 digits") << QStringList{"MiddleImns=7799"} << QString();
        QTest::newRow("9 InPlace empty")
            << QStringList{"InPlace="} << "Параметр \"Отчетность предоставляется\" должен быть заполнен.";
        QTest::newRow("10 RepYear 0") << QStringList{"RepYear=0"} << "Отчетный год не заполнен.";
        // An empty OKVED is refused outright at the sample's InPlace 214 and at 120 and 216. At
        // 111 and 245 it goes on to the length rule instead.
        QTest::newRow("11 Ocved empty at 214") << QStringList{"Ocved="} << okvedNeeded;
        QTest::newRow("11 Ocved empty at 120") << QStringList{"InPlace=120", "Ocved="} << okvedNeeded;
        QTest::newRow("11 Ocved empty at 216") << QStringList{"InPlace=216", "Ocved="} << okvedNeeded;
        QTest::newRow("12 Ocved empty at 111") << QStringList{"InPlace=111", "Ocved="} << okvedLength;
        QTest::newRow("12 Ocved empty at 245") << QStringList{"InPlace=245", "Ocved="} << okvedLength;
        QTest::newRow("12 Ocved one char") << QStringList{"Ocved=1"} << okvedLength;
        // Length counts characters, 2 to 8; nine fail it before the form is looked at.
        QTest::newRow("12 Ocved nine chars") << QStringList{"Ocved=01.11.111"} << okvedLength;
        QTest::newRow("13 Ocved form") << QStringList{"Ocved=01-11"} << kOkvedForm;
        // Three characters pass the length rule, so the form rule is the one that reports.
        QTest::newRow("13 Ocved at 111") << QStringList{"InPlace=111", "Ocved=011"} << kOkvedForm;
        QTest::newRow("14 Ocato 10 chars") << QStringList{"Ocato=4538200000"} << ocato;
        QTest::newRow("14 Ocato empty") << QStringList{"Ocato="} << ocato;
        // Only the length of OKATO is checked: any 11 characters pass.
        QTest::newRow("14 Ocato any 11 chars") << QStringList{"Ocato=45-382-0000"} << QString();
        QTest::newRow("15 representative without document") << QStringList{"AgentDoc="} << agentDoc;
        // A signer of type 1 needs no document; the sample's signer does.
        QTest::newRow("15 taxpayer without document")
            << QStringList{"SignerType=1", "AgentDoc="} << QString();
        // The limit counts characters, not bytes: 120 Cyrillic letters pass, though each takes two
        // bytes in UTF-8.
        QTest::newRow("16 document of 120")
            << QStringList{"AgentDoc=" + QString(120, QChar(0x0414))} << QString();
        QTest::newRow("16 document of 121")
            << QStringList{"AgentDoc=" + QString(121, QChar(0x0414))} << agentDocLength;
        // The length limit holds whatever the signer type.
        QTest::newRow("16 taxpayer, document of 121")
            << QStringList{"SignerType=1", "AgentDoc=" + QString(121, 'x')} << agentDocLength;
    }
    void checkOrgData() {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        OrgData r = SampleOrgData();
        apply(r, changes);
        // The message starts as "untouched" to show that the check writes it only on failure. The
        // result is true exactly when no message is expected.
        QString result = QStringLiteral("untouched");
        QCOMPARE(mxUtils::CheckOrgData(r, result), message.isEmpty());
        QCOMPARE(result, message.isEmpty() ? QStringLiteral("untouched") : message);
    }

    // Only the forms XX to XX.XX.XX with ASCII digits are accepted. An empty code passes here,
    // since requiring one is CheckOrgData's rule 11.
    void checkOkved_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("XX") << "01" << true;
        QTest::newRow("XX.X") << "01.1" << true;
        QTest::newRow("XX.XX") << "01.11" << true;
        QTest::newRow("XX.XX.X") << "01.11.1" << true;
        QTest::newRow("XX.XX.XX") << "01.11.11" << true;
        QTest::newRow("one digit") << "1" << false;
        QTest::newRow("three digits") << "011" << false;
        QTest::newRow("dash") << "01-11" << false;
        QTest::newRow("trailing point") << "01.11." << false;
        QTest::newRow("letter") << "0A" << false;
        QTest::newRow("nine chars") << "01.11.111" << false;
        QTest::newRow("point first") << ".1.11" << false;
        // Arabic-Indic digits are digits in Unicode but are refused.
        QTest::newRow("other script digits") << QString::fromUtf8("٠١") << false;
        QTest::newRow("blanks") << "  " << false;
    }
    void checkOkved() {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        QString message = QStringLiteral("untouched");
        QCOMPARE(mxUtils::CheckOkved(code, message), accepted);
        QCOMPARE(message, accepted ? QStringLiteral("untouched") : kOkvedForm);
    }
};

VELMORA_TEST_MAIN(TestOrgDataCheck)
#include "tst_org_data_check.moc"
