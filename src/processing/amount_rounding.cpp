/*
 * Builds each amount field's setting name from its code, and rounds a value text through
 * ExactDecimal, which returns false when the text reads as no number.
 */
#include "processing/amount_rounding.h"

#include "processing/exact_decimal.h"

namespace amountRounding {

QString SettingName(const Field& aField) { return QStringLiteral("RoundSum") + QLatin1String(aField.Code); }

bool RoundedText(const QString& aValue, QString& rRounded) {
    ExactDecimal number;
    if (!ExactDecimal::ReadAnySeparator(aValue, number)) return false;
    rRounded = QString::fromStdString(number.RoundedHalfUp().ToText());
    return true;
}

}  // namespace amountRounding
