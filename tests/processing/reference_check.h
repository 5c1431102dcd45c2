/*
 * Walks every row of a RawTable and checks the cells of the deal, subject and participant columns
 * against format, length, range and dictionary rules, recording each problem as a Finding. The
 * Need* validators read and report on the cell at fCurrRow and fCurrCol, so each step sets
 * fCurrCol before calling one. Their bool result tells the caller whether the cell was filled and
 * accepted, and later rules depend on it. While rows are walked, AddLinkRow remembers the first
 * row of each deal number and each participant number and collects mismatches from later rows. Run
 * adds those link findings after all rows and stops adding once more than kErrorLimit findings
 * exist.
 */
#pragma once
// The reference implementation of the data check: the check as it was before it read rows in bulk,
// kept here unchanged in what it finds (a QString per cell through RawTable::GetCell, numbers
// through QString::toInt/toDouble, links joined per row), but for the coded cells (subject type,
// flags), which rules and links take as the whole numbers they hold. Tests run it beside
// DataProcessor::CheckData and compare the findings. Findings go into a list instead of the error
// store; the error limit stops it at the same point.
#include "data/dicts/dicts.h"
#include "data/document/column_catalog.h"
#include "data/document/deal_codes.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "data/taxpayer/org_data_check.h"
#include "shared/common_calc.h"
#include "shared/mx_utils.h"
#include "shared/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace referencecheck {

// One finding: row number, column (0 for a row error), text.
struct Finding {
    // Table row, counted from 1 as Run walks the rows.
    int32_t row;
    int32_t col;
    QString text;
};

class ReferenceCheck {
public:
    // Keeps a pointer to the table without owning it, so the table must outlive the check.
    explicit ReferenceCheck(RawTable& t) : Table(&t) {}

    // The whole check: every row's rules, then the links between rows.
    std::vector<Finding> Run() {
        // Clears the findings, the limit latch and the first-row maps, so the limit and the first
        // occurrences are counted from this run.
        m_findings.clear();
        m_limit = false;
        m_deals.clear();
        m_parts.clear();
        m_rowsCollected = 0;
        const int32_t rows = Table->RowsCount();
        // Rows are numbered 1 to RowsCount inclusive.
        for (int32_t r = 1; r <= rows; ++r) {
            fCurrRow = r;
            CheckDealColumns();
            CheckObjectColumns();
            CheckParticipantColumns();
            // AddLinkRow reads cells of fCurrRow and records it as the row of its findings, so it
            // must point at row r.
            fCurrRow = r;
            AddLinkRow();
            // The limit is tested after the row's links were collected, so the row that passes the
            // limit still had its links stored. Once the loop breaks here, the test below skips
            // every link finding.
            if (Exceeded()) break;
        }
        // Link findings follow all cell findings: first all deal mismatches, then all participant
        // mismatches, each group in the order of the later row.
        if (!Exceeded()) {
            // The limit is tested before each row's findings, as the row walks of the link checks do.
            for (const LinkFinding& f : m_dealFindings) {
                if (Exceeded()) break;
                // Example: deal number 5 first seen at row 3 and differing at row 7 in columns 4
                // and 10 gives two findings, (7, 4) and (7, 10), both naming row 3.
                const QString msg = QStringLiteral("Значение должно совпадать со значением в строке %1.").arg(f.firstRow);
                // One LinkFinding can add several findings, and the limit is tested only between
                // LinkFindings, so the list can end more than one past the limit.
                for (const int32_t c : f.cols) m_findings.push_back({f.row, c, msg});
            }
            for (const PartFinding& f : m_partFindings) {
                if (Exceeded()) break;
                m_findings.push_back({f.row, 0, f.text});
            }
        }
        return m_findings;
    }

private:
    static constexpr int32_t kErrorLimit = 10000;
    // Latches once the list holds more than 10000 findings, that is at 10001, and stays latched
    // until Run clears m_limit.
    bool Exceeded() {
        if (int32_t(m_findings.size()) > kErrorLimit) m_limit = true;
        return m_limit;
    }

    RawTable* Table;
    // Current cell: GetCurrent, LogCellError and CurrentColumnName all use this pair.
    int32_t fCurrRow = 0;
    int32_t fCurrCol = 0;
    std::vector<Finding> m_findings;
    bool m_limit = false;

    // Trims the stored text and treats a lone "-" as empty, so " - " reads as "", while "--" is
    // kept.
    static QString ReadAsValue(const QString& stored) {
        QString t = stored.trimmed();
        if (t.size() == 1 && t.at(0) == QLatin1Char('-')) t.clear();
        return t;
    }
    // Turns "/" and "-" separators into points, so dd/mm/yyyy and dd-mm-yyyy reach the date parser
    // as dd.mm.yyyy.
    static QString WithDatePoints(QString text) {
        text.replace(QLatin1Char('/'), QLatin1Char('.'));
        text.replace(QLatin1Char('-'), QLatin1Char('.'));
        return text;
    }
    static QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

