/*
 * Conversions and small helpers for the calculation code. Dates are serial day numbers counted
 * from 30 December 1899, with a time of day as the fraction. They are read from dotted or
 * locale-style text and written back as dd.MM.yyyy. The file also holds ordering, minimum and
 * maximum of mixed values, half-up rounding, padding and text tests, path joining, combo-list
 * selection by item data, and message boxes. Date reading goes through TrimBlanks and ReadDigits,
 * which take both UTF-16 and Latin-1 text, then MakeDateSerial, which refuses any year outside 100
 * to 9999.
 */
#include "shared/common_calc.h"
#include "shared/dotted_date.h"

#include "shared/busy_pointer.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace mZvCommonCalc {

namespace {

// Serial 0 is this day, so 31 December 1899 is serial 1 and 2 January 1900 is serial 3.
const QDate kEpoch(1899, 12, 30);
// 1 January 100 and 31 December 9999, the range of dates.
constexpr double kFirstSerial = -657434;
// ConvertToSerial accepts numbers below kLastSerial + 1, so any time on the last day still passes.
constexpr double kLastSerial = 2958465;

// A whole number written with digits only (surrounding blanks allowed), at most maxValue.
// The text without blanks at either end, as QStringView::trimmed (a char is a Latin-1 character).
template <typename Char>
std::basic_string_view<Char> TrimBlanks(std::basic_string_view<Char> s) {
    // The char is widened through its unsigned type, so a Latin-1 byte above 127, such as the
    // non-breaking space, is not sign-extended to a negative code.
    const auto blank = [](Char c) { return QChar::isSpace(char32_t(std::make_unsigned_t<Char>(c))); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

template <typename Char>
bool ReadDigits(std::basic_string_view<Char> s, int maxValue, int& rValue) {
    s = TrimBlanks(s);
    // At most nine digits keep v within int: 999999999 fits, while a tenth digit could overflow.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (const Char c : s) {
        if (c < Char('0') || c > Char('9')) return false;
        v = v * 10 + (c - Char('0'));
    }
    if (v > maxValue) return false;
    rValue = v;
    return true;
}

bool ReadDigits(QStringView s, int maxValue, int& rValue) {
    // QString holds UTF-16, so its data is viewed as char16_t to share the template with Latin-1
    // text.
    return ReadDigits(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())), maxValue,
                      rValue);
}

// Two-digit years are windowed: 0 to 49 become 2000 to 2049, and 50 to 99 become 1950 to 1999, so
// 5 gives 2005 and 87 gives 1987.
int WindowYear(int year) { return year < 100 ? (year < 50 ? year + 2000 : year + 1900) : year; }

// H:MM or H:MM:SS as a fraction of a day.
bool ReadTime(QStringView t, double& rFraction) {
    const auto parts = t.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) return false;
    int h = 0, m = 0, s = 0;
    if (!ReadDigits(parts[0], 23, h) || !ReadDigits(parts[1], 59, m)) return false;
    if (parts.size() == 3 && !ReadDigits(parts[2], 59, s)) return false;
    // For example, 12:30 gives 45000 / 86400 = 0.5208333.
    rFraction = (h * 3600 + m * 60 + s) / 86400.0;
    return true;
}

bool ReadDate(QStringView d, double& rSerial) {
    // The first of '.', '/' or '-' becomes the separator; a text mixing them then fails in
    // ReadDigits, as "1.2/2024" leaves the part "2/2024".
    QChar sep;
    for (const QChar c : d)
        if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-')) {
            sep = c;
            break;
        }
    if (sep.isNull()) return false;
    const auto parts = d.split(sep);
    int a = 0, b = 0, c = 0;
    if (parts.size() == 2) {  // day and month of this year
        // The dash form is refused here, so "5-3" is no date while "5.3" is 5 March.
        if (sep == QLatin1Char('-') || !ReadDigits(parts[0], 31, a) || !ReadDigits(parts[1], 12, b)) return false;
        return MakeDateSerial(QDate::currentDate().year(), b, a, rSerial);
    }
    if (parts.size() != 3) return false;
    if (!ReadDigits(parts[0], 9999, a) || !ReadDigits(parts[1], 9999, b) || !ReadDigits(parts[2], 9999, c))
        return false;
    // A dash with a four-digit first part reads as year-month-day ("2024-03-05"). Any other
    // three-part text is day, month, year with the year windowed, so "05.03.24" is 5 March 2024.
    if (sep == QLatin1Char('-') && parts[0].trimmed().size() == 4) return MakeDateSerial(a, b, c, rSerial);
    return MakeDateSerial(WindowYear(c), b, a, rSerial);
}

