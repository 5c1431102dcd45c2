// The participant of a row: an organisation or a natural person (participant_columns.h).
#include "processing/data_processor.h"

#include "data/dicts/dicts.h"
#include "data/document/column_catalog.h"
#include "data/document/participant_columns.h"
#include "processing/checks/rule_texts.h"
#include "shared/program_error.h"

namespace {

// The first filled of these decides; organisation columns win when both kinds are filled.
struct KindColumn {
    // Checks the participant columns of the current row. RecognizePartPersonType decides the kind
    // from which name or INN columns are filled. CheckParticipantColumns reports a row error when
    // none is filled, defaults to an organisation, and runs CheckOrganisationColumns or
    // CheckPersonColumns. Both set fCurrCol before each validator and let earlier values decide
    // later requirements: the organisation's residence flag, and the person's INN and address
    // flag. LinkCollector also calls RecognizePartPersonType to pick which columns to compare.
    int32_t col;
    int32_t kind;
};
// Five columns are scanned in this order, so a row with only a patronymic filled is still a
// person.
constexpr KindColumn kKindColumns[] = {{partCols::kOrgName, partCols::kKindOrganisation},
                                       {partCols::kOrgInn, partCols::kKindOrganisation},
                                       {partCols::kPersonSurname, partCols::kKindPerson},
                                       {partCols::kPersonName, partCols::kKindPerson},
                                       {partCols::kPersonPatronymic, partCols::kKindPerson}};

// These prefixes state the condition in front of required or must-be-empty messages.
const QString kPR = QStringLiteral("Если организация является резидентом (признак = 1)");
const QString kPI = QStringLiteral("Если ИНН физического лица не заполнен");
const QString kPA = QStringLiteral("Если признак адреса физического лица равен 2");

}  // namespace

int32_t DataProcessor::RecognizePartPersonType() {
    VM_PROC_BEGIN
    for (const KindColumn& k : kKindColumns)
        if (!ValueUtf8(k.col).empty()) return k.kind;
    // kKindNone is returned only when all five cells are empty. Any non-empty text decides the
    // kind, valid or not.
    return partCols::kKindNone;
    VM_PROC_END(QStringLiteral("DataProcessor"), QStringLiteral("RecognizePartPersonType"))
}

void DataProcessor::CheckParticipantColumns() {
    VM_PROC_BEGIN
    VM_STEP(100);
    int32_t kind = RecognizePartPersonType();
    if (kind == partCols::kKindNone) {
        LogRowError(QStringLiteral("Не удается установить тип участника сделки (юридическое или физическое лицо). "
                                   "Не заполнены ни одна из следующих колонок: \"Наименование организации\", "
                                   "\"ИНН организации\", \"Фамилия\", \"Имя\", \"Отчество\". По умолчанию "
                                   "предполагается тип \"Юридическое лицо\"."));
        // The organisation rules then still run, so an empty participant also gets the
        // organisation's required-field errors.
        kind = partCols::kKindOrganisation;
    }
    VM_STEP(110);
    if (kind == partCols::kKindOrganisation)
        CheckOrganisationColumns();
    else
        CheckPersonColumns();
    VM_PROC_END(QStringLiteral("DataProcessor"), QStringLiteral("CheckParticipantColumns"))
}