    QString GetCurrent() { return ReadAsValue(Table->GetCell(fCurrRow, fCurrCol)); }
    // Reads another column of the current row without moving fCurrCol.
    QString GetCell(int32_t aCol) { return ReadAsValue(Table->GetCell(fCurrRow, aCol)); }
    QString CurrentColumnName() { return mxBigData::GetInputColumnName(fCurrCol); }
    void LogCellError(const QString& aErrText) { m_findings.push_back({fCurrRow, fCurrCol, aErrText}); }
    // A column of -1 means the current column. Other values let a finding be placed on a column
    // other than the one being checked.
    void LogCellErrorAt(const QString& aErrText, int32_t aColNum) {
        m_findings.push_back({fCurrRow, aColNum == -1 ? fCurrCol : aColNum, aErrText});
    }
    void LogRowError(const QString& aErrText) { m_findings.push_back({fCurrRow, 0, aErrText}); }

    // --- Validators.
    QString RequiredMessage(const QString& aAbsentErrorPrefix) {
        // An empty prefix gives the plain required-field message. Otherwise the message names the
        // current column after the condition in the prefix.
        if (aAbsentErrorPrefix.isEmpty()) return QStringLiteral("Это поле должно быть заполнено.");
        return aAbsentErrorPrefix + QStringLiteral(", поле ") + Quoted(CurrentColumnName()) +
               QStringLiteral(" должно быть заполнено.");
    }

    // An empty optional cell is accepted and returns an empty rValue. A maximum below 1 turns the
    // length test off. On failure rValue keeps its previous content.
    bool NeedString(bool aRequired, int32_t aMaxLength, const QString& aAbsentErrorPrefix, QString& rValue) {
        const QString v = GetCurrent();
        if (v.isEmpty() && aRequired) {
            LogCellError(RequiredMessage(aAbsentErrorPrefix));
            return false;
        }
        if (aMaxLength >= 1 && v.size() > aMaxLength) {
            LogCellError(QStringLiteral("Максимально допустимая длина этого значения составляет ") +
                         mxUtils::DeclineNumber_Chars(aMaxLength) + QStringLiteral(" (длина имеющегося значения: ") +
                         QString::number(v.size()) + QStringLiteral(")."));
            return false;
        }
        rValue = v;
        return true;
    }