// What the system's date conversion gives for a value (step 2 of reading a date).
bool ConvertToSerial(const Value& value, double& rSerial) {
    switch (value.kind()) {
    // Serial 0 is the epoch, which DateToString shows as no date.
    case Value::Kind::Empty: rSerial = 0; return true;
    case Value::Kind::Date:
    case Value::Kind::Number:
    case Value::Kind::Flag:
        // Written negated so that NaN is refused too.
        if (!(value.number() >= kFirstSerial && value.number() < kLastSerial + 1)) return false;
        rSerial = value.number();
        return true;
    case Value::Kind::Text: return ReadLocaleDate(value.text(), rSerial);
    case Value::Kind::Null: break;
    }
    return false;
}

// Ordering of two values as the program compares them; false when the comparison has no
// answer (null takes part).
bool CompareValues(const Value& a, const Value& b, int& rOrder) {
    if (a.isNull() || b.isNull()) return false;
    auto isNumeric = [](const Value& v) { return !v.isText() && !v.isEmpty(); };
    if (a.isText() || b.isText()) {
        if (isNumeric(a)) { rOrder = -1; return true; }  // a number sorts before any text
        if (isNumeric(b)) { rOrder = 1; return true; }
        rOrder = QString::compare(a.text(), b.text(), Qt::CaseSensitive);
        return true;
    }
    // With no text on either side, empty counts as 0, so empty equals 0 and sorts before 1.
    const double x = a.isEmpty() ? 0 : a.number();
    const double y = b.isEmpty() ? 0 : b.number();
    rOrder = x < y ? -1 : (x > y ? 1 : 0);
    return true;
}

Value PickValue(const QList<Value>& values, int wanted) {
    if (values.isEmpty()) mErrorHandling::Raise(9, QString(), QStringLiteral("Subscript out of range"));
    Value result = values.front();
    // A later value replaces the result only when strictly lower (wanted -1) or higher (1), so the
    // first of equal values wins. A null, which compares to nothing, is skipped unless it comes
    // first, and then it stays.
    for (const Value& v : values) {
        int order = 0;
        if (CompareValues(v, result, order) && order == wanted) result = v;
    }
    return result;
}

QString Pad(const QString& text, int32_t length, const QString& fill, bool left) {
    // A text already as long as length, or a negative length, comes back unchanged; error 5 is
    // raised only when padding is needed.
    const qsizetype missing = qsizetype(length) - text.size();
    if (missing <= 0) return text;
    if (fill.isEmpty()) mErrorHandling::Raise(5, QString(), QStringLiteral("Invalid procedure call or argument"));
    // Only the first character of fill is used: padding "7" to 3 with "0x" on the left gives
    // "007".
    const QString pad(missing, fill.front());
    return left ? pad + text : text + pad;
}

// Shows a box under the default arrow and puts the previous pointer back, whatever happens.
MsgAnswer ShowBox(MsgIcon icon, const QString& text, const QString& caption, MsgButtons buttons) {
    const BusyPointer arrow(BusyPointer::kArrow);
    // messageBox takes the caption before the text, the reverse of ShowBox's order.
    return UiService::instance().messageBox(icon, caption, text, buttons);
}

// A calendar date MakeDateSerial takes.
bool IsSerialDate(int year, int month, int day) { return year >= 100 && year <= 9999 && QDate::isValid(year, month, day); }

}  // namespace

bool MakeDateSerial(int year, int month, int day, double& rSerial) {
    if (!IsSerialDate(year, month, day)) return false;
    // Only years 100 to 9999 with a valid month and day reach DateToSerial.
    rSerial = DateToSerial(QDate(year, month, day));
    return true;
}

// floor drops the time of day and rounds a negative serial down, so -0.5 is 29 December 1899, not
// the epoch.
QDate SerialToDate(double serial) { return kEpoch.addDays(qint64(std::floor(serial))); }
double DateToSerial(const QDate& date) { return double(kEpoch.daysTo(date)); }

bool ReadLocaleDate(const QString& text, double& rSerial) {
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty()) return false;
    // A blank splits date from time, so "05.03.2024 12:30" is read as both; text with ':' and no
    // blank is a time alone on day 0; anything else must be a date.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    double day = 0, fraction = 0;
    if (blank >= 0) {
        if (!ReadDate(t.left(blank), day) || !ReadTime(t.mid(blank + 1).trimmed(), fraction)) return false;
    } else if (t.contains(QLatin1Char(':'))) {
        if (!ReadTime(t, fraction)) return false;
    } else if (!ReadDate(t, day)) {
        return false;
    }
    rSerial = day + fraction;
    return true;
}

