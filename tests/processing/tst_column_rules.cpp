// The column rules of one row: a valid row with a few cells changed against the exact findings.
#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "processing/data_processor.h"
#include "test_sandbox.h"
#include "tst_check_rows.h"

using namespace checkrows;

namespace {

// The cell finding for a required field left empty.
const QString kRequired = QStringLiteral("Это поле должно быть заполнено.");
// The opening of the findings that apply when the subject type is 2 or 3.
const QString kP23 = QStringLiteral("Если тип предмета сделки равен 2 или 3");
// The opening of the findings that apply when a person has no INN.
const QString kPI = QStringLiteral("Если ИНН физического лица не заполнен");

// Formats one finding the way check() prints it, e.g. 72 gives "72:Если ИНН физического лица не
// заполнен, поле \"Дата рождения физического лица\" должно быть заполнено."
QString PiRequired(int col, const QString& name) {
    return QStringLiteral("%1:%2, поле \"%3\" должно быть заполнено.").arg(col).arg(kPI, name);
}

}  // namespace

// Each case writes row 1 as the valid row with a few cells changed, re-checks that row alone and
// compares its findings in order with the expected list.
class TestColumnRules : public QObject {
    Q_OBJECT
    RawTable t;
    DataProcessor p;

    // The findings of row 1 after its re-check: "col:text" for cell errors, "row:text" for row errors.
    QStringList check(const QString& overrides) {
        // All 96 columns are rewritten, so no cell of an earlier case stays in the row.
        WriteRow(t, 1, overrides);
        p.RecheckRow(1);
        QStringList got;
        // Source 2 marks a finding on the whole row and gets "row:"; others get their column
        // number. The order matters because the lists are compared element by element.
        for (const ErrItem& e : t.errStorage()->GetRowErrors(t.RowNumToRowID(1), true))
            got << (e.Source == 2 ? QStringLiteral("row") : QString::number(e.ColNum)) + ':' + e.Text;
        return got;
    }

private slots:
    // The dictionary database stays connected for the whole class, since the rules look up ТНВЭД,
    // ОКВЭД2, ОКЕИ and region codes.
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }
    // Each test gets a freshly initialized table with one row.
    void init() {
        t.Initialize();
        t.AddNewLines(1);
        p.Table = &t;
    }

    // Each case gives the overrides applied to the valid row and the findings expected, in order.
    void rules_data() {
        QTest::addColumn<QString>("overrides");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("valid row") << "" << QStringList();
        // --- Deal
        QStringList required;
        QStringList clear;
        // Clears columns 1–35; only the listed ones report as required, so empty cells in 2, 16,
        // 18–29, 31, 33 and 35 give no finding.
        for (int c = 1; c <= 35; ++c) clear << QStringLiteral("%1=").arg(c);
        for (int c : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 30, 32, 34})
            required << QStringLiteral("%1:").arg(c) + kRequired;
        QTest::newRow("empty deal") << clear.join(';') << required;
        // A "1" in column 4 together with a "1" in column 9 gives the row finding.
        QTest::newRow("122 with 133") << "4=1;9=1"
                                      << QStringList{"row:Одновременное заполнение цифрой \"1\" любого из пунктов "
                                                     "122-123 с любым пунктом 131-135 раздела 1А не допускается."};
        // The 2 in column 8 draws only its range finding and no row finding.
        QTest::newRow("123 with a refused 2") << "5=1;8=2" << QStringList{"8:Значение должно быть 0 или 1."};
        QTest::newRow("220 without comment")
            << "15=1" << QStringList{"16:Если Признак определения цены сделки (220) равен 1, поле \"Комментарии по "
                                     "пункту 3 настоящего раздела (220.1)\" должно быть заполнено."};
        QTest::newRow("220 is 0") << "15=0" << QStringList();
        // 032 and 052 are accepted as a pair.
        QTest::newRow("name and side at their ends") << "13=032;14=052" << QStringList();
        QTest::newRow("name out of range")
            << "13=033" << QStringList{"13:Значение должно быть числовым кодом длиной 3 цифры, в диапазоне от 001 до 032."};
        QTest::newRow("side not allowed")
            << "13=001;14=003"
            << QStringList{"14:Для указанного кода наименования сделки (\"001\") недопустимо указание данного кода "
                           "стороны сделки (\"003\"). Допустимы следующие коды стороны сделки: 001, 002."};
        const QString both =
            "34:Значения в колонках \"Сумма доходов по контролируемой сделке (группе однородных сделок) в рублях "
            "(300)\" и \"Сумма расходов (убытков) по контролируемой сделке (группе однородных сделок) в рублях (310)\" "
            "не могут быть одновременно отличны от нуля.";
        QTest::newRow("income and expenses") << "32=100;34=200" << QStringList{both};
        // An income the rules refuse draws only its format finding, not the finding that income
        // and expenses are both non-zero.
        QTest::newRow("refused income is 0")
            << "32=12.5;34=200" << QStringList{"32:Значение должно быть целым числом не более чем из 15 цифр ."};
        // 2019 has no 29 February.
        QTest::newRow("impossible deal date")
            << "58=29.02.2019" << QStringList{"58:Значение должно быть датой в формате ДД.ММ.ГГГГ."};
        // --- Subject
        const QString atLeastOne = "39:Если тип предмета сделки равен 1, должно быть заполнено хотя бы одно из полей: "
                                   "\"Код предмета сделки по ТНВЭД (040)\", \"Код предмета сделки по ОКПД2 (043)\".";
        QTest::newRow("goods without codes") << "38=" << QStringList{atLeastOne};
        QTest::newRow("goods with a short code")
            << "38=010121000" << QStringList{"38:Значение должно быть числовым кодом длиной 10 цифр.", atLeastOne};
        QTest::newRow("goods with ОКПД2 only") << "38=;39=011111" << QStringList();
        QTest::newRow("unlisted ТНВЭД")
            << "38=0101210001"
            << QStringList{"38:Значение кода ТНВЭД \"0101210001\" отсутствует в справочнике ТНВЭД."};
        // Type 2 with no ТНВЭД, an ОКВЭД2 code and no delivery terms is a valid other subject;
        // later cases change one part of it.
        const QString other = "36=2;38=;40=46.90;53=";
        QTest::newRow("other subject valid") << other << QStringList();
        QTest::newRow("other subject with ТНВЭД")
            << other + ";38=0101210000"
            << QStringList{"38:" + kP23 + ", поле \"Код предмета сделки по ТНВЭД (040)\" должно быть пустым."};
        QTest::newRow("other subject without ОКВЭД2")
            << other + ";40="
            << QStringList{"40:" + kP23 + ", поле \"Код предмета сделки по ОКВЭД2 (045)\" должно быть заполнено."};
        // A listed-looking ОКВЭД2 code on goods draws both the type finding and the dictionary
        // finding.
        QTest::newRow("goods with ОКВЭД2")
            << "40=01.99"
            << QStringList{"40:Если тип предмета сделки равен 1, поле \"Код предмета сделки по ОКВЭД2 (045)\" должно "
                           "быть пустым.",
                           "40:Значение кода ОКВЭД2 \"01.99\" отсутствует в справочнике ОКВЭД2."};
        QTest::newRow("ОКВЭД2 format") << other + ";40=1.1"
                                       << QStringList{"40:Код ОКВЭД должен быть в одном из следующих форматов: XX, "
                                                      "XX.X, XX.XX, XX.XX.X, XX.XX.XX (где X - цифра)"};
        QTest::newRow("643 without region")
            << "45=643" << QStringList{"46:Если код ОКСМ равен 643, поле \"Место отправки (погрузки) товара, код "
                                       "региона\" должно быть заполнено."};
        // A region is required only for country 643.
        QTest::newRow("foreign without region") << "45=840" << QStringList();
        QTest::newRow("unlisted region")
            << "45=643;46=99" << QStringList{"46:Значение кода региона \"99\" отсутствует в справочнике регионов."};
        QTest::newRow("shipment place without country")
            << "47=Москва"
            << QStringList{"45:Заполнение поля \"Место отправки (погрузки) товара, ОКСМ\" обязательно, если тип "
                           "предмета сделки равен 1 и заполнено хотя бы одно из полей: \"Место отправки (погрузки) "
                           "товара, код региона\", \"Место отправки (погрузки) товара, город (080)\", \"Место "
                           "отправки (погрузки) товара, населенный пункт (080)\"."};
        QTest::newRow("shipment place of other subject")
            << other + ";47=Москва"
            << QStringList{"47:" + kP23 + ", поле \"Место отправки (погрузки) товара, город (080)\" должно быть пустым."};
        QTest::newRow("deal place without country")
            << other + ";51=Москва"
            << QStringList{"49:Заполнение поля \"Место совершения сделки, ОКСМ\" обязательно, если заполнено хотя бы "
                           "одно из полей: \"Место совершения сделки, код региона\", \"Место совершения сделки, город "
                           "(090)\", \"Место совершения сделки, населенный пункт (090)\"."};
        QTest::newRow("delivery terms of other subject")
            << "36=3;38=;40=46.90;53=FCA"
            << QStringList{"53:" + kP23 + ", поле \"Код условия поставки (100)\" заполняться не должно."};
        QTest::newRow("delivery terms not letters")
            << "53=F1A" << QStringList{"53:Код условий поставки должен состоять из трех латинских букв."};
        QTest::newRow("quantity 0")
            << "55=0" << QStringList{"55:Значение должно быть целым положительным числом не более чем из 15 цифр ."};
        QTest::newRow("price with comma")
            << "56=10,5" << QStringList{"56:Значение должно быть целым числом не более чем из 15 цифр ."};
        // The type as its range rule reads it: "01" is goods, "0 2" another subject.
        QTest::newRow("type 01 is goods")
            << "36=01;38=;44="
            << QStringList{atLeastOne, "44:Если тип предмета сделки равен 1, поле \"ОКСМ (070)\" должно быть заполнено."};
        QTest::newRow("type 01 with a shipment city only")
            << "36=01;47=Москва"
            << QStringList{"45:Заполнение поля \"Место отправки (погрузки) товара, ОКСМ\" обязательно, если тип "
                           "предмета сделки равен 1 и заполнено хотя бы одно из полей: \"Место отправки (погрузки) "
                           "товара, код региона\", \"Место отправки (погрузки) товара, город (080)\", \"Место "
                           "отправки (погрузки) товара, населенный пункт (080)\"."};
        // "0 2" counts as another subject, so the ТНВЭД code of the valid row is refused.
        QTest::newRow("type 0 2 is another subject")
            << "36=0 2;40=46.90;53="
            << QStringList{"38:" + kP23 + ", поле \"Код предмета сделки по ТНВЭД (040)\" должно быть пустым."};
        QTest::newRow("unlisted ОКЕИ")
            << "54=999" << QStringList{"54:Значение кода ОКЕИ \"999\" отсутствует в справочнике ОКЕИ."};
        // --- Participant
        QStringList noParticipant;
        for (int c = 59; c <= 91; ++c) noParticipant << QStringLiteral("%1=").arg(c);
        // With every participant column empty, 59–61 are required and a row finding says the
        // organisation type is assumed.
        QTest::newRow("no participant")
            << noParticipant.join(';')
            << QStringList{"59:" + kRequired, "60:" + kRequired, "61:" + kRequired,
                           "row:Не удается установить тип участника сделки (юридическое или физическое лицо). Не "
                           "заполнены ни одна из следующих колонок: \"Наименование организации\", \"ИНН организации\", "
                           "\"Фамилия\", \"Имя\", \"Отчество\". По умолчанию предполагается тип \"Юридическое лицо\"."};
        // A surname beside a filled organisation draws no finding.
        QTest::newRow("organisation and surname") << "69=Иванов;72=x" << QStringList();
        const QString pr = QStringLiteral("Если организация является резидентом (признак = 1)");
        // A resident (59 = 1) needs both INN and KPP.
        QTest::newRow("resident without INN and KPP")
            << "62=;63="
            << QStringList{"62:" + pr + ", поле \"ИНН организации (050)\" должно быть заполнено.",
                           "63:" + pr + ", поле \"КПП организации (060)\" должно быть заполнено."};
        QTest::newRow("resident with registration number")
            << "64=A-1" << QStringList{"64:" + pr + ", поле \"Регистрационный номер организации в стране ее "
                                                    "регистрации (инкорпорации) (070)\" должно быть пустым."};
        // A non-resident (59 = 2) needs column 64 or 65, and the finding is reported on 65.
        QTest::newRow("non-resident without numbers")
            << "59=2;62=;63="
            << QStringList{"65:Если организация не является резидентом (признак = 2), должно быть заполнено хотя бы "
                           "одно из полей: \"Регистрационный номер организации в стране ее регистрации "
                           "(инкорпорации) (070)\", \"Код налогоплательщика в стране регистрации (инкорпорации) или "
                           "его аналог (если имеется) (080)\"."};
        QTest::newRow("non-resident with registration number") << "59=2;62=;63=;64=A-1" << QStringList();
        QTest::newRow("residence 3") << "59=3" << QStringList{"59:Значение должно быть числом 1 или 2."};
        QTest::newRow("person with INN") << PersonWithInn() << QStringList();
        QTest::newRow("person without INN") << PersonWithoutInn() << QStringList();
        // An 11-digit INN draws the format finding and then counts as not filled, so every field
        // required of a person without INN is reported.
        QTest::newRow("person with 11-digit INN")
            << PersonWithInn().replace("68=770123456789", "68=77012345678")
            << QStringList{"68:Значение должно быть числовым кодом длиной 12 цифр.",
                           PiRequired(72, "Дата рождения физического лица"),
                           PiRequired(73, "Место рождения физического лица"),
                           PiRequired(74, "Наличие гражданства физического лица"),
                           PiRequired(75, "Сведения о физическом лице, код ОКСМ"),
                           PiRequired(76, "Паспортные данные физического лица, код вида документа"),
                           PiRequired(77, "Паспортные данные физического лица, серия и номер"),
                           PiRequired(78, "Паспортные данные физического лица, наименование органа, выдавшего документ"),
                           PiRequired(79, "Паспортные данные физического лица, дата выдачи"),
                           PiRequired(80, "Признак адреса физического лица"),
                           PiRequired(82, "Место жительства физического лица, код региона")};
        const QString pa = QStringLiteral("Если признак адреса физического лица равен 2");
        // Address flag 2 with an empty region still reports the region as required, together with
        // the foreign country and address.
        QTest::newRow("person abroad")
            << PersonWithoutInn().replace("80=1;82=77", "80=2;82=")
            << QStringList{PiRequired(82, "Место жительства физического лица, код региона"),
                           "90:" + pa + ", поле \"Место жительства физического лица за пределами РФ, код ОКСМ\" "
                                        "должно быть заполнено.",
                           "91:" + pa + ", поле \"Адрес места жительства физического лица за пределами РФ\" должно "
                                        "быть заполнено."};
        // A patronymic alone makes the participant a person, so surname and name become required.
        QTest::newRow("patronymic alone is a person")
            << PersonWithInn().replace("69=Иванов", "69=").replace("70=Иван", "71=Петрович")
            << QStringList{"69:" + kRequired, "70:" + kRequired};
    }
    void rules() {
        QFETCH(QString, overrides);
        QFETCH(QStringList, findings);
        QCOMPARE(check(overrides), findings);
    }

    // Filling column 25 gives eight findings, none on column 25 itself, one of them on column 23.
    void sourcesAllNineOnceOneIsFilled() {
        const QStringList got = check(QStringLiteral("25=1"));
        QCOMPARE(got.size(), 8);
        QVERIFY(!got.join('\n').contains(QStringLiteral("25:")));
        QVERIFY(got.contains(QStringLiteral("23:Если хотя бы одно из полей \"Код источника информации (251-259)\" "
                                            "заполнено, поле \"Код источника информации, используемой "
                                            "налогоплательщиком (253)\" должно быть заполнено.")));
    }

    void dealDateInTheReportingYear_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("other year") << 2018 << "31.12.2017"
                                    << QStringList{"58:Дата сделки должна быть в пределах отчетного периода (отчетный "
                                                   "год: 2018, дата сделки: 31.12.2017)."};
        // A date written with slashes is read and lies in the year.
        QTest::newRow("same year") << 2018 << "31/12/2018" << QStringList();
        // A reporting year of 0 turns the check off.
        QTest::newRow("no year") << 0 << "31.12.2017" << QStringList();
    }
    void dealDateInTheReportingYear() {
        QFETCH(int, year);
        QFETCH(QString, date);
        QFETCH(QStringList, findings);
        // The reporting year is read from the stored organisation record, so it is saved before
        // the check and set back to 0 afterwards.
        OrgData record = mxUtils::LoadOrgData();
        record.RepYear = year;
        mxUtils::SaveOrgData(record);
        QCOMPARE(check("58=" + date), findings);
        record.RepYear = 0;
        mxUtils::SaveOrgData(record);
    }
};

VELMORA_TEST_MAIN(TestColumnRules)
#include "tst_column_rules.moc"