    // An empty cell returns false even when it is optional, just without a finding, so true means
    // the cell is filled and valid. Value bounds take part only when positive, and the code is
    // compared as a number, so leading zeros are allowed. Example for column 13 (length 3, values
    // 1 to 32): "033" is bad because 33 > 32, and "0a1" is bad because it is not all digits.
    bool NeedNumericCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength, int32_t aMinValue,
                         int32_t aMaxValue, const QString& aAbsentErrorPrefix, QString& rValue,
                         const QString& aHint = QString()) {
        const QString v = GetCurrent();
        if (v.isEmpty()) {
            if (aRequired) LogCellError(RequiredMessage(aAbsentErrorPrefix));
            return false;
        }
        bool bad = v.size() < aMinLength || v.size() > aMaxLength || !mZvCommonCalc::IsAllDigits(v);
        if (!bad && (aMinValue > 0 || aMaxValue > 0)) {
            const double n = v.toDouble();
            bad = (aMinValue > 0 && n < aMinValue) || (aMaxValue > 0 && n > aMaxValue);
        }
        if (!bad) {
            rValue = v;
            return true;
        }
        // The message calls a bound stated when it is 0 or more, while the test above uses only
        // positive bounds. So column 17 (length 1, 0 to 4) reports the range 0 to 4, and a code
        // with -1 bounds reports only its length.
        const int32_t len = aMinLength;
        const bool minStated = aMinValue >= 0;
        const bool maxStated = aMaxValue >= 0;
        // Bounds are printed through mxUtils::ZeroPadNumber with the minimum length as width.
        const auto pad = [len](int32_t x) { return mxUtils::ZeroPadNumber(x, len); };
        QString msg = QStringLiteral("Значение должно быть числовым кодом");
        // When the lengths differ, only the length range is reported, without value bounds.
        if (aMinLength != aMaxLength) {
            msg += QStringLiteral(" длиной от %1 до %2 цифр").arg(aMinLength).arg(aMaxLength);
        } else if (len <= 1) {
            if (minStated && maxStated)
                msg += QStringLiteral(" в диапазоне от ") + pad(aMinValue) + QStringLiteral(" до ") + pad(aMaxValue);
            else if (minStated)
                msg += QStringLiteral(" не меньше ") + pad(aMinValue);
            else if (maxStated)
                msg += QStringLiteral(", не превышающим ") + pad(aMaxValue);
            else
                msg += QStringLiteral(" длиной ") + mxUtils::DeclineNumber_Digits(1);
        } else {
            msg += QStringLiteral(" длиной ") + mxUtils::DeclineNumber_Digits(len);
            if (minStated && maxStated)
                msg += QStringLiteral(", в диапазоне от ") + pad(aMinValue) + QStringLiteral(" до ") + pad(aMaxValue);
            else if (minStated)
                msg += QStringLiteral(" и не меньше ") + pad(aMinValue);
            else if (maxStated)
                msg += QStringLiteral(" и не превышать ") + pad(aMaxValue);
        }
        // The hint follows the main text after a period, and the closing period is added once for
        // both.
        if (!aHint.isEmpty()) msg += QStringLiteral(". ") + aHint;
        LogCellError(msg + QLatin1Char('.'));
        return false;
    }

    // Checks the length only, so any characters pass. An empty cell returns false, as in
    // NeedNumericCode.
    bool NeedStringCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength, const QString& aAbsentErrorPrefix,
                        QString& rValue) {
        const QString v = GetCurrent();
        if (v.isEmpty()) {
            if (aRequired) LogCellError(RequiredMessage(aAbsentErrorPrefix));
            return false;
        }
        if (v.size() < aMinLength || v.size() > aMaxLength) {
            if (aMinLength == aMaxLength)
                LogCellError(QStringLiteral("Длина должна составлять ровно ") +
                             mxUtils::DeclineNumber_Chars(aMinLength) + QLatin1Char('.'));
            else
                LogCellError(
                    QStringLiteral("Длина должна составлять от %1 до %2 символов.").arg(aMinLength).arg(aMaxLength));
            return false;
        }
        rValue = v;
        return true;
    }

    // Spaces are removed first, so "1 000" reads as 1000. The all-digits test rejects signs and
    // fractions, and toInt fails on values beyond the int range, so an overflowing number gets the
    // same integer message.
    bool NeedLong(bool aRequired, const QString& aAbsentErrorPrefix, int32_t& rValue) {
        QString v = GetCurrent();
        if (v.isEmpty()) {
            if (aRequired) LogCellError(RequiredMessage(aAbsentErrorPrefix));
            return false;
        }
        v.remove(QLatin1Char(' '));
        bool ok = mZvCommonCalc::IsAllDigits(v);
        const int32_t n = ok ? v.toInt(&ok) : 0;
        if (!ok) {
            LogCellError(QStringLiteral("Значение должно быть целым числом."));
            return false;
        }
        rValue = n;
        return true;
    }

    bool NeedLongRanged(bool aRequired, int32_t aMin, int32_t aMax, const QString& aAbsentErrorPrefix,
                        int32_t& rValue) {
        int32_t n = 0;
        if (!NeedLong(aRequired, aAbsentErrorPrefix, n)) return false;
        // An upper bound of -1 together with a lower bound above it means no upper bound, and only
        // the minimum is checked.
        if (aMax == -1 && aMin > aMax) {
            if (n < aMin) {
                LogCellError(aMin == 1 ? QStringLiteral("Значение должно быть положительным числом.")
                                       : QStringLiteral("Значение должно быть числом, не менее %1.").arg(aMin));
                return false;
            }
        } else if (n < aMin || n > aMax) {
            // Bounds one apart get the "either value" wording. Example: 1 and 2 for the residence
            // sign. Other ranges get the "from–to" wording.
            LogCellError(aMax - aMin == 1
                             ? QStringLiteral("Значение должно быть числом %1 или %2.").arg(aMin).arg(aMax)
                             : QStringLiteral("Значение должно быть числом в диапазоне от %1 до %2.").arg(aMin).arg(aMax));
            return false;
        }
        rValue = n;
        return true;
    }

    // A kind of 1 asks for a positive integer and 0 for any unsigned integer. A maximum digit
    // count below 0 means no digit limit. The length limit of NeedString is turned off by the 0
    // passed there.
    bool NeedInteger(bool aRequired, int32_t aMaxDigits, int32_t aKind, const QString& aAbsentErrorPrefix,
                     double& rValue) {
        QString v;
        if (!NeedString(aRequired, 0, aAbsentErrorPrefix, v)) return false;
        // An empty cell that is not required counts as 0 and is accepted.
        if (v.isEmpty()) {
            rValue = 0;
            return true;
        }
        // Only kind 1 strips a leading minus before the digit test, and the n < 1 test below then
        // rejects it. So "-5" and "0" both get the positive-number message, while in kind 0 a
        // minus fails the digit test.
        const QString digits = aKind == 1 && v.startsWith(QLatin1Char('-')) ? v.mid(1) : v;
        bool ok = !digits.isEmpty() && mZvCommonCalc::IsAllDigits(digits) &&
                  (aMaxDigits < 0 || digits.size() <= aMaxDigits);
        const double n = ok ? v.toDouble(&ok) : 0;
        if (ok && aKind == 1 && n < 1) ok = false;
        if (!ok) {
            QString msg = QStringLiteral("Значение должно быть ");
            msg += aKind == 1 ? QStringLiteral("целым положительным числом ") : QStringLiteral("целым числом ");
            if (aMaxDigits >= 0) msg += QStringLiteral("не более чем из %1 цифр ").arg(aMaxDigits);
            LogCellError(msg + QLatin1Char('.'));
            return false;
        }
        rValue = n;
        return true;
    }

    // Unlike the other validators, an empty optional flag is accepted as 0. Only the exact texts
    // "0" and "1" are valid.
    bool NeedFlag(bool aRequired, const QString& aAbsentErrorPrefix, int32_t& rValue) {
        const QString v = GetCurrent();
        if (v.isEmpty()) {
            if (aRequired) {
                LogCellError(RequiredMessage(aAbsentErrorPrefix));
                return false;
            }
            rValue = 0;
            return true;
        }
        if (v == QLatin1String("0") || v == QLatin1String("1")) {
            rValue = v == QLatin1String("1") ? 1 : 0;
            return true;
        }
        LogCellError(QStringLiteral("Значение должно быть 0 или 1."));
        return false;
    }

    // Any parse result whose kind is not Date is rejected. rValue receives the date's serial
    // number from Value::number.
    bool NeedDate(bool aRequired, const QString& aAbsentErrorPrefix, double& rValue) {
        const QString v = GetCurrent();
        if (v.isEmpty()) {
            if (aRequired) LogCellError(RequiredMessage(aAbsentErrorPrefix));
            return false;
        }
        const Value date = mZvCommonCalc::StringToDate(WithDatePoints(v), Value());
        if (date.kind() != Value::Kind::Date) {
            LogCellError(QStringLiteral("Значение должно быть датой в формате ДД.ММ.ГГГГ."));
            return false;
        }
        rValue = date.number();
        return true;
    }

    // Returns true only when the condition holds and the cell is empty. A false condition also
    // returns false, so callers use it only for the finding it may log.
    bool NeedToBeEmptyIf(bool aCondition, const QString& aPrefix) {
        if (!aCondition) return false;
        if (GetCurrent().isEmpty()) return true;
        LogCellError(aPrefix + QStringLiteral(", поле ") + Quoted(CurrentColumnName()) +
                     QStringLiteral(" должно быть пустым."));
        return false;
    }

    // An empty code passes. Otherwise the dictionary check supplies the message, which is logged
    // at the current column.
    bool CheckOksm(const QString& aCode) {
        if (aCode.isEmpty()) return true;
        QString err;
        if (mxDicts::CheckOksmByDict(aCode, err)) return true;
        LogCellError(err);
        return false;
    }

    // --- The deal: columns 1 to 35.
    void CheckDealColumns() {
        const QString none;
        int32_t n = 0;
        QString text;
        double amount = 0;
        // Column 1 holds the deal number and is required, from 1 to 999999. AddLinkRow keys the
        // deal links by this cell.
        fCurrCol = 1;
        NeedLongRanged(true, 1, 999999, none, n);
        fCurrCol = 2;
        NeedLongRanged(false, 0, 3, none, n);
        int32_t flag4 = 0, flag5 = 0;
        // Columns 3 to 6 are required flags. An invalid flag counts as 0 for the combination rule
        // below.
        for (fCurrCol = 3; fCurrCol <= 6; ++fCurrCol) {
            int32_t f = 0;
            if (!NeedFlag(true, none, f)) f = 0;
            if (fCurrCol == 4) flag4 = f;
            if (fCurrCol == 5) flag5 = f;
        }
        bool anyFeature = false;
        // Only a valid "1" in columns 7 to 11 sets anyFeature.
        for (fCurrCol = 7; fCurrCol <= 11; ++fCurrCol) {
            int32_t f = 0;
            if (NeedFlag(true, none, f) && f == 1) anyFeature = true;
        }
        // A row error: column 4 or 5 equal to 1 together with any of columns 7 to 11 equal to 1.
        if ((flag4 == 1 || flag5 == 1) && anyFeature)
            LogRowError(QStringLiteral("Одновременное заполнение цифрой \"1\" любого из пунктов 122-123 с любым "
                                       "пунктом 131-135 раздела 1А не допускается."));
        fCurrCol = 12;
        NeedFlag(true, none, n);
        QString nameCode, sideCode;
        fCurrCol = 13;
        const bool nameOk = NeedNumericCode(true, 3, 3, 1, 32, none, nameCode);
        fCurrCol = 14;
        const bool sideOk = NeedNumericCode(true, 3, 3, 1, 52, none, sideCode);
        // The name and side codes are matched only when both are valid. The finding lands on
        // column 14 because fCurrCol is still 14.
        if (nameOk && sideOk) {
            QString err, namesForSide, sidesForName;
            if (!mxBigData::IsDealSideCodeMatchesToNameCode(sideCode, nameCode, true, err, namesForSide,
                                                            sidesForName)) {
                QString msg = err + QLatin1Char('.');
                if (!sidesForName.isEmpty())
                    msg += QStringLiteral(" Допустимы следующие коды стороны сделки: ") + sidesForName + QLatin1Char('.');
                LogCellError(msg);
            }
        }
        fCurrCol = 15;
        int32_t regulated = 0;
        // An invalid or empty flag counts as 0, so column 16 becomes required only for a valid
        // "1".
        if (!NeedFlag(true, none, regulated)) regulated = 0;
        fCurrCol = 16;
        NeedString(regulated == 1, 255, QStringLiteral("Если Признак определения цены сделки (220) равен 1"), text);
        fCurrCol = 17;
        NeedNumericCode(true, 1, 1, 0, 4, none, text);
        fCurrCol = 18;
        NeedString(false, 255, none, text);
        fCurrCol = 19;
        NeedNumericCode(false, 2, 2, 1, 8, none, text);
        fCurrCol = 20;
        NeedString(false, 255, none, text);
        bool sourcesFilled = false;
        // Scans the raw cells of columns 21 to 29 and stops at the first filled one. If any is
        // filled, all nine become required flags, and each blank one gets a finding with the
        // prefix.
        for (int32_t c = 21; c <= 29 && !sourcesFilled; ++c) sourcesFilled = !GetCell(c).isEmpty();
        const QString sourcesPrefix =
            QStringLiteral("Если хотя бы одно из полей \"Код источника информации (251-259)\" заполнено");
        for (fCurrCol = 21; fCurrCol <= 29; ++fCurrCol) NeedFlag(sourcesFilled, sourcesPrefix, n);
        fCurrCol = 30;
        NeedLongRanged(true, 1, 999, none, n);
        fCurrCol = 31;
        NeedString(false, 255, none, text);
        double income = 0, expenses = 0;
        fCurrCol = 32;
        // Invalid income or expenses count as 0, so the rule below sees only accepted values.
        if (!NeedInteger(true, 15, 0, none, income)) income = 0;
        fCurrCol = 33;
        NeedInteger(false, 15, 0, none, amount);
        fCurrCol = 34;
        if (!NeedInteger(true, 15, 0, none, expenses)) expenses = 0;
        // Both values beyond 0.0001 in size give a finding on column 34. Example: income 100 and
        // expenses 5 is an error, while income 100 and expenses 0 is not.
        if (std::fabs(income) > 0.0001 && std::fabs(expenses) > 0.0001)
            LogCellError(QStringLiteral("Значения в колонках ") + Quoted(mxBigData::GetInputColumnName(32)) +
                         QStringLiteral(" и ") + Quoted(mxBigData::GetInputColumnName(34)) +
                         QStringLiteral(" не могут быть одновременно отличны от нуля."));
        fCurrCol = 35;
        NeedInteger(false, 15, 0, none, amount);
    }

    // --- The subject: columns 36 to 58.
    QString PlaceMessage(int32_t place, const QString& condition) {
        // Names the three columns after place. Example: place 45 lists columns 46, 47 and 48 after
        // the condition text.
        QStringList others;
        for (int32_t c = place + 1; c <= place + 3; ++c) others << Quoted(mxBigData::GetInputColumnName(c));
        return QStringLiteral("Заполнение поля ") + Quoted(mxBigData::GetInputColumnName(place)) +
               QStringLiteral(" обязательно, если ") + condition + others.join(QStringLiteral(", ")) + QLatin1Char('.');
    }

    void CheckObjectColumns() {
        const QString kP1 = QStringLiteral("Если тип предмета сделки равен 1");
        const QString kP23 = QStringLiteral("Если тип предмета сделки равен 2 или 3");
        const QString kP643 = QStringLiteral("Если код ОКСМ равен 643");
        const QString none;
        int32_t n = 0;
        double number = 0;
        QString text, err;
        // Runs a dictionary check and logs its message at whatever column is current when it is
        // called.
        const auto byDict = [this, &err](bool (*check)(const QString&, QString&), const QString& code) {
            if (!check(code, err)) LogCellError(err);
        };
        fCurrCol = 36;
        int32_t type = 0;
        // An invalid type becomes 0, so it is neither goods nor other, and every rule that depends
        // on the type is skipped.
        if (!NeedLongRanged(true, 1, 3, none, type)) type = 0;
        const bool goods = type == 1;
        const bool other = type == 2 || type == 3;
        fCurrCol = 37;
        NeedString(true, 512, none, text);
        fCurrCol = 38;
        QString code;
        const bool tnvedOk = NeedNumericCode(false, 10, 10, -1, -1, none, code);
        // Runs only for a filled and valid code. The emptiness rule and the dictionary check both
        // run, so one cell can get two findings.
        if (tnvedOk) {
            NeedToBeEmptyIf(other, kP23);
            byDict(mxDicts::CheckTnvedByDict, code);
        }
        fCurrCol = 39;
        const bool okpdOk = NeedNumericCode(false, 6, 6, -1, -1, none, code,
                                            QStringLiteral("Функция преобразования доступна в меню \"Действия\""));
        if (okpdOk) {
            NeedToBeEmptyIf(other, kP23);
            byDict(mxDicts::CheckOkpByDict, code);
        }
        // Logged at column 39, where fCurrCol still points. An invalid code counts as missing here
        // too, so the row gets the format finding as well as this one.
        if (goods && !tnvedOk && !okpdOk)
            LogCellError(kP1 + QStringLiteral(", должно быть заполнено хотя бы одно из полей: ") +
                         Quoted(mxBigData::GetInputColumnName(38)) + QStringLiteral(", ") +
                         Quoted(mxBigData::GetInputColumnName(39)) + QLatin1Char('.'));
        fCurrCol = 40;
        // Column 40 is required for types 2 and 3 and must be empty for type 1. Its format is
        // checked by mxUtils::CheckOkved before the dictionary lookup.
        if (NeedStringCode(other, 2, 8, kP23, code)) {
            NeedToBeEmptyIf(goods, kP1);
            if (mxUtils::CheckOkved(code, err))
                byDict(mxDicts::CheckOkvedByDict, code);
            else
                LogCellError(err);
        }
        fCurrCol = 41;
        NeedLongRanged(true, 1, 9999, none, n);
        fCurrCol = 42;
        NeedString(true, 128, none, text);
        fCurrCol = 43;
        NeedDate(true, none, number);
        fCurrCol = 44;
        if (NeedNumericCode(goods, 3, 3, -1, -1, kP1, code)) CheckOksm(code);
        fCurrCol = 45;
        if (NeedNumericCode(false, 3, 3, -1, -1, none, code)) {
            NeedToBeEmptyIf(other, kP23);
            CheckOksm(code);
        }
        fCurrCol = 46;
        // Column 46 is required only when column 45 holds exactly "643" after trimming.
        if (NeedNumericCode(GetCell(45) == QLatin1String("643"), 2, 2, -1, -1, kP643, code) && !code.isEmpty()) {
            byDict(mxDicts::CheckRegionByDict, code);
            NeedToBeEmptyIf(other, kP23);
        }
        for (fCurrCol = 47; fCurrCol <= 48; ++fCurrCol)
            if (NeedString(false, 50, none, text)) NeedToBeEmptyIf(other, kP23);
        fCurrCol = 48;
        // For goods, a blank column 45 with any of columns 46 to 48 filled gives a finding placed
        // on column 45.
        if (goods && GetCell(45).isEmpty() &&
            (!GetCell(46).isEmpty() || !GetCell(47).isEmpty() || !GetCell(48).isEmpty()))
            LogCellErrorAt(
                PlaceMessage(45, QStringLiteral("тип предмета сделки равен 1 и заполнено хотя бы одно из полей: ")), 45);
        fCurrCol = 49;
        if (NeedNumericCode(false, 3, 3, -1, -1, none, code)) CheckOksm(code);
        fCurrCol = 50;
        if (NeedNumericCode(GetCell(49) == QLatin1String("643"), 2, 2, -1, -1, kP643, code) && !code.isEmpty())
            byDict(mxDicts::CheckRegionByDict, code);
        for (fCurrCol = 51; fCurrCol <= 52; ++fCurrCol) NeedString(false, 50, none, text);
        fCurrCol = 52;
        // The same rule for columns 49 to 52 applies whatever the subject type.
        if (GetCell(49).isEmpty() && (!GetCell(50).isEmpty() || !GetCell(51).isEmpty() || !GetCell(52).isEmpty()))
            LogCellErrorAt(PlaceMessage(49, QStringLiteral("заполнено хотя бы одно из полей: ")), 49);
        fCurrCol = 53;
        if (NeedStringCode(false, 3, 3, none, code)) {
            byDict(mxDicts::CheckDealCondByDict, code);
            // A filled column 53 in a type 2 or 3 row is reported after its dictionary check, so
            // it may get two findings.
            if (other)
                LogCellError(kP23 + QStringLiteral(", поле ") + Quoted(CurrentColumnName()) +
                             QStringLiteral(" заполняться не должно."));
        }
        fCurrCol = 54;
        if (NeedStringCode(true, 3, 3, none, code)) byDict(mxDicts::CheckOkeiByDict, code);
        fCurrCol = 55;
        // Column 55 must be a positive integer. Columns 56 and 57 accept 0 but no minus sign.
        NeedInteger(true, 15, 1, none, number);
        fCurrCol = 56;
        NeedInteger(true, 15, 0, none, number);
        fCurrCol = 57;
        NeedInteger(true, 15, 0, none, number);
        fCurrCol = 58;
        double date = 0;
        if (NeedDate(true, none, date)) {
            const int32_t year = mxUtils::OrgData()->RepYear;
            // A reporting year of 0 turns the year rule off. Otherwise a deal date in any other
            // year gets a finding naming both the year and the date.
            if (year != 0 && mZvCommonCalc::SerialToDate(date).year() != year)
                LogCellError(QStringLiteral("Дата сделки должна быть в пределах отчетного периода (отчетный год: %1, "
                                            "дата сделки: %2).")
                                 .arg(QString::number(year), mZvCommonCalc::DateToString(Value::date(date))));
        }
    }

    // --- The participant: columns 59 to 91.
    int32_t RecognizePartPersonType() {
        struct KindColumn {
            int32_t col;
            int32_t kind;
        };
        // The first filled column decides: columns 61 and 62 mean kind 2, columns 69 to 71 mean
        // kind 1. Organisation columns come first, so they win when both groups are filled. With
        // none filled the result is 0.
        static constexpr KindColumn kKindColumns[] = {{61, 2}, {62, 2}, {69, 1}, {70, 1}, {71, 1}};
        for (const KindColumn& k : kKindColumns)
            if (!GetCell(k.col).isEmpty()) return k.kind;
        return 0;
    }

    void CheckParticipantColumns() {
        int32_t kind = RecognizePartPersonType();
        // An unknown kind gives a row error and the row is then checked as an organisation.
        if (kind == 0) {
            LogRowError(QStringLiteral("Не удается установить тип участника сделки (юридическое или физическое "
                                       "лицо). Не заполнены ни одна из следующих колонок: \"Наименование "
                                       "организации\", \"ИНН организации\", \"Фамилия\", \"Имя\", \"Отчество\". По "
                                       "умолчанию предполагается тип \"Юридическое лицо\"."));
            kind = 2;
        }
        if (kind == 2)
            CheckOrganisationColumns();
        else
            CheckPersonColumns();
    }

    void CheckOrganisationColumns() {
        const QString kPR = QStringLiteral("Если организация является резидентом (признак = 1)");
        const QString none;
        QString code, text;
        fCurrCol = 59;
        int32_t resident = 0;
        // An invalid residence sign becomes 0, so neither the resident nor the non-resident rules
        // apply.
        if (!NeedLongRanged(true, 1, 2, none, resident)) resident = 0;
        fCurrCol = 60;
        if (NeedNumericCode(true, 3, 3, -1, -1, none, code)) CheckOksm(code);
        fCurrCol = 61;
        NeedString(true, 1000, none, text);
        fCurrCol = 62;
        // Columns 62 (10 digits) and 63 (9 digits) are required only for residents.
        NeedNumericCode(resident == 1, 10, 10, -1, -1, kPR, code);
        fCurrCol = 63;
        NeedNumericCode(resident == 1, 9, 9, -1, -1, kPR, code);
        fCurrCol = 64;
        QString regNumber, foreignCode;
        const bool regOk = NeedString(false, 50, none, regNumber);
        // Tests column 64, since fCurrCol has not moved yet.
        NeedToBeEmptyIf(resident == 1, kPR);
        fCurrCol = 65;
        const bool foreignOk = NeedString(false, 50, none, foreignCode);
        // A non-resident needs column 64 or 65 filled and accepted. A value that is too long
        // counts as missing. The finding lands on column 65.
        if (resident == 2 && !(regOk && !regNumber.isEmpty()) && !(foreignOk && !foreignCode.isEmpty()))
            LogCellError(QStringLiteral("Если организация не является резидентом (признак = 2), должно быть "
                                        "заполнено хотя бы одно из полей: ") +
                         Quoted(mxBigData::GetInputColumnName(64)) + QStringLiteral(", ") +
                         Quoted(mxBigData::GetInputColumnName(65)) + QLatin1Char('.'));
        fCurrCol = 66;
        NeedString(false, 255, none, text);
        // Tests column 66, which must stay empty for residents.
        NeedToBeEmptyIf(resident == 1, kPR);
    }

    void CheckPersonColumns() {
        const QString kPI = QStringLiteral("Если ИНН физического лица не заполнен");
        const QString kPA = QStringLiteral("Если признак адреса физического лица равен 2");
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
        // A filled and valid tax number in column 68 ends the check here. An empty or malformed
        // one makes columns 72 to 91 subject to the rules below.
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
        int32_t addressAbroad = 0;
        // An invalid sign becomes 0, so columns 90 and 91 become required only for a valid 2.
        if (!NeedLongRanged(true, 1, 2, kPI, addressAbroad)) addressAbroad = 0;
        fCurrCol = 81;
        NeedNumericCode(false, 6, 6, -1, -1, none, code);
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

    // --- The links between rows: every later row of a number against the first row of that number.
    struct First {
        int32_t row;
        int32_t kind;
        QStringList cells;
    };
    // A later deal row and the columns, numbered from 2, where it differs from the first row.
    struct LinkFinding {
        int32_t row;
        int32_t firstRow;
        std::vector<int32_t> cols;
    };
    struct PartFinding {
        int32_t row;
        QString text;
    };
    // Keyed by LinkKey. The first row of a number is never replaced, so every later row is
    // compared with the first one.
    QHash<QString, First> m_deals, m_parts;
    std::vector<LinkFinding> m_dealFindings;
    std::vector<PartFinding> m_partFindings;
    int32_t m_rowsCollected = 0;

    // The "_" prefix and upper case make "a12" and "A12" one key. GetCell has already trimmed the
    // number.
    static QString LinkKey(const QString& number) { return QLatin1Char('_') + number.toUpper(); }

    // A link cell; the coded ones (flags, types) as the whole numbers NeedLong reads in them.
    QString LinkCell(int32_t aCol) {
        QString v = GetCell(aCol);
        // Columns 2, 59, 67, 74 and 80 are reduced to the integer they hold, so "01", " 1" and "1"
        // compare equal. Text that is not all digits, or that overflows, is kept as read.
        if (aCol != 2 && aCol != 59 && aCol != 67 && aCol != 74 && aCol != 80) return v;
        QString digits = v;
        digits.remove(QLatin1Char(' '));
        bool ok = !digits.isEmpty() && mZvCommonCalc::IsAllDigits(digits);
        const int32_t n = ok ? digits.toInt(&ok) : 0;
        return ok ? QString::number(n) : v;
    }

    void AddLinkRow() {
        ++m_rowsCollected;
        const QString deal = GetCell(1);
        if (!deal.isEmpty()) {
            QStringList cells;
            // Deal columns 2 to 35 are compared, so list index i stands for column i + 2.
            for (int32_t c = 2; c <= 35; ++c) cells << LinkCell(c);
            const QString key = LinkKey(deal);
            const auto it = m_deals.constFind(key);
            if (it == m_deals.constEnd()) {
                m_deals.insert(key, First{fCurrRow, 0, cells});
            } else if (it->cells != cells) {
                LinkFinding f{fCurrRow, it->row, {}};
                for (int i = 0; i < cells.size(); ++i)
                    if (it->cells.at(i) != cells.at(i)) f.cols.push_back(i + 2);
                m_dealFindings.push_back(std::move(f));
            }
        }
        // Participants are linked by column 41, and rows with it blank are left out.
        const QString part = GetCell(41);
        if (part.isEmpty()) return;
        // An unknown kind counts as an organisation, as it does in CheckParticipantColumns.
        const int32_t kind = RecognizePartPersonType() == 1 ? 1 : 2;
        QStringList cells;
        // Persons compare columns 67 to 91 and organisations compare columns 59 to 66.
        for (int32_t c = kind == 1 ? 67 : 59; c <= (kind == 1 ? 91 : 66); ++c) cells << LinkCell(c);
        const QString key = LinkKey(part);
        const auto it = m_parts.constFind(key);
        if (it == m_parts.constEnd()) {
            m_parts.insert(key, First{fCurrRow, kind, cells});
        } else if (it->kind != kind) {
            m_partFindings.push_back(
                {fCurrRow, QStringLiteral("Тип участника сделки № %1 (юридическое/физическое лицо) не совпадает с типом "
                                          "участника сделки с тем же номером в строке %2.")
                               .arg(part, QString::number(it->row))});
        } else if (it->cells != cells) {
            const QString section =
                kind == 1 ? QStringLiteral("физическое лицо, раздел 3") : QStringLiteral("юридическое лицо, раздел 2");
            m_partFindings.push_back(
                {fCurrRow, QStringLiteral("Сведения об участнике сделки № %1 (%2) не совпадают со сведениями об "
                                          "участнике с тем же номером в строке %3.")
                               .arg(part, section, QString::number(it->row))});
        }
    }
};

}  // namespace referencecheck
