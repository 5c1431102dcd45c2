// The rules of the deal's subject: columns 36 to 58 of the current row. Most depend on the subject
// type in column 36: goods (1) or other subjects (2, 3).
#include "processing/data_processor.h"

#include "data/dicts/dicts.h"
#include "data/document/column_catalog.h"
#include "data/document/participant_columns.h"
#include "data/taxpayer/org_data.h"
#include "data/taxpayer/org_data_check.h"
#include "processing/checks/rule_texts.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"

using ruleTexts::Quoted;

namespace {

// Checks the subject columns 36–58 of the current row in column order, setting fCurrCol before
// each validator. The subject type read first yields goods and other. These make goods-only
// columns must be empty for other subjects and the activity code 40 must be empty for goods. Codes
// that pass their format are looked up through CheckCodeByDict. Two place groups, 45–48 and 49–52,
// need their country whenever a later part is filled, and the deal date must fall in the reporting
// year.
const QString kP1 = QStringLiteral("Если тип предмета сделки равен 1");
const QString kP23 = QStringLiteral("Если тип предмета сделки равен 2 или 3");
const QString kP643 = QStringLiteral("Если код ОКСМ равен 643");

// "Заполнение поля "<first>" обязательно, если <condition>: "<a>", "<b>", "<c>"."
QString PlaceMessage(int32_t place, const QString& condition) {
    // The message names the place's country column and the three after it. For example, place 45
    // lists columns 46, 47 and 48.
    QStringList others;
    for (int32_t c = place + 1; c <= place + 3; ++c) others << Quoted(mxBigData::GetInputColumnName(c));
    return QStringLiteral("Заполнение поля ") + Quoted(mxBigData::GetInputColumnName(place)) +
           QStringLiteral(" обязательно, если ") + condition + others.join(QStringLiteral(", ")) + QLatin1Char('.');
}

}  // namespace

