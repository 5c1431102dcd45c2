// The participant of a row: an organisation (columns 59-66) or a natural person (columns 67-91).
#include "processing/data_processor.h"

#include "data/dicts/dicts.h"
#include "data/document/column_catalog.h"
#include "processing/checks/rule_texts.h"
#include "shared/program_error.h"

namespace {

// The first filled of these decides; organisation columns win when both kinds are filled.
struct KindColumn {
    int32_t col;
    int32_t kind;
};
constexpr KindColumn kKindColumns[] = {{61, 2}, {62, 2}, {69, 1}, {70, 1}, {71, 1}};

const QString kPR = QStringLiteral("Если организация является резидентом (признак = 1)");
const QString kPI = QStringLiteral("Если ИНН физического лица не заполнен");
const QString kPA = QStringLiteral("Если признак адреса физического лица равен 2");

}  // namespace

int32_t DataProcessor::RecognizePartPersonType() {
    VM_PROC_BEGIN
    for (const KindColumn& k : kKindColumns)
        if (!GetCell(k.col).isEmpty()) return k.kind;
    return 0;
    VM_PROC_END(QStringLiteral("DataProcessor"), QStringLiteral("RecognizePartPersonType"))
}

void DataProcessor::CheckParticipantColumns() {
    VM_PROC_BEGIN
    VM_STEP(100);
    int32_t kind = RecognizePartPersonType();
    if (kind == 0) {
        LogRowError(QStringLiteral("Не удается установить тип участника сделки (юридическое или физическое лицо). "
                                   "Не заполнены ни одна из следующих колонок: \"Наименование организации\", "
                                   "\"ИНН организации\", \"Фамилия\", \"Имя\", \"Отчество\". По умолчанию "
                                   "предполагается тип \"Юридическое лицо\"."));
        kind = 2;
    }
    VM_STEP(110);
    if (kind == 2)
        CheckOrganisationColumns();
    else
        CheckPersonColumns();
    VM_PROC_END(QStringLiteral("DataProcessor"), QStringLiteral("CheckParticipantColumns"))
}

void DataProcessor::CheckOrganisationColumns() {
    const QString none;
    QString code, text;
    fCurrCol = 59;
    int32_t resident = 0;  // 1 resident, 2 non-resident, 0 unknown
    if (!NeedLongRanged(true, 1, 2, none, resident)) resident = 0;
    fCurrCol = 60;
    if (NeedNumericCode(true, 3, 3, -1, -1, none, code)) CheckOksm(code);
    fCurrCol = 61;
    NeedString(true, 1000, none, text);
    fCurrCol = 62;
    NeedNumericCode(resident == 1, 10, 10, -1, -1, kPR, code);
    fCurrCol = 63;
    NeedNumericCode(resident == 1, 9, 9, -1, -1, kPR, code);
    // A non-resident names its registration number or its taxpayer code abroad; a resident neither.
    fCurrCol = 64;
    QString regNumber, foreignCode;
    const bool regOk = NeedString(false, 50, none, regNumber);
    NeedToBeEmptyIf(resident == 1, kPR);
    fCurrCol = 65;
    const bool foreignOk = NeedString(false, 50, none, foreignCode);
    if (resident == 2 && !(regOk && !regNumber.isEmpty()) && !(foreignOk && !foreignCode.isEmpty()))
        LogCellError(QStringLiteral("Если организация не является резидентом (признак = 2), должно быть заполнено "
                                    "хотя бы одно из полей: ") +
                     ruleTexts::Quoted(mxBigData::GetInputColumnName(64)) + QStringLiteral(", ") +
                     ruleTexts::Quoted(mxBigData::GetInputColumnName(65)) + QLatin1Char('.'));
    fCurrCol = 66;
    NeedString(false, 255, none, text);
    NeedToBeEmptyIf(resident == 1, kPR);
}

void DataProcessor::CheckPersonColumns() {
    const QString none;
    QString code, text;
    int32_t n = 0;
    double date = 0;
    fCurrCol = 67;
    NeedLongRanged(true, 1, 4, none, n);
    fCurrCol = 68;
    const bool innOk = NeedNumericCode(false, 12, 12, -1, -1, none, code);
    fCurrCol = 69;
    NeedString(true, 60, none, text);
    fCurrCol = 70;
    NeedString(true, 60, none, text);
    fCurrCol = 71;
    NeedString(false, 60, none, text);
    // With an INN the person needs nothing more.
    if (innOk) return;
    fCurrCol = 72;
    NeedDate(true, kPI, date);
    fCurrCol = 73;
    NeedString(true, 255, kPI, text);
    fCurrCol = 74;
    NeedLongRanged(true, 1, 2, kPI, n);
    fCurrCol = 75;
    if (NeedNumericCode(true, 3, 3, -1, -1, kPI, code)) CheckOksm(code);
    fCurrCol = 76;
    NeedNumericCode(true, 2, 2, -1, -1, kPI, code);
    fCurrCol = 77;
    NeedString(true, 25, kPI, text);
    fCurrCol = 78;
    NeedString(true, 255, kPI, text);
    fCurrCol = 79;
    NeedDate(true, kPI, date);
    fCurrCol = 80;
    int32_t addressAbroad = 0;  // the address flag; 2: abroad
    if (!NeedLongRanged(true, 1, 2, kPI, addressAbroad)) addressAbroad = 0;
    fCurrCol = 81;
    NeedNumericCode(false, 6, 6, -1, -1, none, code);
    // The region is required without INN whatever the address flag says.
    fCurrCol = 82;
    if (NeedNumericCode(true, 2, 2, -1, -1, kPI, code) && !code.isEmpty()) {
        QString err;
        if (!mxDicts::CheckRegionByDict(code, err)) LogCellError(err);
    }
    for (fCurrCol = 83; fCurrCol <= 86; ++fCurrCol) NeedString(false, 50, none, text);
    for (fCurrCol = 87; fCurrCol <= 89; ++fCurrCol) NeedString(false, 20, none, text);
    fCurrCol = 90;
    if (NeedNumericCode(addressAbroad == 2, 3, 3, -1, -1, kPA, code)) CheckOksm(code);
    fCurrCol = 91;
    NeedString(addressAbroad == 2, 255, kPA, text);
}