Value GetDateOrZero(const Value& value) {
    // An empty value, a date before serial 1, or any value ConvertToSerial refuses gives the
    // number 0, not a date.
    if (value.isEmpty() || (value.kind() == Value::Kind::Date && value.number() < 1)) return Value(0);
    double serial = 0;
    if (!ConvertToSerial(value, serial)) return Value(0);
    return Value::date(serial);
}

bool IsEmptyDate(const Value& value) {
    switch (value.kind()) {
    // A date is empty when its day is 0, whatever its time; text is empty when it reads as no
    // date; every other kind counts as empty.
    case Value::Kind::Date: return std::floor(value.number()) == 0;
    case Value::Kind::Text: {
        double serial = 0;
        return !ReadLocaleDate(value.text(), serial);
    }
    default: return true;
    }
}

QString DateToString(const Value& value) {
    double serial = 0;
    // Day 0 means no date and gives empty text, as does a value that does not convert.
    if (!ConvertToSerial(value, serial) || std::floor(serial) == 0) return QString();
    const QDate date = SerialToDate(serial);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // WriteDottedDate writes exactly four year digits, so years outside 1 to 9999 use QDate's own
    // formatting.
    if (year < 1 || year > 9999) return date.toString(QStringLiteral("dd.MM.yyyy"));
    char text[10];
    WriteDottedDate(year, month, day, text);
    return QString::fromLatin1(text, 10);
}

// The digits as the format "dd.MM.yyyy" writes them, without reading the format for every date
// (bulk edits write tens of thousands).
void WriteDottedDate(int aYear, int aMonth, int aDay, char* rText) {
    // Each digit is taken modulo 10, so 987 is written "0987". No terminating zero is written, so
    // rText needs exactly 10 bytes.
    const auto digit = [](int aValue) { return char('0' + aValue % 10); };
    const char text[10] = {digit(aDay / 10), digit(aDay),         '.',                digit(aMonth / 10), digit(aMonth),
                           '.',              digit(aYear / 1000), digit(aYear / 100), digit(aYear / 10),  digit(aYear)};
    std::copy(text, text + 10, rText);
}

namespace {

template <typename Char>
bool DottedDateParts(std::basic_string_view<Char> text, int& rYear, int& rMonth, int& rDay) {
    const std::basic_string_view<Char> t = TrimBlanks(text);
    const size_t first = t.find(Char('.'));
    if (first == t.npos) return false;
    const size_t second = t.find(Char('.'), first + 1);
    if (second == t.npos) return false;
    int day = 0, month = 0, year = 0;
    // Each part must fit in 16 bits.
    if (!ReadDigits(t.substr(0, first), 32767, day) ||
        !ReadDigits(t.substr(first + 1, second - first - 1), 32767, month) ||
        !ReadDigits(t.substr(second + 1), 32767, year))
        return false;
    // The year is windowed after its digits are read, so "5.3.0024" is 5 March 2024, like
    // "5.3.24", because the leading zeros are lost.
    year = WindowYear(year);
    // Day and month ranges are left to QDate::isValid, so "31.04.2024" fails here.
    if (!IsSerialDate(year, month, day)) return false;
    rYear = year;
    rMonth = month;
    rDay = day;
    return true;
}

template <typename Char>
bool DottedDateSerial(std::basic_string_view<Char> text, double& rSerial) {
    int year = 0, month = 0, day = 0;
    return DottedDateParts(text, year, month, day) && MakeDateSerial(year, month, day, rSerial);
}

}  // namespace

