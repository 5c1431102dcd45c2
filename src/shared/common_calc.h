#pragma once
// Small calculations every part of the program shares: dates in the fixed form DD.MM.YYYY,
// limits, rounding half up, text tests, path joining, keyed-collection and list lookups, and the
// four message boxes. Screen units and system colours need the screen: shared/ui/screen_units.h.
#include "shared/keyed_collection.h"
#include "shared/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

namespace mZvCommonCalc {

// --- Dates. A date is a serial: days since 30.12.1899, the fraction the time of day.
// A date whose whole part is 0 counts as no date. Impossible dates (31.02.2023) are never dates.

// The value as a date, or the whole number 0 (empty, null, no date, a date before 31.12.1899).
Value GetDateOrZero(const Value& value);
// True when the value holds no usable date: a date of 30.12.1899, text that reads as no date,
// and everything that is neither a date nor text.
bool IsEmptyDate(const Value& value);
// DD.MM.YYYY with points whatever the locale, or empty text.
QString DateToString(const Value& value);
// Day.month.year from the text (two-digit years: below 50 are 20xx, else 19xx); the default
// for anything else, impossible dates included.
Value StringToDate(const QString& text, const Value& defaultValue);

// The program's own reading of a typed date: D.M.Y (also with "/" or "-"), D.M (this year),
// Y-M-D, each optionally followed by a time H:MM[:SS], or a time alone.
bool ReadLocaleDate(const QString& text, double& rSerial);
// A calendar date as a serial; false for impossible dates and years outside 100..9999.
bool MakeDateSerial(int year, int month, int day, double& rSerial);
QDate SerialToDate(double serial);
double DateToSerial(const QDate& date);

// --- Numbers.
inline int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t MaxLong(int32_t a, int32_t b) { return b < a ? a : b; }
// Low wins over high when the range is inverted.
inline int32_t LimitToRange(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}
// Smallest / largest of the values (numbers by size, texts as texts, a number below any text);
// of equal values the first stays. Raises 9 when there is no value.
Value MinOfValues(const QList<Value>& values);
Value MaxOfValues(const QList<Value>& values);
// Halves go towards plus infinity; negative decimals round to tens, hundreds, ... Raises 6 on overflow.
double RoundHalfUp(double x, int32_t decimals);

// --- Texts and paths.
// Never cuts; raises 5 when characters are missing and the fill is empty.
QString PadLeft(const QString& text, int32_t length, const QString& fill);
QString PadRight(const QString& text, int32_t length, const QString& fill);
bool StartsWith(const QString& text, const QString& prefix, bool caseSensitive);
bool EndsWith(const QString& text, const QString& suffix, bool caseSensitive);
bool IsDigitChar(const QString& text);
bool IsAllDigits(const QString& text);
// Folder and name joined by exactly one "/"; the name alone when the folder is empty.
QString ConcatenatePaths(const QString& folder, const QString& name);

// --- Collections and drop-down lists.
template <class T>
bool IsKeyInCollection(const KeyedCollection<T>& collection, const QString& key) {
    return collection.contains(key);
}

// A drop-down list as the lookups see it: its items carry a number besides their text;
// the selected index is -1 when nothing is selected.
class ComboList {
public:
    virtual ~ComboList() = default;
    virtual int count() const = 0;
    virtual int32_t itemData(int index) const = 0;
    virtual int selectedIndex() const = 0;
    virtual void setSelectedIndex(int index) = 0;
};

// Selects the first item carrying the value, else the item at defaultIndex (-1, or an index
// the list does not have, selects nothing).
void SelectComboItemByData(ComboList& combo, int32_t value, int defaultIndex);
int32_t GetComboSelectedData(const ComboList& combo, int32_t defaultValue);

// --- Message boxes. Each shows the default arrow while it is open and puts the previous
// pointer back afterwards. Of the extra style bits only kDefaultButton2 counts: No is the
// default button of the question.
inline constexpr int32_t kDefaultButton2 = 0x100;
void ShowWarning(const QString& text, const QString& caption);
void ShowInformation(const QString& text, const QString& caption);
bool AskYesNo(const QString& text, const QString& caption, int32_t extraStyle = 0);
bool AskQuestionYesNo(const QString& text, const QString& caption, int32_t extraStyle = 0);
// 6 Yes, 7 No, 2 Cancel (also when the box is closed).
int32_t AskYesNoCancel(const QString& text, const QString& caption);

}  // namespace mZvCommonCalc
