// The validators of the column rules: each reads the current cell, records a cell error with its
// message when the value is not acceptable and hands an accepted value back.
#include "processing/data_processor.h"

#include "data/dicts/dicts.h"
#include "processing/cell_view.h"
#include "processing/checks/rule_texts.h"
#include "shared/common_calc.h"
#include "shared/mx_utils.h"
#include "shared/utf8_text.h"

namespace {

// Implements the DataProcessor validators the column checks call. Each reads the cell named by
// fCurrCol through CurrentUtf8. It logs at most one cell error and returns false when it rejects
// the value, and an out value is written only on success. The Read* variants hand back a view of
// the cell's UTF-8 text. The Need* wrappers over ReadString, ReadNumericCode and ReadStringCode
// convert that view to a QString. An empty cell is an error only when required. As optional, it
// gives true with an empty view in ReadString and 0 in NeedInteger and NeedFlag, while the others
// return false without an error.
const QString kNotInteger = QStringLiteral("Значение должно быть целым числом.");

}  // namespace

using ruleTexts::Quoted;

QString DataProcessor::RequiredMessage(const QString& aAbsentErrorPrefix) {
    // With a prefix, the message becomes the prefix, then the current column's quoted name, then
    // the required clause.
    if (aAbsentErrorPrefix.isEmpty()) return QStringLiteral("Это поле должно быть заполнено.");
    return aAbsentErrorPrefix + QStringLiteral(", поле ") + Quoted(CurrentColumnName()) +
           QStringLiteral(" должно быть заполнено.");
}

bool DataProcessor::NeedString(bool aRequired, int32_t aMaxLength, const QString& aAbsentErrorPrefix,
                               QString& rValue) {
    std::string_view v;
    if (!ReadString(aRequired, aMaxLength, aAbsentErrorPrefix, v)) return false;
    rValue = utf8::ToQString(v);
    return true;
}

bool DataProcessor::ReadString(bool aRequired, int32_t aMaxLength, const QString& aAbsentErrorPrefix,
                               std::string_view& rValue) {
    const std::string_view v = CurrentUtf8();
    // An empty optional cell falls through and is accepted as an empty view.
    if (v.empty() && aRequired) {
        LogCellError(RequiredMessage(aAbsentErrorPrefix));
        return false;
    }
    // A limit below 1 disables the check. UTF-8 never uses fewer bytes than UTF-16 code units, so
    // only texts longer in bytes need the exact count.
    if (aMaxLength >= 1 && int64_t(v.size()) > aMaxLength) {
        const int64_t length = cellView::Utf16Length(v);
        // For example, 10 Cyrillic letters are 20 bytes but length 10, so they pass a limit of 10.
        if (length > aMaxLength) {
            LogCellError(QStringLiteral("Максимально допустимая длина этого значения составляет ") +
                         mxUtils::DeclineNumber_Chars(aMaxLength) + QStringLiteral(" (длина имеющегося значения: ") +
                         QString::number(length) + QStringLiteral(")."));
            return false;
        }
    }
    rValue = v;
    return true;
}

bool DataProcessor::NeedNumericCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength, int32_t aMinValue,
                                    int32_t aMaxValue, const QString& aAbsentErrorPrefix, QString& rValue,
                                    const QString& aHint) {
    std::string_view code;
    if (!ReadNumericCode(aRequired, aMinLength, aMaxLength, aMinValue, aMaxValue, aAbsentErrorPrefix, code, aHint))
        return false;
    rValue = utf8::ToQString(code);
    return true;
}

