#include "shared/conversions.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <limits>
#include <utility>

namespace conv {

QString NumberToText(double number) {
    if (!std::isfinite(number)) return QString();
    if (number == 0) return QStringLiteral("0");
    // 15 significant digits, then trailing zeros dropped; 'f' keeps it out of exponent form.
    const int magnitude = int(std::floor(std::log10(std::fabs(number))));
    const int decimals = std::clamp(14 - magnitude, 0, 340);
    QString s = QString::number(number, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    const QChar point = QLocale().decimalPoint().front();
    s.replace(QLatin1Char('.'), point);
    return s;
}

bool ReadRegionalNumber(const QString& text, double& rNumber) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    const double d = QLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(d)) return false;
    rNumber = d;
    return true;
}

QString WithOtherDecimalSeparator(QString text) {
    if (text.contains(QLatin1Char(',')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    else
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

namespace {

// More whole digits could make a number infinite, more fraction digits one below the smallest a
// double holds: the regional format reads neither as a number.
constexpr qsizetype kMaxPlainDigits = 300;

// The amount as it is mostly typed: an optional minus, whole digits, and digits after the decimal
// mark, within the bounds above. The regional format reads every such text as a finite number.
bool IsPlainNumber(const QString& t, QChar aDecimal) {
    const qsizetype n = t.size();
    qsizetype at = n > 0 && t.at(0) == QLatin1Char('-') ? 1 : 0;
    // How many digits follow from `at` on; `at` moves past them.
    const auto skipDigits = [&] {
        const qsizetype from = at;
        while (at < n && t.at(at) >= QLatin1Char('0') && t.at(at) <= QLatin1Char('9')) ++at;
        return at - from;
    };
    const qsizetype whole = skipDigits();
    if (whole == 0 || whole > kMaxPlainDigits) return false;
    if (at == n) return true;
    if (t.at(at) != aDecimal) return false;
    ++at;
    const qsizetype fraction = skipDigits();
    return fraction > 0 && fraction <= kMaxPlainDigits && at == n;
}

QChar RegionalDecimal() {
    thread_local QLocale locale = QLocale::c();
    thread_local QChar decimal;
    const QLocale current;
    if (decimal.isNull() || locale != current) {
        locale = current;
        decimal = current.decimalPoint().front();
    }
    return decimal;
}

// Whether the regional format reads the text; its value into rNumber when that is asked for,
// otherwise the common form is taken without asking the format.
bool ReadsRegionally(const QString& text, double* rNumber) {
    if (rNumber) return ReadRegionalNumber(text, *rNumber);
    if (IsPlainNumber(text.trimmed(), RegionalDecimal())) return true;
    double ignored = 0;
    return ReadRegionalNumber(text, ignored);
}

// The one reading of a number with either decimal separator: the text as it stands, else with the
// other separator. rForm takes the form that reads, rNumber its value, each when given.
bool ReadAnySeparator(const QString& text, QString* rForm, double* rNumber) {
    if (ReadsRegionally(text, rNumber)) {
        if (rForm) *rForm = text;
        return true;
    }
    QString other = WithOtherDecimalSeparator(text);
    if (!ReadsRegionally(other, rNumber)) return false;
    if (rForm) *rForm = std::move(other);
    return true;
}

}  // namespace

bool IsRegionalNumber(const QString& text) { return ReadsRegionally(text, nullptr); }

bool NumberFormAnySeparator(const QString& text, QString& rForm) { return ReadAnySeparator(text, &rForm, nullptr); }

bool ReadNumberAnySeparator(const QString& text, double& rNumber) { return ReadAnySeparator(text, nullptr, &rNumber); }

QString DateSerialToText(double serial) {
    // A serial no day count can hold shows as no date, as a date past the calendar's end does.
    const double days = std::floor(serial);
    if (!(std::fabs(days) < 9.0e18)) return QString();
    const QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace conv

namespace mErrorHandling {

QString ToStringOrDefault(const Value& value, const QString& defaultValue) {
    switch (value.kind()) {
    case Value::Kind::Empty: return QString();
    case Value::Kind::Text: return value.text();
    case Value::Kind::Number: return conv::NumberToText(value.number());
    case Value::Kind::Date: return conv::DateSerialToText(value.number());
    case Value::Kind::Flag: return value.number() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Kind::Null: break;
    }
    return defaultValue;
}

namespace {
// Number of the value, or false; empty counts as 0.
bool NumberOf(const Value& value, double& rNumber) {
    switch (value.kind()) {
    case Value::Kind::Empty: rNumber = 0; return true;
    case Value::Kind::Number:
    case Value::Kind::Date:
    case Value::Kind::Flag: rNumber = value.number(); return std::isfinite(rNumber);
    case Value::Kind::Text: return conv::ReadRegionalNumber(value.text(), rNumber);
    case Value::Kind::Null: break;
    }
    return false;
}
}  // namespace

int32_t ToLongOrDefault(const Value& value, int32_t defaultValue) {
    double d = 0;
    if (!NumberOf(value, d)) return defaultValue;
    const double r = std::nearbyint(d);  // half to even under the default rounding mode
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        return defaultValue;
    return int32_t(r);
}

double ToDoubleOrDefault(const Value& value, double defaultValue) {
    double d = 0;
    return NumberOf(value, d) ? d : defaultValue;
}

double TryToDoubleAnySeparator(const Value& value, double defaultValue, bool& rOk) {
    double d = 0;
    rOk = true;
    if (NumberOf(value, d)) return d;
    if (value.isText() && conv::ReadNumberAnySeparator(value.text(), d)) return d;
    rOk = false;
    return defaultValue;
}

double ToDoubleAnySeparatorOrDefault(const Value& value, double defaultValue) {
    bool ok = false;
    return TryToDoubleAnySeparator(value, defaultValue, ok);
}

}  // namespace mErrorHandling