Value StringToDate(const QString& text, const Value& defaultValue) {
    double serial = 0;
    // Only the dotted form, unlike ReadLocaleDate: no time part and no '/' or '-' separator. Text
    // that fails gives defaultValue unchanged.
    const std::u16string_view t(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    if (!DottedDateSerial(t, serial)) return defaultValue;
    return Value::date(serial);
}

// Latin-1 bytes go through the same template as UTF-16 text, without building a QString.
bool StringToDateSerial(std::string_view latin1, double& rSerial) { return DottedDateSerial(latin1, rSerial); }

bool StringToDateParts(std::string_view latin1, int& rYear, int& rMonth, int& rDay) {
    return DottedDateParts(latin1, rYear, rMonth, rDay);
}

// -1 picks the lowest and 1 the highest, by CompareValues.
Value MinOfValues(const QList<Value>& values) { return PickValue(values, -1); }
Value MaxOfValues(const QList<Value>& values) { return PickValue(values, 1); }

double RoundHalfUp(double x, int32_t decimals) {
    double r = 0;
    if (decimals == 0) {
        // Half-up rounds toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
        r = std::floor(x + 0.5);
    } else {
        // Negative decimals round to tens and above: with -3, 1499 gives floor(1.499 + 0.5) /
        // 0.001 = 1000.
        const double s = decimals == 2 ? 100.0 : (decimals == -3 ? 0.001 : std::pow(10.0, decimals));
        r = std::floor(x * s + 0.5) / s;  // divided by s, not multiplied by its inverse
    }
    // An infinite or NaN result, from such an x or a scale beyond double range, raises error 6.
    if (!std::isfinite(r)) mErrorHandling::Raise(6, QString(), QStringLiteral("Overflow"));
    return r;
}

QString PadLeft(const QString& text, int32_t length, const QString& fill) { return Pad(text, length, fill, true); }
QString PadRight(const QString& text, int32_t length, const QString& fill) { return Pad(text, length, fill, false); }

bool StartsWith(const QString& text, const QString& prefix, bool caseSensitive) {
    // Without case, both sides are lowered with toLower; an empty prefix always matches.
    if (text.size() < prefix.size()) return false;
    const QString head = text.left(prefix.size());
    return caseSensitive ? head == prefix : head.toLower() == prefix.toLower();
}

bool EndsWith(const QString& text, const QString& suffix, bool caseSensitive) {
    if (text.size() < suffix.size()) return false;
    const QString tail = text.right(suffix.size());
    return caseSensitive ? tail == suffix : tail.toLower() == suffix.toLower();
}

bool IsDigitChar(const QString& text) {
    // Only a single ASCII digit counts; digits of other scripts are refused.
    return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

bool IsAllDigits(const QString& text) {
    // An empty text counts as all digits.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString ConcatenatePaths(const QString& folder, const QString& name) {
    // An empty folder gives the name unchanged, even with a leading slash.
    if (folder.isEmpty()) return name;
    const QChar slash(QLatin1Char('/'));
    QStringView f(folder), n(name);
    // Only one slash is dropped on each side: "a/" and "/b" give "a/b", but "a//" and "b" give
    // "a//b".
    if (f.endsWith(slash)) f.chop(1);
    if (n.startsWith(slash)) n = n.mid(1);
    return f.toString() + slash + n.toString();
}

void SelectComboItemByData(ComboList& combo, int32_t value, int defaultIndex) {
    const int n = combo.count();
    for (int i = 0; i < n; ++i)
        if (combo.itemData(i) == value) {
            combo.setSelectedIndex(i);
            return;
        }
    // When no item carries the value, defaultIndex is used if it lies within the list, otherwise
    // -1, which means no selection.
    combo.setSelectedIndex(defaultIndex >= 0 && defaultIndex < n ? defaultIndex : -1);
}

int32_t GetComboSelectedData(const ComboList& combo, int32_t defaultValue) {
    const int i = combo.selectedIndex();
    // An index out of range, including -1 for nothing selected, gives defaultValue.
    return i >= 0 && i < combo.count() ? combo.itemData(i) : defaultValue;
}

void ShowWarning(const QString& text, const QString& caption) {
    ShowBox(MsgIcon::Warning, text, caption, MsgButtons::Ok);
}

void ShowInformation(const QString& text, const QString& caption) {
    ShowBox(MsgIcon::Information, text, caption, MsgButtons::Ok);
}

bool AskYesNo(const QString& text, const QString& caption, int32_t extraStyle) {
    // Only the kDefaultButton2 bit of extraStyle is read; it makes No the default.
    const MsgButtons buttons = (extraStyle & kDefaultButton2) ? MsgButtons::YesNoDefaultNo : MsgButtons::YesNo;
    return ShowBox(MsgIcon::Question, text, caption, buttons) == MsgAnswer::Yes;
}

bool AskQuestionYesNo(const QString& text, const QString& caption, int32_t extraStyle) {
    return AskYesNo(text, caption, extraStyle);
}

int32_t AskYesNoCancel(const QString& text, const QString& caption) {
    const MsgAnswer a = ShowBox(MsgIcon::Question, text, caption, MsgButtons::YesNoCancel);
    // Any answer other than Yes or No, such as the box being closed, is reported as Cancel.
    return a == MsgAnswer::Yes || a == MsgAnswer::No ? int32_t(a) : int32_t(MsgAnswer::Cancel);
}

}  // namespace mZvCommonCalc