bool DataProcessor::ReadNumericCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength, int32_t aMinValue,
                                    int32_t aMaxValue, const QString& aAbsentErrorPrefix, std::string_view& rCode,
                                    const QString& aHint) {
    const std::string_view v = CurrentUtf8();
    if (v.empty()) {
        if (aRequired) LogCellError(RequiredMessage(aAbsentErrorPrefix));
        return false;
    }
    // Digits are one byte each: a text of other characters fails on them whatever its length.
    bool bad = int64_t(v.size()) < aMinLength || int64_t(v.size()) > aMaxLength || !cellView::IsAllDigits(v);
    // The value range is tested only for bounds above 0. For example, min 1 and max 32 at length 3
    // reject "000" and "033" but accept "007".
    if (!bad && (aMinValue > 0 || aMaxValue > 0)) {
        const double n = cellView::DigitsValue(v);
        bad = (aMinValue > 0 && n < aMinValue) || (aMaxValue > 0 && n > aMaxValue);
    }
    if (!bad) {
        rCode = v;
        return true;
    }
    // The message states aMinLength as the code length and passes the bounds through ZeroPadNumber
    // with it.
    const int32_t len = aMinLength;
    // Here a bound counts as stated when it is 0 or more, unlike the test above, which needs it
    // above 0. A bound of -1 is never stated.
    const bool minStated = aMinValue >= 0;
    const bool maxStated = aMaxValue >= 0;
    const auto pad = [len](int32_t x) { return mxUtils::ZeroPadNumber(x, len); };
    QString msg = QStringLiteral("Значение должно быть числовым кодом");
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
    // The hint follows the rule as its own sentence.
    if (!aHint.isEmpty()) msg += QStringLiteral(". ") + aHint;
    LogCellError(msg + QLatin1Char('.'));
    return false;
}

bool DataProcessor::NeedStringCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength,
                                   const QString& aAbsentErrorPrefix, QString& rValue) {
    std::string_view code;
    if (!ReadStringCode(aRequired, aMinLength, aMaxLength, aAbsentErrorPrefix, code)) return false;
    rValue = utf8::ToQString(code);
    return true;
}

bool DataProcessor::ReadStringCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength,
                                   const QString& aAbsentErrorPrefix, std::string_view& rCode) {
    const std::string_view v = CurrentUtf8();
    if (v.empty()) {
        if (aRequired) LogCellError(RequiredMessage(aAbsentErrorPrefix));
        return false;
    }
    const int64_t length = cellView::Utf16Length(v);
    // Length is counted in UTF-16 units and no digits are required. For example, limits 2 to 8
    // reject a 1-character code.
    if (length < aMinLength || length > aMaxLength) {
        if (aMinLength == aMaxLength)
            LogCellError(QStringLiteral("Длина должна составлять ровно ") + mxUtils::DeclineNumber_Chars(aMinLength) +
                         QLatin1Char('.'));
        else
            LogCellError(QStringLiteral("Длина должна составлять от %1 до %2 символов.").arg(aMinLength).arg(aMaxLength));
        return false;
    }
    rCode = v;
    return true;
}

bool DataProcessor::NeedLong(bool aRequired, const QString& aAbsentErrorPrefix, int32_t& rValue) {
    const std::string_view v = CurrentUtf8();
    if (v.empty()) {
        if (aRequired) LogCellError(RequiredMessage(aAbsentErrorPrefix));
        return false;
    }
    // Blanks inside are dropped; no sign; too large for 32 bits is no whole number.
    int32_t n = 0;
    if (!cellView::ReadLong(v, n)) {
        LogCellError(kNotInteger);
        return false;
    }
    rValue = n;
    return true;
}

bool DataProcessor::NeedLongRanged(bool aRequired, int32_t aMin, int32_t aMax, const QString& aAbsentErrorPrefix,
                                   int32_t& rValue) {
    int32_t n = 0;
    if (!NeedLong(aRequired, aAbsentErrorPrefix, n)) return false;
    // aMax -1 with aMin above it means there is no upper bound. For example, limits 1 and -1
    // reject 0 with the positive-number message.
    if (aMax == -1 && aMin > aMax) {
        if (n < aMin) {
            LogCellError(aMin == 1 ? QStringLiteral("Значение должно быть положительным числом.")
                                   : QStringLiteral("Значение должно быть числом, не менее %1.").arg(aMin));
            return false;
        }
    } else if (n < aMin || n > aMax) {
        // Two-value ranges are worded as a choice, such as 1 or 2. Wider ranges are worded as from
        // and to.
        LogCellError(aMax - aMin == 1 ? QStringLiteral("Значение должно быть числом %1 или %2.").arg(aMin).arg(aMax)
                                      : QStringLiteral("Значение должно быть числом в диапазоне от %1 до %2.")
                                            .arg(aMin)
                                            .arg(aMax));
        return false;
    }
    rValue = n;
    return true;
}

