// The rules of the deal: columns 1 to 35 of the current row.
#include "processing/data_processor.h"

#include "data/document/column_catalog.h"
#include "data/document/deal_codes.h"
#include "processing/cell_view.h"
#include "processing/checks/rule_texts.h"
#include "shared/program_error.h"

#include <cmath>

using ruleTexts::Quoted;

// Validates columns 1 to 35 of the current row against the deal rules. It sets fCurrCol before
// each validator call, because every validator reads and reports on the cell that fCurrCol names.
// The groups run in column order, marked by VM_STEP. Beyond single-cell checks it enforces
// cross-column rules: grounds 4–5 against features 7–11, the side code against the name code, all
// nine source flags once any is filled, and income against expenses. Values from failed reads are
// reset to zero, so the cross checks treat them as unset.
void DataProcessor::CheckDealColumns() {
    VM_PROC_BEGIN
    const QString none;
    int32_t n = 0;
    std::string_view text;
    double amount = 0;

    VM_STEP(100);
    fCurrCol = 1;
    NeedLongRanged(true, 1, 999999, none, n);
    fCurrCol = 2;
    NeedLongRanged(false, 0, 3, none, n);

    // Grounds (121-124) and features of a deal between dependent parties (131-135).
    VM_STEP(110);
    int32_t flag4 = 0, flag5 = 0;
    for (fCurrCol = 3; fCurrCol <= 6; ++fCurrCol) {
        int32_t f = 0;
        // A missing or invalid flag counts as 0, so only a valid "1" in column 4 or 5 can trigger
        // the conflict below.
        if (!NeedFlag(true, none, f)) f = 0;
        if (fCurrCol == 4) flag4 = f;
        if (fCurrCol == 5) flag5 = f;
    }
    bool anyFeature = false;
    for (fCurrCol = 7; fCurrCol <= 11; ++fCurrCol) {
        int32_t f = 0;
        // The loop does not stop at the first 1, so every feature column still gets its own flag
        // check.
        if (NeedFlag(true, none, f) && f == 1) anyFeature = true;
    }
    // Example: column 4 = 1 and column 9 = 1 give one row error, while column 4 = 1 with columns
    // 7–11 all 0 give none.
    if ((flag4 == 1 || flag5 == 1) && anyFeature)
        LogRowError(QStringLiteral("Одновременное заполнение цифрой \"1\" любого из пунктов 122-123 с любым пунктом "
                                   "131-135 раздела 1А не допускается."));

    VM_STEP(120);
    fCurrCol = 12;
    NeedFlag(true, none, n);

    // Deal name code (210) and the taxpayer's side (211), which the name code must allow.
    VM_STEP(130);
    std::string_view nameCode, sideCode;
    fCurrCol = 13;
    const bool nameOk = ReadNumericCode(true, 3, 3, 1, 32, none, nameCode);
    fCurrCol = 14;
    const bool sideOk = ReadNumericCode(true, 3, 3, 1, 52, none, sideCode);
    // The pairing is checked only when both codes passed their own format and range checks, so a
    // malformed code yields just its own cell error.
    if (nameOk && sideOk) {
        QString err, namesForSide, sidesForName;
        cellView::AssignTo(fNameCode, nameCode);
        cellView::AssignTo(fSideCode, sideCode);
        if (!mxBigData::IsDealSideCodeMatchesToNameCode(fSideCode, fNameCode, true, err, namesForSide, sidesForName)) {
            QString msg = err + QLatin1Char('.');
            if (!sidesForName.isEmpty())
                msg += QStringLiteral(" Допустимы следующие коды стороны сделки: ") + sidesForName + QLatin1Char('.');
            LogCellError(msg);
        }
    }

    VM_STEP(140);
    fCurrCol = 15;
    int32_t regulated = 0;
    // An invalid flag counts as 0, which leaves column 16 optional; only a valid 1 makes it
    // required.
    if (!NeedFlag(true, none, regulated)) regulated = 0;
    fCurrCol = 16;
    ReadString(regulated == 1, 255, QStringLiteral("Если Признак определения цены сделки (220) равен 1"), text);
    fCurrCol = 17;
    ReadNumericCode(true, 1, 1, 0, 4, none, text);
    fCurrCol = 18;
    ReadString(false, 255, none, text);
    fCurrCol = 19;
    ReadNumericCode(false, 2, 2, 1, 8, none, text);
    fCurrCol = 20;
    ReadString(false, 255, none, text);

    // Information sources (251-259): all nine once any is filled, whatever its content.
    VM_STEP(150);
    bool sourcesFilled = false;
    // The scan stops at the first non-empty cell, and any content counts, even text that then
    // fails the flag check.
    for (int32_t c = 21; c <= 29 && !sourcesFilled; ++c) sourcesFilled = !ValueUtf8(c).empty();
    const QString sourcesPrefix =
        QStringLiteral("Если хотя бы одно из полей \"Код источника информации (251-259)\" заполнено");
    // With none filled every call passes. With one filled, each empty cell of the nine logs the
    // prefixed required message.
    for (fCurrCol = 21; fCurrCol <= 29; ++fCurrCol) NeedFlag(sourcesFilled, sourcesPrefix, n);

    VM_STEP(160);
    fCurrCol = 30;
    NeedLongRanged(true, 1, 999, none, n);
    fCurrCol = 31;
    ReadString(false, 255, none, text);

    // Income and expenses cannot both be non-zero.
    VM_STEP(170);
    double income = 0, expenses = 0;
    fCurrCol = 32;
    if (!NeedInteger(true, 15, 0, none, income)) income = 0;
    fCurrCol = 33;
    NeedInteger(false, 15, 0, none, amount);
    fCurrCol = 34;
    if (!NeedInteger(true, 15, 0, none, expenses)) expenses = 0;
    // The 0.0001 tolerance decides non-zero. For example, income 500 with expenses 0 passes, while
    // 500 with 20 logs an error while fCurrCol is still 34.
    if (std::fabs(income) > 0.0001 && std::fabs(expenses) > 0.0001)
        LogCellError(QStringLiteral("Значения в колонках ") + Quoted(mxBigData::GetInputColumnName(32)) +
                     QStringLiteral(" и ") + Quoted(mxBigData::GetInputColumnName(34)) +
                     QStringLiteral(" не могут быть одновременно отличны от нуля."));
    fCurrCol = 35;
    NeedInteger(false, 15, 0, none, amount);
    VM_PROC_END(QStringLiteral("DataProcessor"), QStringLiteral("CheckDealColumns"))
}