void DataProcessor::CheckOrganisationColumns() {
    const QString none;
    std::string_view code, text;
    fCurrCol = partCols::kOrgFirst;
    int32_t resident = 0;  // 1 resident, 2 non-resident, 0 unknown
    // An invalid flag becomes 0, so neither the resident nor the non-resident rules below apply.
    if (!NeedLongRanged(true, 1, 2, none, resident)) resident = 0;
    fCurrCol = 60;
    // The country code is looked up in the dictionary only after it passed as three digits.
    if (ReadNumericCode(true, 3, 3, -1, -1, none, code)) CheckCodeByDict(mxDicts::kOksm, mxDicts::CheckOksmByDict, code);
    fCurrCol = partCols::kOrgName;
    ReadString(true, 1000, none, text);
    fCurrCol = partCols::kOrgInn;
    // The 10-digit INN and the 9-digit column 63 are required only for a resident. For others they
    // are optional but still checked when filled.
    ReadNumericCode(resident == 1, 10, 10, -1, -1, kPR, code);
    fCurrCol = 63;
    ReadNumericCode(resident == 1, 9, 9, -1, -1, kPR, code);
    // A non-resident names its registration number or its taxpayer code abroad; a resident neither.
    fCurrCol = 64;
    std::string_view regNumber, foreignCode;
    const bool regOk = ReadString(false, 50, none, regNumber);
    // This runs with fCurrCol still 64, so a resident with a value here gets the must-be-empty
    // error on this cell.
    NeedToBeEmptyIf(resident == 1, kPR);
    fCurrCol = 65;
    const bool foreignOk = ReadString(false, 50, none, foreignCode);
    // A cell counts only if it passed its length check and is non-empty. For example, a
    // non-resident with column 64 over 50 characters and column 65 empty gets both the length
    // error and this one.
    if (resident == 2 && !(regOk && !regNumber.empty()) && !(foreignOk && !foreignCode.empty()))
        LogCellError(QStringLiteral("Если организация не является резидентом (признак = 2), должно быть заполнено "
                                    "хотя бы одно из полей: ") +
                     ruleTexts::Quoted(mxBigData::GetInputColumnName(64)) + QStringLiteral(", ") +
                     ruleTexts::Quoted(mxBigData::GetInputColumnName(65)) + QLatin1Char('.'));
    fCurrCol = partCols::kOrgLast;
    ReadString(false, 255, none, text);
    // The last organisation column must likewise be empty for a resident.
    NeedToBeEmptyIf(resident == 1, kPR);
}

void DataProcessor::CheckPersonColumns() {
    const QString none;
    std::string_view code, text;
    int32_t n = 0;
    double date = 0;
    fCurrCol = partCols::kPersonFirst;
    NeedLongRanged(true, 1, 4, none, n);
    fCurrCol = partCols::kPersonInn;
    // innOk is true only for a filled 12-digit INN. An empty or malformed INN leaves the person
    // subject to the rules below.
    const bool innOk = ReadNumericCode(false, 12, 12, -1, -1, none, code);
    fCurrCol = partCols::kPersonSurname;
    ReadString(true, 60, none, text);
    fCurrCol = partCols::kPersonName;
    ReadString(true, 60, none, text);
    fCurrCol = partCols::kPersonPatronymic;
    ReadString(false, 60, none, text);
    // With an INN the person needs nothing more.
    if (innOk) return;
    fCurrCol = 72;
    NeedDate(true, kPI, date);
    fCurrCol = 73;
    ReadString(true, 255, kPI, text);
    fCurrCol = 74;
    NeedLongRanged(true, 1, 2, kPI, n);
    fCurrCol = 75;
    if (ReadNumericCode(true, 3, 3, -1, -1, kPI, code)) CheckCodeByDict(mxDicts::kOksm, mxDicts::CheckOksmByDict, code);
    fCurrCol = 76;
    ReadNumericCode(true, 2, 2, -1, -1, kPI, code);
    fCurrCol = 77;
    ReadString(true, 25, kPI, text);
    fCurrCol = 78;
    ReadString(true, 255, kPI, text);
    fCurrCol = 79;
    NeedDate(true, kPI, date);
    fCurrCol = 80;
    int32_t addressAbroad = 0;  // the address flag; 2: abroad
    // An invalid flag becomes 0, so the abroad rules for column 90 and the last column do not
    // apply.
    if (!NeedLongRanged(true, 1, 2, kPI, addressAbroad)) addressAbroad = 0;
    fCurrCol = 81;
    ReadNumericCode(false, 6, 6, -1, -1, none, code);
    // The region is required without INN whatever the address flag says.
    fCurrCol = 82;
    if (ReadNumericCode(true, 2, 2, -1, -1, kPI, code) && !code.empty())
        CheckCodeByDict(mxDicts::kRegion, mxDicts::CheckRegionByDict, code);
    // These are the address parts: columns 83–86 up to 50 characters and 87–89 up to 20, all
    // optional.
    for (fCurrCol = 83; fCurrCol <= 86; ++fCurrCol) ReadString(false, 50, none, text);
    for (fCurrCol = 87; fCurrCol <= 89; ++fCurrCol) ReadString(false, 20, none, text);
    fCurrCol = 90;
    // The country of an address abroad is required with flag 2 and checked against the country
    // dictionary when valid.
    if (ReadNumericCode(addressAbroad == 2, 3, 3, -1, -1, kPA, code)) CheckCodeByDict(mxDicts::kOksm, mxDicts::CheckOksmByDict, code);
    fCurrCol = partCols::kPersonLast;
    ReadString(addressAbroad == 2, 255, kPA, text);
}