bool DataProcessor::NeedInteger(bool aRequired, int32_t aMaxDigits, int32_t aKind, const QString& aAbsentErrorPrefix,
                                double& rValue) {
    const std::string_view v = CurrentUtf8();
    if (v.empty()) {
        if (aRequired) {
            LogCellError(RequiredMessage(aAbsentErrorPrefix));
            return false;
        }
        // An empty optional number counts as 0 and succeeds, so callers can compare it without a
        // special case.
        rValue = 0;
        return true;
    }
    // Kind 1 sets one leading "-" aside and then wants at least 1; kind 0 takes digits only.
    double n = 0;
    bool ok = cellView::ReadInteger(v, aKind == 1, aMaxDigits, n);
    // For example, "-5" is read under kind 1 and then rejected here as below 1.
    if (ok && aKind == 1 && n < 1) ok = false;
    if (!ok) {
        QString msg = QStringLiteral("Значение должно быть ");
        msg += aKind == 1 ? QStringLiteral("целым положительным числом ") : QStringLiteral("целым числом ");
        // A negative aMaxDigits leaves the digit limit out of the message.
        if (aMaxDigits >= 0) msg += QStringLiteral("не более чем из %1 цифр ").arg(aMaxDigits);
        LogCellError(msg + QLatin1Char('.'));
        return false;
    }
    rValue = n;
    return true;
}

bool DataProcessor::NeedFlag(bool aRequired, const QString& aAbsentErrorPrefix, int32_t& rValue) {
    const std::string_view v = CurrentUtf8();
    if (v.empty()) {
        if (aRequired) {
            LogCellError(RequiredMessage(aAbsentErrorPrefix));
            return false;
        }
        rValue = 0;
        return true;
    }
    // Only the exact texts "0" and "1" are accepted, so "01" or " 1" fail.
    if (v == "0" || v == "1") {
        rValue = v == "1" ? 1 : 0;
        return true;
    }
    LogCellError(QStringLiteral("Значение должно быть 0 или 1."));
    return false;
}

bool DataProcessor::NeedDate(bool aRequired, const QString& aAbsentErrorPrefix, double& rValue) {
    const std::string_view v = CurrentUtf8();
    if (v.empty()) {
        if (aRequired) LogCellError(RequiredMessage(aAbsentErrorPrefix));
        return false;
    }
    // Impossible dates (31.02.2019) are no dates.
    double serial = 0;
    if (!cellView::ReadDate(v, serial, fTextScratch)) {
        LogCellError(QStringLiteral("Значение должно быть датой в формате ДД.ММ.ГГГГ."));
        return false;
    }
    rValue = serial;
    return true;
}

bool DataProcessor::NeedToBeEmptyIf(bool aCondition, const QString& aPrefix) {
    // Returns true only when the condition holds and the cell is empty. It returns false both when
    // the rule does not apply and when the rule is broken.
    if (!aCondition) return false;
    if (CurrentUtf8().empty()) return true;
    LogCellError(aPrefix + QStringLiteral(", поле ") + Quoted(CurrentColumnName()) +
                 QStringLiteral(" должно быть пустым."));
    return false;
}

void DataProcessor::CheckCodeByDict(int aDictType, bool (*aCheck)(const QString&, QString&),
                                    std::string_view aCode) {
    // A digit code found in the listed set skips the checker. Type 0 always goes to the checker,
    // which supplies the error text.
    if (aDictType != 0 && mxDicts::IsDigitCodeListed(aDictType, aCode)) return;
    QString err;
    if (!aCheck(ScratchText(aCode), err)) LogCellError(err);
}

bool DataProcessor::CheckOksm(const QString& aCode) {
    // An empty code is accepted without a lookup or an error.
    if (aCode.isEmpty()) return true;
    QString err;
    if (mxDicts::CheckOksmByDict(aCode, err)) return true;
    LogCellError(err);
    return false;
}