void DataProcessor::CheckObjectColumns() {
    VM_PROC_BEGIN
    const QString none;
    int32_t n = 0;
    double number = 0;
    std::string_view text, code;

    VM_STEP(100);
    // The type as the range rule reads it, so "01" is goods too (and written 1 by the export).
    fCurrCol = 36;
    int32_t type = 0;
    // A failed type becomes 0, making both goods and other false, so no type-dependent rule fires.
    if (!NeedLongRanged(true, 1, 3, none, type)) type = 0;
    const bool goods = type == 1;
    const bool other = type == 2 || type == 3;
    fCurrCol = 37;
    ReadString(true, 512, none, text);

    // Goods codes belong to goods; at least one of them for goods.
    VM_STEP(110);
    fCurrCol = 38;
    const bool tnvedOk = ReadNumericCode(false, 10, 10, -1, -1, none, code);
    if (tnvedOk) {
        // The must-be-empty check comes before the dictionary lookup, so a code filled for other
        // subjects can get both errors.
        NeedToBeEmptyIf(other, kP23);
        CheckCodeByDict(mxDicts::kTnved, mxDicts::CheckTnvedByDict, code);
    }
    fCurrCol = 39;
    // The hint is added only to this code's format error.
    const bool okpdOk = ReadNumericCode(false, 6, 6, -1, -1, none, code,
                                        QStringLiteral("Функция преобразования доступна в меню \"Действия\""));
    if (okpdOk) {
        NeedToBeEmptyIf(other, kP23);
        CheckCodeByDict(mxDicts::kOkpd2, mxDicts::CheckOkpByDict, code);
    }
    // Codes that fail their format count as absent here, so a malformed code for goods yields its
    // own error and this one.
    if (goods && !tnvedOk && !okpdOk)
        LogCellError(kP1 + QStringLiteral(", должно быть заполнено хотя бы одно из полей: ") +
                     Quoted(mxBigData::GetInputColumnName(38)) + QStringLiteral(", ") +
                     Quoted(mxBigData::GetInputColumnName(39)) + QLatin1Char('.'));

    // The activity code belongs to other subjects.
    VM_STEP(120);
    fCurrCol = 40;
    // The code is required for other subjects. For goods a filled code is reported as
    // must-be-empty and still validated.
    if (ReadStringCode(other, 2, 8, kP23, code)) {
        NeedToBeEmptyIf(goods, kP1);
        QString err;
        // The code's structure is checked first, and only a well-formed code is looked up in the
        // dictionary.
        if (mxUtils::CheckOkved(ScratchText(code), err))
            CheckCodeByDict(mxDicts::kOkved, mxDicts::CheckOkvedByDict, code);
        else
            LogCellError(err);
    }

    VM_STEP(130);
    fCurrCol = partCols::kNumber;
    // This is the participant number, 1 to 9999, the cell LinkCollector groups participant rows
    // by.
    NeedLongRanged(true, 1, 9999, none, n);
    fCurrCol = 42;
    ReadString(true, 128, none, text);
    fCurrCol = 43;
    NeedDate(true, none, number);
    fCurrCol = 44;
    if (ReadNumericCode(goods, 3, 3, -1, -1, kP1, code)) CheckCodeByDict(mxDicts::kOksm, mxDicts::CheckOksmByDict, code);

    // Place of shipment (goods only).
    VM_STEP(140);
    fCurrCol = 45;
    if (ReadNumericCode(false, 3, 3, -1, -1, none, code)) {
        NeedToBeEmptyIf(other, kP23);
        CheckCodeByDict(mxDicts::kOksm, mxDicts::CheckOksmByDict, code);
    }
    fCurrCol = 46;
    // The region is required only when the shipment country cell is exactly "643". The cell text
    // is compared as is.
    if (ReadNumericCode(ValueUtf8(45) == "643", 2, 2, -1, -1, kP643, code) && !code.empty()) {
        CheckCodeByDict(mxDicts::kRegion, mxDicts::CheckRegionByDict, code);
        NeedToBeEmptyIf(other, kP23);
    }
    for (fCurrCol = 47; fCurrCol <= 48; ++fCurrCol)
        if (ReadString(false, 50, none, text)) NeedToBeEmptyIf(other, kP23);
    // fCurrCol is set back to 48 because the loop leaves it at 49. The error itself is placed at
    // column 45 by LogCellErrorAt.
    fCurrCol = 48;
    // Example: goods with column 45 empty but a value in 47 get one error at 45 that names columns
    // 46–48.
    if (goods && ValueUtf8(45).empty() &&
        (!ValueUtf8(46).empty() || !ValueUtf8(47).empty() || !ValueUtf8(48).empty()))
        LogCellErrorAt(
            PlaceMessage(45, QStringLiteral("тип предмета сделки равен 1 и заполнено хотя бы одно из полей: ")), 45);

    // Place of the deal (any type).
    VM_STEP(150);
    fCurrCol = 49;
    if (ReadNumericCode(false, 3, 3, -1, -1, none, code)) CheckCodeByDict(mxDicts::kOksm, mxDicts::CheckOksmByDict, code);
    fCurrCol = 50;
    if (ReadNumericCode(ValueUtf8(49) == "643", 2, 2, -1, -1, kP643, code) && !code.empty())
        CheckCodeByDict(mxDicts::kRegion, mxDicts::CheckRegionByDict, code);
    for (fCurrCol = 51; fCurrCol <= 52; ++fCurrCol) ReadString(false, 50, none, text);
    fCurrCol = 52;
    // Unlike the shipment place, this rule applies to any subject type.
    if (ValueUtf8(49).empty() && (!ValueUtf8(50).empty() || !ValueUtf8(51).empty() || !ValueUtf8(52).empty()))
        LogCellErrorAt(PlaceMessage(49, QStringLiteral("заполнено хотя бы одно из полей: ")), 49);

    // Delivery terms (goods only) and the unit.
    VM_STEP(160);
    fCurrCol = 53;
    if (ReadStringCode(false, 3, 3, none, code)) {
        // Dictionary type 0 makes CheckCodeByDict skip the listed-code test and go straight to the
        // checker.
        CheckCodeByDict(0, mxDicts::CheckDealCondByDict, code);
        // Other subjects get this message only when the code passed its length check.
        if (other)
            LogCellError(kP23 + QStringLiteral(", поле ") + Quoted(CurrentColumnName()) +
                         QStringLiteral(" заполняться не должно."));
    }
    fCurrCol = 54;
    if (ReadStringCode(true, 3, 3, none, code)) CheckCodeByDict(mxDicts::kOkei, mxDicts::CheckOkeiByDict, code);

    VM_STEP(170);
    fCurrCol = 55;
    // Column 55 uses kind 1 and must be a positive integer. Columns 56 and 57 use kind 0: digits
    // only, zero allowed.
    NeedInteger(true, 15, 1, none, number);
    fCurrCol = 56;
    NeedInteger(true, 15, 0, none, number);
    fCurrCol = 57;
    NeedInteger(true, 15, 0, none, number);

    // The deal date lies in the reporting year.
    VM_STEP(180);
    fCurrCol = 58;
    double date = 0;
    if (NeedDate(true, none, date)) {
        const int32_t year = mxUtils::OrgData()->RepYear;
        // A reporting year of 0 turns the check off. Otherwise a date whose year differs from
        // RepYear logs an error.
        if (year != 0 && mZvCommonCalc::SerialToDate(date).year() != year)
            LogCellError(QStringLiteral("Дата сделки должна быть в пределах отчетного периода (отчетный год: %1, "
                                        "дата сделки: %2).")
                             .arg(QString::number(year), mZvCommonCalc::DateToString(Value::date(date))));
    }
    VM_PROC_END(QStringLiteral("DataProcessor"), QStringLiteral("CheckObjectColumns"))
}
